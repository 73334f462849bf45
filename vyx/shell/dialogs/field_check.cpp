// The 32-bit address fields of the dialogs, over the helpers' parser.
#include "field_check.h"

#include "helpers.h"

namespace vyx_dialogs {

bool ParseAddress32(const std::string &text, uint32_t &value) {
  unsigned long long wide = 0;
  if (!ScanAddress(text.c_str(), wide) || wide > 0xFFFFFFFFull) return false;
  value = static_cast<uint32_t>(wide);
  return true;
}

}  // namespace vyx_dialogs
