// The Qor core's mode names and the banking rules of its registers.
#include "core_modes.h"

#include <string.h>

#include "text_compare.h"

// Holds the mode names and numbers and applies the rules by which the register code compares
// modes. The comparisons look at the low four bits, so 0x01 and 0x11 both count as FIQ, while
// qor_mode_valid judges the whole value.
const char *const kQorModeNames[QorModeNameCount] = {
    "Reserved_00", "Reserved_01", "Reserved_02", "Reserved_03", "Reserved_04", "Reserved_05", "Reserved_06",
    "Reserved_07", "Reserved_08", "Reserved_09", "Reserved_0a", "Reserved_0b", "Reserved_0c", "Reserved_0d",
    "Reserved_0e", "Reserved_0f", "User",        "FIQ",         "IRQ",         "SVC",         "Reserved_14",
    "Reserved_15", "Reserved_16", "Abort",       "Reserved_18", "Reserved_19", "Reserved_1a", "Undef",
    "Reserved_1c", "Reserved_1d", "Reserved_1e", "System",
};

const Dbg_ModeDesc kQorModeList[QorModeCount] = {
    {"User", 0}, {"FIQ", 1}, {"IRQ", 2}, {"SVC", 3}, {"Abort", 7}, {"Undef", 11}, {"System", 15},
};

bool qor_mode_valid(int mode) {
  switch (mode) {
    case 0x00:
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13:
    case 0x17:
    case 0x1B:
    case 0x1F: return true;
    default: return false;
  }
}

bool qor_same_mode(int a, int b) { return (a & 0xF) == (b & 0xF); }

bool qor_mode_is_fiq(int mode) { return (mode & 0xF) == 1; }

bool qor_mode_is_user_or_system(int mode) { return (mode & 0xF) == 0 || (mode & 0xF) == 0xF; }

// For FIQ (0x11) and IRQ (0x12), r7 is shared but r8 is not; for IRQ and SVC (0x13), r12 is shared
// but r13 is not.
bool qor_mode_shares_register(int a, int b, int reg) {
  if (reg < 8) return true;
  if (reg < 13) return qor_mode_is_fiq(a) == qor_mode_is_fiq(b);
  return qor_same_mode(a, b) || (qor_mode_is_user_or_system(a) && qor_mode_is_user_or_system(b));
}

int qor_string_to_mode(const char *name) {
  if (!name) return -1;
  size_t length = strlen(name);
  // The index is the mode value, and this table comes before kQorModeList, so "svc" gives 0x13 and
  // not the 3 held there.
  for (int mode = 0; mode < QorModeNameCount; ++mode)
    if (strlen(kQorModeNames[mode]) == length && text_icmp(kQorModeNames[mode], name) == 0) return mode;
  for (const Dbg_ModeDesc &entry : kQorModeList)
    if (text_icmp(entry.name, name) == 0) return entry.number;
  return -1;
}
