// The Prizm's register descriptors in its two layouts: the readable layout,
// where every register not read-only can be read and written, and the
// write-only layout, where those registers can only be written (but "e1").
#include <stdio.h>
#include <string.h>

#include "format_items.h"
#include "other_kinds.h"
#include "tolva/registers.h"

namespace {

// Bit 0 of these values grants reading and bit 1 writing, so 0x23 is 0x21 and 0x22 combined.
enum : uint32_t { PrizmReadOnly = 0x21, PrizmWriteOnly = 0x22, PrizmReadWrite = 0x23 };

// The number is the register's own and need not match its place in the table: kSeq has no 6, so
// "sv" at index 6 is register 7.
struct Row {
  const char *name;
  int number;
  bool read_only;
};

// Bits 6-4 of "e1": the field values 1, 2 and 4 are shown as 4, 8 and 16.
const char *const kE1Sizes[8] = {"", "4", "8", "", "16", "", "", ""};

const Dbg_RegFormatItem kWordFormat[] = {fmt_item::word("0x%08lx"), fmt_item::end()};
// The items print in this order, so the size from bits 6-4 comes last, after the underscore. The
// three bits give 0 to 7, which is why kE1Sizes needs all eight entries.
const Dbg_RegFormatItem kE1Format[] = {
    fmt_item::letters_high_first("ygp", 0, 12, 10),
    fmt_item::letters_high_first("bs", 0, 8, 7),
    fmt_item::letters_high_first("adce", 0, 3, 0),
    fmt_item::literal("_"),
    fmt_item::names(kE1Sizes, 0, 6, 4),
    fmt_item::end(),
};

const Row kControl[] = {{"e1", 0, false},   {"e2", 1, true},    {"trig", 2, false},  {"mmap", 3, false},
                        {"estat", 4, true}, {"sconf", 5, true}, {"enc2", 6, false},  {"enc3", 7, false},
                        {"enev", 8, false}, {"enc1", 9, false}, {"ffre", 10, false}, {"fflv", 11, false},
                        {"v0", 12, false},  {"v1", 13, false},  {"v2", 14, false},   {"v3", 15, false}};
const Row kSeq[] = {{"e1t2", 0, false}, {"e2t1", 1, false}, {"e2t3", 2, false}, {"e3t1", 3, false},
                    {"e3t2", 4, false}, {"e1t3", 5, false}, {"sv", 7, true},    {"x0", 8, false},
                    {"x1", 9, false},   {"x2", 10, false},  {"x3", 11, false}};
// The control registers without numbers 4 to 7; from the fifth row on, index and number differ
// ("enev" is at index 4 with number 8).
const Row kFallback[] = {{"e1", 0, false},   {"e2", 1, true},    {"trig", 2, false},  {"mmap", 3, false},
                         {"enev", 8, false}, {"enc1", 9, false}, {"ffre", 10, false}, {"fflv", 11, false},
                         {"v0", 12, false},  {"v1", 13, false},  {"v2", 14, false},   {"v3", 15, false}};

// The control group and the numbered groups fill this exactly. fill_rows does not compare its
// count with it, so a longer table needs a larger value here.
enum { MaxRows = 16 };

// The descriptors of groups 1 to 5 point into names, so a Layout must stay where it was filled.
// Eight bytes hold the longest generated name, "ac15", with its terminator.
struct Layout {
  RegisterDescriptor groups[PrizmGroupCount][MaxRows];
  int counts[PrizmGroupCount];
  char names[5][MaxRows][8];  // the numbered names of groups 1 to 5
};

// Read-only is tested first and wins in both layouts: "e2" is always 0x21, while "trig" is 0x23 in
// the readable layout and 0x22 in the write-only one. The name is compared here, so it must be
// written before the call.
RegisterDescriptor describe(const char *name, int number, bool read_only, bool write_only) {
  uint32_t access = read_only                               ? PrizmReadOnly
                    : write_only && strcmp(name, "e1") != 0 ? PrizmWriteOnly
                                                            : PrizmReadWrite;
  return {name, access, number, 4, regfmt_default_format, strcmp(name, "e1") == 0 ? kE1Format : kWordFormat};
}

void fill_rows(Layout &layout, int group, const Row *rows, int count, bool write_only) {
  for (int i = 0; i < count; ++i)
    layout.groups[group][i] = describe(rows[i].name, rows[i].number, rows[i].read_only, write_only);
  layout.counts[group] = count;
}

// Groups 1 to 4: a prefix and the numbers 0 to 15; group 5: the counters
// cv, ce and cr 0 to 3, then cv0 to cv3 again, read-only, as 12 to 15.
void fill_numbered(Layout &layout, bool write_only) {
  static const char *const prefixes[] = {"a", "ac", "d", "m"};
  for (int group = 1; group <= 4; ++group) {
    for (int k = 0; k < 16; ++k) {
      char *name = layout.names[group - 1][k];
      // Group 2 with k 15 gives "ac15".
      snprintf(name, sizeof layout.names[0][0], "%s%d", prefixes[group - 1], k);
      layout.groups[group][k] = describe(name, k, false, write_only);
    }
    layout.counts[group] = 16;
  }
  static const char *const counters[] = {"cv", "ce", "cr"};
  for (int k = 0; k < 12; ++k) {
    char *name = layout.names[4][k];
    // k / 4 picks the prefix and k % 4 the number: k 6 gives "ce2".
    snprintf(name, sizeof layout.names[0][0], "%s%d", counters[k / 4], k % 4);
    layout.groups[5][k] = describe(name, k, false, write_only);
  }
  // These rows borrow the name strings of rows 0 to 3, so "cv1" names both register 1 and
  // read-only register 13; a search by name finds two rows.
  for (int k = 12; k < 16; ++k) layout.groups[5][k] = describe(layout.names[4][k - 12], k, true, write_only);
  layout.counts[5] = 16;
}

void make_layout(Layout &layout, bool write_only) {
  fill_rows(layout, 0, kControl, 16, write_only);
  fill_numbered(layout, write_only);
  fill_rows(layout, 6, kSeq, int(sizeof kSeq / sizeof kSeq[0]), write_only);
  static const char *const extend[] = {"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7"};
  for (int k = 0; k < 8; ++k) layout.groups[7][k] = describe(extend[k], k, false, write_only);
  layout.counts[7] = 8;
  fill_rows(layout, 8, kFallback, int(sizeof kFallback / sizeof kFallback[0]), write_only);
}

// Both layouts, made once; the descriptors point at the layouts' own names.
struct Layouts {
  Layout readable = {};
  Layout writable = {};
  // Both members are filled in place; copying a filled Layout would leave the copy's descriptors
  // pointing at the source's names.
  Layouts() {
    make_layout(readable, false);
    make_layout(writable, true);
  }
};

}  // namespace

const RegisterDescriptor *prizm_group(bool write_only, int group, int *count) {
  // Built on the first call and kept until the program ends, so the returned pointers stay valid
  // and callers free nothing.
  static const Layouts layouts;
  // A bad group returns before count is touched, so the caller's count keeps its old value.
  if (group < 0 || group >= PrizmGroupCount) return nullptr;
  const Layout &layout = write_only ? layouts.writable : layouts.readable;
  if (count) *count = layout.counts[group];
  return layout.groups[group];
}
