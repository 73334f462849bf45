// The Kyn and Ostra register tables and formats.  A table's row sizes add up
// to the block fp_read_all gives; a position row (no name, flags 0x100) shows
// nothing and moves the position by its size, which may be negative.
#include "core_fp_tables.h"

#include <array>

#include "dbg_errors.h"
#include "format_items.h"
#include "text_compare.h"

namespace {

using namespace fmt_item;

// PositionFlags marks the rows that only move the position, so it shares no bit with the flags of
// the real registers.
enum : uint32_t { FloatFlags = 0x63, ControlFlags = 0x13, OstraFlags = 0x23, PositionFlags = 0x100 };
// Kyn plain is 16 groups of four rows (double, step, two singles) plus 4 control rows, 68; the
// panel is 16 doubles, 4 controls, a step, 32 singles and a step, 54. The counts size the arrays
// below: too small fails to compile, since the tables are constant expressions, while too large
// leaves empty rows with a null name at the end.
enum { KynPlainRows = 68, KynPanelRows = 54, OstraRows = 9 };

const char *const kFzNames[] = {"fz", "FZ"};
// Indexed by the two-bit field at bits 23 to 22, so the order is the encoding: 0 gives RN, 3 gives
// RZ.
const char *const rounding_names[] = {"RN", "RP", "RM", "RZ"};
// The three-bit field holds the length less one: 0 prints 1 and 7 prints 8.
const char *const length_names[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
// Only 0 and 3 name a stride; the two reserved entries keep "2" at index 3 and cover every value
// of the two-bit field.
const char *const stride_names[] = {"1", "reserved01", "reserved10", "2"};
const char *const kExNames[] = {"ex", "EX"};
const char *const kEnNames[] = {"en", "EN"};
const char *const kSignNames[] = {"+", "-"};
const char *const kInternalNames[] = {"u", " "};

const Dbg_RegFormatItem kKynRawFormat[] = {raw_double("0x%08lx.%08lx"), end()};
const Dbg_RegFormatItem kPlainWordFormat[] = {word("0x%08lx"), end()};

}  // namespace

// Seventeen significant digits tell any two different doubles apart; the single format below needs
// nine for the same.
const Dbg_RegFormatItem kKynDoubleFormat[] = {ieee_double("%+.17g"), end()};
const Dbg_RegFormatItem kKynSingleFormat[] = {ieee_single("%+.9g"), end()};

// Splits the word into bit fields of 8, 8, 12 and 4 bits: 0x41011234 prints as 0x41 01 123 4.
const Dbg_RegFormatItem kKynFpsidFormat[] = {
    field("0x%02lx", 0, 31, 24),
    field(" %02lx", 0, 23, 16),
    field(" %03lx", 0, 15, 4),
    field(" %01lx", 0, 3, 0),
    end(),
};

// In names and letters the numbers after the word index are the high and low bit of the field.
// With fpscr 0x00C30000, bits 23-22 are 3 (RZ), bits 18-16 are 3 (length 4) and bits 21-20 are 0
// (stride 1), so the middle part reads RZ_<4:1>.
const Dbg_RegFormatItem kKynFpscrFormat[] = {
    literal("%"), letters_high_first("nzcv", 0, 31, 28), literal("_"),  names(kFzNames, 0, 24, 24),
    literal("_"), names(rounding_names, 0, 23, 22),      literal("_<"), names(length_names, 0, 18, 16),
    literal(":"), names(stride_names, 0, 21, 20),        literal(">_"), letters_low_first("izoux", 0, 12, 8),
    literal("_"), letters_low_first("izoux", 0, 4, 0),   end(),
};

// Capitals mean the bit is set: 0x40000000 has bit 31 clear and bit 30 set, and shows ex_EN.
const Dbg_RegFormatItem kKynFpexcFormat[] = {
    literal("%"), names(kExNames, 0, 31, 31), literal("_"), names(kEnNames, 0, 30, 30), end(),
};

const Dbg_RegFormatItem kOstraValueFormat[] = {processor_float("%-12g"), end()};

const Dbg_RegFormatItem kOstraFpsrFormat[] = {
    literal("%"), letters_low_first("izoux", 0, 20, 16), literal("_"), letters_low_first("izoux", 0, 4, 0), end(),
};

// The image's form word (word 0) chooses; w1 to w3 are words 1 to 3.
const Dbg_RegFormatItem kOstraTaggedFormat[] = {
    when_set("forms 4-7", 0, 2, 2),
    when_set("forms 6-7", 0, 1, 1),
    literal("bad format"),
    end(),
    when_set("form 5", 0, 0, 0),
    literal("no format"),
    end(),
    literal("I "),
    names(kSignNames, 1, 31, 31),
    names(kInternalNames, 1, 30, 30),
    field("0x%.4lx", 1, 14, 0),
    literal(" "),
    field("%d", 2, 31, 31),
    literal(" "),
    field("0x%.8lx", 2, 30, 0),
    word("%.8lx", 3),
    end(),
    end(),
    end(),
    when_set("forms 2-3", 0, 1, 1),
    when_set("form 3", 0, 0, 0),
    literal("P "),
    names(kSignNames, 1, 31, 31),
    literal("  "),
    names(kSignNames, 1, 30, 30),
    field("%4lx", 1, 27, 12),
    literal("  "),
    field("%3lx", 1, 11, 0),
    word("%8lx", 2),
    word("%8lx", 3),
    end(),
    literal("E "),
    names(kSignNames, 1, 31, 31),
    literal(" "),
    field("0x%.4lx", 1, 14, 0),
    literal(" "),
    field("%d", 2, 31, 31),
    literal(" "),
    field("0x%.8lx", 2, 30, 0),
    word("%.8lx", 3),
    end(),
    end(),
    when_set("form 1", 0, 0, 0),
    literal("D "),
    names(kSignNames, 1, 31, 31),
    literal("  "),
    field("0x%.3lx", 1, 30, 20),
    literal(" 1 "),
    field("0x%.5lx", 1, 19, 0),
    word("%.8lx", 2),
    literal("000"),
    end(),
    literal("S "),
    names(kSignNames, 1, 31, 31),
    literal("   "),
    field("0x%.2lx", 1, 30, 23),
    literal(" 1 "),
    field("0x%.8lx", 1, 22, 0, 9),
    end(),
    end(),
    end(),
    end(),
};

// The names are constexpr so that the row builders can read them at compile time. The extern
// declarations in the header give them external linkage, which a const array would otherwise lack.
constexpr const char *kKynDoubleNames[16] = {"d0", "d1", "d2",  "d3",  "d4",  "d5",  "d6",  "d7",
                                             "d8", "d9", "d10", "d11", "d12", "d13", "d14", "d15"};
constexpr const char *kKynSingleNames[32] = {"s0",  "s1",  "s2",  "s3",  "s4",  "s5",  "s6",  "s7",
                                             "s8",  "s9",  "s10", "s11", "s12", "s13", "s14", "s15",
                                             "s16", "s17", "s18", "s19", "s20", "s21", "s22", "s23",
                                             "s24", "s25", "s26", "s27", "s28", "s29", "s30", "s31"};
constexpr const char *kOstraRegisterNames[8] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};

