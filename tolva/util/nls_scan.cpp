// The first pass of the positional formatter: finds which argument positions a
// format uses and fills the argument table from the caller's typed list.
#include "nls_conversion.h"
#include "nls_format.h"

#include <stdio.h>
#include <string.h>

namespace {

// The item that uses each position, as the format names them (a later item
// for the same position replaces an earlier one).
struct PositionUse {
  bool used[Nls_MaxArgs];
  NlsArgType type[Nls_MaxArgs];
};

// False when the item's position lies past the table.
bool record_item(PositionUse *uses, const NlsItem &item, NlsArgType type) {
  if (!item.present) return true;
  if (item.position >= Nls_MaxArgs) return false;
  uses->used[item.position] = true;
  uses->type[item.position] = type;
  return true;
}

// Walks the format's conversions; false when one uses a position past the table.
bool find_positions(const char *format, PositionUse *uses) {
  int next_position = 0;
  const char *p = format;
  while ((p = strchr(p, '%')) != nullptr) {
    if (p[1] == '%') {
      p += 2;
      continue;
    }
    if (p[1] == '\0') break;  // a '%' that ends the format is ignored
    NlsConversion c = nls_read_conversion(p, &next_position);
    if (!record_item(uses, c.width_star, NlsType_Word) || !record_item(uses, c.precision_star, NlsType_Word) ||
        !record_item(uses, c.letter_item, c.type))
      return false;
    p = c.end;
  }
  return true;
}

}  // namespace

NlsArgTable *nls_scan_args(NlsArgTable *table, const char *format, NlsArgList list) {
  *table = NlsArgTable();
  table->usable = true;
  if (!format) return table;
  PositionUse uses = {};
  if (!find_positions(format, &uses)) {
    fputs("** NLS Fatal Error: Too many arguments in format string\n", stderr);
    table->usable = false;
    return table;
  }
  // The caller's arguments are taken in order for the positions that take
  // one; the first position that no item uses ends the fetch.
  int next_argument = 0;
  for (int position = 0; position < Nls_MaxArgs && uses.used[position]; position++) {
    if (uses.type[position] == NlsType_None) continue;
    if (list.args && next_argument < list.count) table->entries[position] = list.args[next_argument];
    next_argument++;
  }
  return table;
}
