// Small services of the debug readers: names in the table's pools, the
// bad-item detail, language codes, the strict check and the problem header.
#include <string.h>

#include "dbg_errors.h"
#include "dbgread.h"
#include "host_print.h"
#include "symtab.h"
#include "symtab_tasks.h"
#include "target_records.h"

namespace {

// Internal language codes by the debug data's language value.
struct LanguageCode {
  uint32_t language;
  int32_t code;
};
const LanguageCode kLanguageCodes[] = {
    {1, 1},  // C89
    {2, 1},  // C
    {4, 5},  // C++
    {7, 3},  // Fortran 77
    {8, 3},  // Fortran 90
    {9, 2},  // Pascal 83
};

}  // namespace

const char *dbgread_pool_string(Dbg_SymTable *table, const char *text) {
  if (!table || !text) return nullptr;
  size_t length = strlen(text);
  if (length > UINT32_MAX - 2) return nullptr;
  char *piece = static_cast<char *>(symtab_alloc_uncleared(table, uint32_t(length + 2)));
  if (!piece) return nullptr;
  piece[0] = char(uint8_t(length));
  memcpy(piece + 1, text, length + 1);
  return piece + 1;
}

void dbgread_set_item_detail(dbgread_context *context) {
  dbg_set_error_detail(context->section_name, int(context->offset));
}

int32_t dbgread_language_code(uint32_t language) {
  for (const LanguageCode &entry : kLanguageCodes)
    if (entry.language == language) return entry.code;
  return 0;
}

int dbgread_strict_check(dbgread_context *context) {
  const DbgController *controller =
      context->state && context->state->controller ? context->state->controller : nullptr;
  return controller && controller->strict_dwarf2 ? ErrMess_DbgTable_Corrupt : 0;
}

void dbgread_report_header(DbgProcessorState *state, int kept_result) {
  if (kept_result != 0) return;
  const Dbg_SymTable *image = symtab_last_image(state);
  dbg_host_printf(state, "\nProblems when loading image '%s'.\n", image ? image->name : "");
  dbg_host_printf(state, "Debugging may be impaired because of the following reason(s):\n");
  dbg_host_printf(state, "-------------------------------------------------------------\n");
}
