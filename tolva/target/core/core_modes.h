// Processor modes of the Qor core: the mode names by mode value, the list of
// the seven named modes, and the rules by which modes share register banks.
#ifndef TOLVA_CORE_MODES_H
#define TOLVA_CORE_MODES_H

#include "register_exports.h"

enum : int {
  QorMode_User = 0x10,
  QorMode_FIQ = 0x11,
  QorMode_IRQ = 0x12,
  QorMode_SVC = 0x13,
  QorMode_Abort = 0x17,
  QorMode_Undef = 0x1B,
  QorMode_System = 0x1F,
  QorMode_Field = 0x1F,  // the mode bits of CPSR
  QorMode_32Bit = 0x10,  // clear in the 26-bit modes
  QorMode_Current = 255  // a register request's "the current mode"
};

enum { QorModeCount = 7, QorModeNameCount = 32 };

// The name of every mode value 0 to 0x1F.
extern const char *const kQorModeNames[QorModeNameCount];
// The seven named modes, each with its mode number modulo 16.
extern const Dbg_ModeDesc kQorModeList[QorModeCount];

// A mode value the core has: 0 to 3, 0x10 to 0x13, 0x17, 0x1B or 0x1F.
bool qor_mode_valid(int mode);
// Modes compared with bit 4 ignored.
bool qor_same_mode(int a, int b);
bool qor_mode_is_fiq(int mode);
// User and System (0 and 15 with bit 4 ignored), which share one bank.
bool qor_mode_is_user_or_system(int mode);
// Whether register `reg` (0 to 14) of one mode is the same register in the
// other: r0-r7 always; r8-r12 when both or neither are FIQ; r13 and r14 in the
// same mode or in User and System.
bool qor_mode_shares_register(int a, int b, int reg);

// The mode value of a mode name (case ignored), else -1.
int qor_string_to_mode(const char *name);

#endif
