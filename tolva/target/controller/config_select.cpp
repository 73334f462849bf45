// The agent's configurations: enumerating them, selecting one and parsing a
// configuration version text.
#include <ctype.h>
#include <stdlib.h>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "text_compare.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Kinds that Dbg_ParseConfigVersion reports: "any" gives VersionAny with version 0, "3" gives
// VersionExactly with 3, and "3+" gives VersionOrLater with 3.
enum : unsigned { VersionAny = 0, VersionExactly = 1, VersionOrLater = 2 };

// The cast keeps characters above 127 from reaching isspace as negative values, which it does not
// accept. The terminating NUL is no blank, so the scan stops there at the latest.
const char *skip_blanks(const char *text) {
  while (isspace(static_cast<unsigned char>(*text))) ++text;
  return text;
}

}  // namespace

extern "C" int Dbg_EnumerateConfigs(DbgProcessorState *state, Dbg_ConfigProc *proc, void *arg) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!(state->capabilities.features & DbgFeature_Configs)) return ErrMess_InadequateTarget;
  uint32_t count = 0;
  int result = dbg_rdi_info(state, RDIInfo_ConfigCount, &count, nullptr);
  if (result != 0) return result;
  for (uint32_t index = 0; index < count; ++index) {
    // The call gets the address of a copy, so nothing written through it can disturb the loop
    // counter.
    uint32_t which = index;
    void *descriptor = nullptr;
    result = dbg_rdi_info(state, RDIInfo_ConfigEntry, &which, &descriptor);
    if (result != 0) return result;
    // A nonzero answer from the procedure ends the enumeration and becomes the result. Without a
    // procedure the entries are still fetched, so a failing one is reported.
    if (proc && (result = proc(state, descriptor, arg)) != 0) return result;
  }
  return 0;
}

extern "C" int Dbg_SelectConfig(DbgProcessorState *state, unsigned aspect, const char *name, unsigned version_kind,
                                unsigned requested, unsigned *actual) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!(state->capabilities.features & DbgFeature_Configs)) return ErrMess_InadequateTarget;
  int result = dbg_rdi_select_config(state->controller, aspect, name, version_kind, requested, actual);
  if (result != 0) return result;
  // Reached only after a successful selection; a refused one leaves the coprocessors and
  // capability words as they were.
  if (state->ops.reload_coprocessors) state->ops.reload_coprocessors(state);
  dbg_read_capabilities(state);
  return 0;
}

// Both outputs are written only on success, so a syntax error leaves the caller's values
// untouched.
extern "C" int Dbg_ParseConfigVersion(const char *text, unsigned *kind, unsigned *version) {
  if (!text || !kind || !version) return ErrMess_Syntax;
  text = skip_blanks(text);
  if (!*text) return ErrMess_Syntax;
  if (text_nicmp(text, "any", 3) == 0) {
    if (text[3] != '\0') return ErrMess_Syntax;
    *kind = VersionAny;
    *version = 0;
    return 0;
  }
  // strtoul would itself accept a sign and turn "-1" into a huge number, so a digit is required
  // first.
  if (!isdigit(static_cast<unsigned char>(*text))) return ErrMess_Syntax;
  char *end = nullptr;
  // Base 0 lets the prefix choose the radix: "16" and "0x10" both give 16, and "010" gives 8.
  unsigned long number = strtoul(text, &end, 0);
  const char *rest = skip_blanks(end);
  unsigned parsed_kind = VersionExactly;
  // Blanks may stand on both sides of the plus: "0x10 + " gives VersionOrLater with 16, while
  // "3+4" fails below because of the 4.
  if (*rest == '+') {
    parsed_kind = VersionOrLater;
    rest = skip_blanks(rest + 1);
  }
  if (*rest) return ErrMess_Syntax;
  *kind = parsed_kind;
  *version = unsigned(number);
  return 0;
}
