// The system registers of the floating-point coprocessor as every build names
// them: their numbers in an FMRX or FMXR (an MRC or MCR of coprocessor 10 with
// opcode 1 = 7, the register in CRn) and in the debugger's numbering of
// coprocessor 11, which follows D0-D15; and the bits of FPINST that a write
// keeps from the word written.
#ifndef KYN_SHARED_KYN_SYSTEM_REGISTERS_H
#define KYN_SHARED_KYN_SYSTEM_REGISTERS_H

#include <stdint.h>

namespace kyn {

// FMRX and FMXR.
enum : uint32_t {
  SystemOpcode = 7,  // opcode 1 of a system-register transfer
  SystemFPSID = 0,
  SystemFPSCR = 1,
  SystemFPEXC = 8,
  SystemFPINST = 9,
  SystemFPINST2 = 10,   // Kynv2 only
  FlagsTransferRd = 15  // FMRX of FPSCR to R15: the flags go to the core's N, Z, C and V
};

// The debugger's register numbers of coprocessor 11 after D0-D15.
enum : uint32_t {
  DebugFPSID = 16,
  DebugFPSCR = 17,
  DebugFPEXC = 18,
  DebugFPINST = 19,
  DebugFPINST2 = 20  // Kynv2 only
};

// FPINST as a program's FMXR writes it: the bits kept from the word written,
// and the bits always set.
enum : uint32_t { FPINSTKept = 0x00FFF1EFu, FPINSTFixed = 0xEE000A00u };

}  // namespace kyn

#endif