namespace {

// One format for each sort of Kyn row. Both layouts are built from such a set, so the plain and
// full tables can differ only in how values print, not in order, numbers or sizes.
struct KynFormats {
  const Dbg_RegFormatItem *doubles;
  const Dbg_RegFormatItem *singles;
  const Dbg_RegFormatItem *fpsid;
  const Dbg_RegFormatItem *fpscr;
  const Dbg_RegFormatItem *fpexc;
  const Dbg_RegFormatItem *fpinst;
};

constexpr KynFormats kKynPlainFormats = {kKynDoubleFormat, kKynSingleFormat, kKynFpsidFormat,
                                         kKynFpscrFormat,  kKynFpexcFormat,  kPlainWordFormat};
constexpr KynFormats kKynFullFormats = {kKynRawFormat,    kPlainWordFormat, kPlainWordFormat,
                                        kPlainWordFormat, kPlainWordFormat, kPlainWordFormat};

// A negative size is kept as its unsigned wrap: -8 becomes 0xFFFFFFF8, and adding that in 32 bits
// steps back 8 bytes. The explicit cast is needed because braces refuse a narrowing conversion.
constexpr RegisterDescriptor reg(const char *name, uint32_t flags, int32_t number, int32_t size,
                                 const Dbg_RegFormatItem *format) {
  return {name, flags, number, uint32_t(size), regfmt_default_format, format};
}

constexpr RegisterDescriptor position(int32_t size) { return reg("", PositionFlags, 0, size, kPlainWordFormat); }

template <size_t N>
using Rows = std::array<RegisterDescriptor, N>;

// Each double followed by its two singles (a step back over the double
// first), then the control registers.
constexpr Rows<KynPlainRows> kyn_rows(const KynFormats &formats) {
  Rows<KynPlainRows> rows{};
  size_t i = 0;
  for (int k = 0; k < 16; ++k) {
    // Numbers 64 to 79 are the doubles and 32 to 63 the singles. For k = 1, d1 (65) covers bytes 8
    // to 15, the step returns to 8, then s2 (34) is at 8 and s3 (35) at 12, leaving the position
    // at 16 for d2.
    rows[i++] = reg(kKynDoubleNames[k], FloatFlags, 64 + k, 8, formats.doubles);
    rows[i++] = position(-8);
    rows[i++] = reg(kKynSingleNames[2 * k], FloatFlags, 32 + 2 * k, 4, formats.singles);
    rows[i++] = reg(kKynSingleNames[2 * k + 1], FloatFlags, 33 + 2 * k, 4, formats.singles);
  }
  // The 16 groups advance 8 bytes each, so the control registers start at byte 128 and the table
  // ends at 144.
  rows[i++] = reg("fpsid", ControlFlags, 80, 4, formats.fpsid);
  rows[i++] = reg("fpscr", ControlFlags, 81, 4, formats.fpscr);
  rows[i++] = reg("fpexc", ControlFlags, 82, 4, formats.fpexc);
  rows[i++] = reg("fpinst", ControlFlags, 83, 4, formats.fpinst);
  return rows;
}

// The doubles and the control registers, a step back over the whole block,
// the singles, and a step over the control registers.
constexpr Rows<KynPanelRows> kyn_panel_rows(const KynFormats &formats) {
  Rows<KynPanelRows> rows{};
  size_t i = 0;
  for (int k = 0; k < 16; ++k) rows[i++] = reg(kKynDoubleNames[k], FloatFlags, 64 + k, 8, formats.doubles);
  rows[i++] = reg("fpsid", ControlFlags, 80, 4, formats.fpsid);
  rows[i++] = reg("fpscr", ControlFlags, 81, 4, formats.fpscr);
  rows[i++] = reg("fpexc", ControlFlags, 82, 4, formats.fpexc);
  rows[i++] = reg("fpinst", ControlFlags, 83, 4, formats.fpinst);
  // Back to byte 0: 16 doubles of 8 bytes and 4 control words make 144. Adding a register before
  // this row means changing this size too.
  rows[i++] = position(-144);
  for (int k = 0; k < 32; ++k) rows[i++] = reg(kKynSingleNames[k], FloatFlags, 32 + k, 4, formats.singles);
  // The singles end at byte 128; without this step the row sizes would add up to 128 instead of
  // the block's 144.
  rows[i++] = position(16);
  return rows;
}

// Eight 16-byte images and one control word, 132 bytes in all. The unit's last register, fpcr, has
// no row here.
constexpr Rows<OstraRows> ostra_rows(const Dbg_RegFormatItem *values, const Dbg_RegFormatItem *fpsr) {
  Rows<OstraRows> rows{};
  for (int k = 0; k < 8; ++k) rows[size_t(k)] = reg(kOstraRegisterNames[k], OstraFlags, 16 + k, 16, values);
  rows[8] = reg("fpsr", ControlFlags, 24, 4, fpsr);
  return rows;
}

// Built at compile time, so the tables are ready before any run-time initialisation and the
// pointers handed out stay valid for the whole run.
constexpr Rows<KynPlainRows> kKynPlain = kyn_rows(kKynPlainFormats);
constexpr Rows<KynPlainRows> kKynFull = kyn_rows(kKynFullFormats);
constexpr Rows<KynPanelRows> kKynPanel = kyn_panel_rows(kKynPlainFormats);
constexpr Rows<KynPanelRows> kKynPanelFull = kyn_panel_rows(kKynFullFormats);
constexpr Rows<OstraRows> kOstraPlain = ostra_rows(kOstraValueFormat, kOstraFpsrFormat);
constexpr Rows<OstraRows> kOstraFull = ostra_rows(kOstraTaggedFormat, kPlainWordFormat);

// Reads a view: a leading "/gui", then the form.  False for a form other
// than nothing, "/raw" and "/full".
bool parse_view(const char *view, bool *panel, bool *full) {
  // A null view counts as an empty one and selects the plain table.
  const char *rest = view ? view : "";
  *panel = text_nicmp(rest, "/gui", 4) == 0;
  // What follows the prefix is judged on its own: "/gui/raw" leaves "/raw" and gives panel and
  // full, while "/gui" leaves nothing and gives the plain panel.
  if (*panel) rest += 4;
  *full = rest[0] != '\0';
  // "/raw" and "/full" are equal in effect. For other text full is already set when this returns
  // false, so callers must test the result before using either flag.
  return !*full || text_icmp(rest, "/raw") == 0 || text_icmp(rest, "/full") == 0;
}

// Takes the rows by reference, so that the pointer leads into the static table and not into a copy
// that ends with the call; N supplies the count.
template <size_t N>
int give(const Rows<N> &rows, const RegisterDescriptor **table, int *count) {
  *table = rows.data();
  *count = int(N);
  return 0;
}

}  // namespace

// A refused view returns before table and count are written, so the caller's values stay as they
// were.
int qor_kyn_registers_for_view(const char *view, const RegisterDescriptor **table, int *count) {
  bool panel, full;
  if (!parse_view(view, &panel, &full)) return ErrMess_BadFormat;
  if (panel) return full ? give(kKynPanelFull, table, count) : give(kKynPanel, table, count);
  return full ? give(kKynFull, table, count) : give(kKynPlain, table, count);
}

int qor_ostra_registers_for_view(const char *view, const RegisterDescriptor **table, int *count) {
  bool panel, full;
  if (!parse_view(view, &panel, &full)) return ErrMess_BadFormat;
  return full ? give(kOstraFull, table, count) : give(kOstraPlain, table, count);
}
