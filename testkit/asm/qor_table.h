// The Qor instruction table: every mnemonic the assembler accepts in Qor mode,
// with the condition and suffix letters it takes, its form and its fixed bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit::asm_ {

// How the operands of an instruction are read and placed (see qor_encoder.cpp).
enum class QorForm {
  data_processing,  // Rd, Rn, operand 2 (compares without Rd, moves without Rn)
  adr,              // Rd, target: ADD or SUB from pc
  fixed,            // no operands (NOP, FMSTAT)
  registers,        // core registers into the fields listed in `fields`
  status_read,      // MRS Rd, CPSR|SPSR
  status_write,     // MSR CPSR_fields, Rm|#imm
  breakpoint,       // BKPT number
  exclusive,        // LDREX Rd,[Rn]  STREX Rd,Rm,[Rn]  SWP Rd,Rm,[Rn]
  single_transfer,  // LDR/STR word and byte, T forms
  extra_transfer,   // halfword, signed and doubleword transfers
  preload,          // PLD address
  block_transfer,   // LDM/STM Rn{!},{list}{^}
  branch,           // B, BL target
  branch_exchange,  // BLX target (unconditional) or BLX Rm
  software_interrupt,
  cp_data,           // CDP p,op1,CRd,CRn,CRm{,op2}
  cp_transfer,       // MCR/MRC p,op1,Rd,CRn,CRm{,op2}
  cp_transfer_pair,  // MCRR/MRRC p,op,Rd,Rn,CRm
  cp_load_store,     // LDC/STC p,CRd,address
  store_return,      // SRS #mode{!}
  return_from,       // RFE Rn{!}
  set_endian,        // SETEND BE|LE
  change_state,      // CPS #mode, CPSIE/CPSID letters{,#mode}
  extend,            // SADD8TO16 Rd,Rn,Rm{, ROR #n}
  unpack,            // SUNPK8TO16 Rd,Rm{, ROR #n}
  pack,              // PKHBT/PKHTB Rd,Rn,Rm{, shift}
  saturate,          // SSAT/USAT Rd,#n,Rm{, shift}
  saturate16,        // SSAT16/USAT16 Rd,#n,Rm
  raw_word,          // DCI value
  acc_to,            // MAR acc0,RdLo,RdHi
  acc_from,          // MRA RdLo,RdHi,acc0
  acc_multiply,      // MIA.. acc0,Rm,Rs
  kyn_data,          // Fd,Fn,Fm
  kyn_extension,     // Fd{,Fm}
  kyn_transfer,      // FMSR Fn,Rd / FMRS Rd,Fn and the double halves
  kyn_system,        // FMXR sysreg,Rd / FMRX Rd,sysreg
  kyn_pair,          // FMSRR {Sm,Sm+1},Rd,Rn / FMRRS Rd,Rn,{Sm,Sm+1} / FMDRR / FMRRD
  kyn_load_store,    // FLDS/FSTD Fd,address
  kyn_multiple,      // FLDM/FSTM Rn{!},{first-last}
  ostra_dyadic,      // Fd,Fn,Fm
  ostra_monadic,     // Fd,Fm
  ostra_compare,     // Fn,Fm
  ostra_float,       // FLT Fn,Rd
  ostra_fix,         // FIX Rd,Fm
  ostra_status,      // WFS/RFS/WFC/RFC Rd
  ostra_load_store,  // LDF/STF Fd,address
  ostra_multiple,    // LFM/SFM Fd,count,address
};

enum class CondRule : uint8_t {
  none,         // no condition letters; `bits` holds the condition field
  any,          // EQ..LE or nothing (always)
  coprocessor,  // as `any`, and "2" for the unconditional coprocessor space
};

struct Suffix {
  const char *text;  // letters after the condition
  uint32_t bits;
};

struct SuffixSet {
  const Suffix *items;
  size_t count;
};

// Flags of a table row; which ones apply depends on the form.
enum QorFlag : uint32_t {
  QorFlag_NoRd = 1u << 0,             // data processing: compare (TST, TEQ, CMP, CMN)
  QorFlag_NoRn = 1u << 1,             // data processing: MOV, MVN
  QorFlag_UserAccess = 1u << 2,       // single transfer T form
  QorFlag_Doubleword = 1u << 3,       // LDRD, STRD
  QorFlag_DoublePrecision = 1u << 4,  // Kyn: instruction precision double (coprocessor 11)
  QorFlag_FdOther = 1u << 5,          // Kyn FCVT: Fd in the other precision
  QorFlag_FdSingle = 1u << 6,         // Kyn FTOUI..: Fd single whatever the precision
  QorFlag_FmSingle = 1u << 7,         // Kyn FUITO, FSITO: Fm single
  QorFlag_NoFm = 1u << 8,             // Kyn FCMPZ, FCMPEZ
  QorFlag_Writeback = 1u << 9,        // Kyn FLDM/FSTM with IA or DB: '!' required
  QorFlag_ExtendedCount = 1u << 10,   // Kyn FLDMX/FSTMX: odd word count
  QorFlag_MustShift = 1u << 11,       // PKHTB: the shift is required
  QorFlag_Signed = 1u << 12,          // SSAT, SSAT16: the saturation operand is one more than the field
};

struct QorRow {
  std::string name;           // upper case, before the condition
  const SuffixSet *suffixes;  // the letters that may follow the condition (never null)
  CondRule cond;
  QorForm form;
  uint32_t bits;                 // fixed bits (with the condition field when cond is none)
  std::array<int8_t, 4> fields;  // register field positions in operand order; -1 none
  uint32_t flags;
};

// All rows, built once from the data of qor_table.cpp.
const std::vector<QorRow> &qor_rows();

struct ConditionName {
  const char *text;
  uint32_t code;
};

// Condition letters as written after a mnemonic; "" is condition 14 (always).
const std::vector<ConditionName> &condition_names();

}  // namespace testkit::asm_
