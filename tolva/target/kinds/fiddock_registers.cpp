// The Fiddock register vector: the cache of seven banks with its refresh and
// write-back, the composite blocks of the register groups, the descriptors
// with the "/half" and "/raw" views, register writes in the raw modes, and
// the debugger variables of the registers.
#include <stdio.h>
#include <string.h>

#include "dbg_errors.h"
#include "decl_api.h"
#include "decl_items.h"
#include "debugger_variables_internal.h"
#include "fiddock_kind.h"
#include "format_items.h"
#include "kind_services.h"
#include "rdi_layer.h"
#include "text_compare.h"
#include "tolva/registers.h"
#include "tolva/target.h"

namespace {

// ---- Banks ----

struct Bank {
  // Index in the cache of the bank's first word; the bank's values follow it without gaps.
  int first_word;
  // The registers asked for, one bit each. The row's position in kBanks is the mode number sent
  // with it, so the rows must keep their order.
  uint32_t mask;
  // Equals the number of bits set in the mask: 4095 has twelve, for the loop registers in words 47
  // to 58.
  int words;
};

// Banks 1 to 6 (bank 0 is the psr and pc, read by what is not valid).
const Bank kBanks[7] = {
    {FidW_Id, 7, 3},     {FidW_Registers, 0xFFFF, 16}, {FidW_Extension, 15, 4}, {FidW_Rob, 255, 8},
    {FidW_Tags, 255, 8}, {FidW_Fifo, 255, 8},          {FidW_Loop, 4095, 12},
};

// Fetches what is missing and keeps a word already known to be good. With pc valid only psr is
// read (mask 2), with just psr valid only pc (mask 4), and with neither both come in one read
// (mask 6). A failed read sets no valid mark.
int read_bank_zero(DbgProcessorState *state, uint32_t *w) {
  int result;
  if (w[FidW_PcValid]) {
    result = dbg_rdi_cpu_read(state, 0, 2, &w[FidW_Psr]);
    if (result == 0) w[FidW_PsrValid] = 1;
  } else if (w[FidW_PsrValid]) {
    result = dbg_rdi_cpu_read(state, 0, 4, &w[FidW_Pc]);
    if (result == 0) w[FidW_PcValid] = 1;
  } else {
    result = dbg_rdi_cpu_read(state, 0, 6, &w[FidW_Psr]);
    if (result == 0) w[FidW_PsrValid] = w[FidW_PcValid] = 1;
  }
  return result;
}

// The write-back of the banks of a mask: the refresh's inverse.
int write_back_banks(DbgProcessorState *state, uint32_t banks) {
  uint32_t *w = fiddock_cache(state)->w;
  for (int bank = 0; bank < 7; ++bank) {
    if (!(banks & (1u << bank))) continue;
    int result = dbg_rdi_cpu_write(state, unsigned(bank), kBanks[bank].mask, &w[kBanks[bank].first_word]);
    if (result != 0) return result;
    // The pc keeps its mark, so if that was set, the next read of bank 0 fetches the psr alone.
    if (bank == 0) w[FidW_PsrValid] = 0;
    w[FidW_BanksValid] &= ~(1u << bank);
    w[FidW_BanksWritten] |= 1u << bank;
  }
  return 0;
}

// Slot 8: registers reach the target through writes in the raw modes only,
// so the flush writes no bank.
int flush(DbgProcessorState *state) { return write_back_banks(state, 0); }

// ---- Descriptors ----

enum : uint32_t {
  ReadOnly = 0x21,
  ReadWrite = 0x23,
  IdFlags = 0x01,
  PcFlags = 0x03,
  SpecialFlags = 0x13,
  UnitFlags = 0x11
};

const Dbg_RegFormatItem kWord[] = {fmt_item::word("0x%08lx"), fmt_item::end()};
// The last field shows bits 6 to 0, the same ones prepare_execute compares with the break mode; a
// psr of 5 ends in 0x05.
const Dbg_RegFormatItem kPsr[] = {fmt_item::letters_high_first("nzcv", 0, 31, 28), fmt_item::literal("_"),
                                  fmt_item::field("0x%02lx", 0, 6, 0), fmt_item::end()};
// An accumulator: the extension byte, then the value; a plain register: the value.
const Dbg_RegFormatItem kAccumulator[] = {fmt_item::field("0x%02lx", 0, 7, 0), fmt_item::word("%08lx", 1),
                                          fmt_item::end()};
// The value is word 1 of the register's pair; word 0, with the tag, is not shown.
const Dbg_RegFormatItem kRegister[] = {fmt_item::word("0x%08lx", 1), fmt_item::end()};
// The halfword view: the value's two halfwords.
const Dbg_RegFormatItem kHalves[] = {fmt_item::field("0x%04lx", 1, 31, 16), fmt_item::literal(" "),
                                     fmt_item::field("0x%04lx", 1, 15, 0), fmt_item::end()};
// Twelve bits of the state word are enough for what rob_block packs there, whose highest field
// ends at bit 11.
const Dbg_RegFormatItem kTaggedValue[] = {fmt_item::field("%lx ", 0, 11, 0), fmt_item::word("0x%08lx", 1),
                                          fmt_item::end()};
const Dbg_RegFormatItem kLoop[] = {fmt_item::word("0x%08lx ", 0), fmt_item::word("0x%08lx ", 1),
                                   fmt_item::word("0x%08lx", 2), fmt_item::end()};

// Sizes are in bytes and must match the composite blocks: 4 for a single word, 8 for a tag and
// value pair, 12 for a loop register.
constexpr RegisterDescriptor row(const char *name, uint32_t access, int number, uint32_t size,
                                 const Dbg_RegFormatItem *format) {
  return {name, access, number, size, regfmt_default_format, format};
}

// The rows shared by the normal and halfword views: A formats a0 to a3 and X the other twelve
// registers. Their order and sizes follow registers_block, with sixteen pairs and then pc and psr,
// 34 words in total.
#define FID_REGISTERS(A, X)                                                                           \
  row("a0", ReadWrite, 0, 8, A), row("a1", ReadWrite, 1, 8, A), row("a2", ReadWrite, 2, 8, A),        \
      row("a3", ReadWrite, 3, 8, A), row("x0", ReadWrite, 4, 8, X), row("x1", ReadWrite, 5, 8, X),    \
      row("x2", ReadWrite, 6, 8, X), row("x3", ReadWrite, 7, 8, X), row("y0", ReadWrite, 8, 8, X),    \
      row("y1", ReadWrite, 9, 8, X), row("y2", ReadWrite, 10, 8, X), row("y3", ReadWrite, 11, 8, X),  \
      row("z0", ReadWrite, 12, 8, X), row("z1", ReadWrite, 13, 8, X), row("z2", ReadWrite, 14, 8, X), \
      row("z3", ReadWrite, 15, 8, X), row("pc", SpecialFlags, 16, 4, kWord), row("psr", PcFlags, 17, 4, kPsr)

// The numbers here serve as cache index and as bit number in the access mask alike: pc is word 2
// and is written with mask 4. cached_word relies on this.
const RegisterDescriptor kSpecial[] = {row("id", IdFlags, 0, 4, kWord), row("psr", ReadWrite, 1, 4, kPsr),
                                       row("pc", PcFlags, 2, 4, kWord)};
const RegisterDescriptor kSpecialRaw[] = {row("id", IdFlags, 0, 4, kWord), row("psr", ReadWrite, 1, 4, kWord),
                                          row("pc", PcFlags, 2, 4, kWord)};
const RegisterDescriptor kRegisters[] = {FID_REGISTERS(kAccumulator, kRegister)};
// Both halves come from the value word, so this view leaves out an accumulator's extension byte.
// The pc and psr keep their usual formats.
const RegisterDescriptor kRegistersHalf[] = {FID_REGISTERS(kHalves, kHalves)};
// Laid out as rob_block fills it: eight pairs and three single words, 19 words in all.
const RegisterDescriptor kRob[] = {row("m0", ReadOnly, 0, 8, kTaggedValue), row("m1", ReadOnly, 1, 8, kTaggedValue),
                                   row("m2", ReadOnly, 2, 8, kTaggedValue), row("m3", ReadOnly, 3, 8, kTaggedValue),
                                   row("m4", ReadOnly, 4, 8, kTaggedValue), row("m5", ReadOnly, 5, 8, kTaggedValue),
                                   row("m6", ReadOnly, 6, 8, kTaggedValue), row("m7", ReadOnly, 7, 8, kTaggedValue),
                                   row("ux", UnitFlags, 8, 4, kWord),       row("uy", ReadOnly, 9, 4, kWord),
                                   row("uz", ReadOnly, 10, 4, kWord)};
// Laid out as fifo_block fills it: eight pairs and the hold latch, 17 words in all.
const RegisterDescriptor kFifo[] = {row("o0", ReadOnly, 0, 8, kTaggedValue), row("o1", ReadOnly, 1, 8, kTaggedValue),
                                    row("o2", ReadOnly, 2, 8, kTaggedValue), row("o3", ReadOnly, 3, 8, kTaggedValue),
                                    row("o4", ReadOnly, 4, 8, kTaggedValue), row("o5", ReadOnly, 5, 8, kTaggedValue),
                                    row("o6", ReadOnly, 6, 8, kTaggedValue), row("o7", ReadOnly, 7, 8, kTaggedValue),
                                    row("holdlatch", UnitFlags, 8, 4, kWord)};
const RegisterDescriptor kLoopRows[] = {row("l0", ReadOnly, 0, 12, kLoop), row("l1", ReadOnly, 1, 12, kLoop),
                                        row("l2", ReadOnly, 2, 12, kLoop), row("l3", ReadOnly, 3, 12, kLoop)};
const RegisterDescriptor kStatistics[] = {row("Qorstall", ReadOnly, 0, 4, kWord),
                                          row("stallCount", ReadOnly, 1, 4, kWord),
                                          row("cycle", ReadOnly, 2, 4, kWord),
                                          row("skipCount", ReadOnly, 3, 4, kWord)};

#undef FID_REGISTERS

const Dbg_ModeDesc kModes[] = {
    {"Registers", FidMode_Registers}, {"Special", FidMode_Special}, {"ROB", FidMode_Rob},
    {"FIFO", FidMode_Fifo},           {"Loop", FidMode_Loop},       {"Statistics", FidMode_Statistics}};

template <size_t N>
constexpr int rows(const RegisterDescriptor (&)[N]) {
  return int(N);
}

// The table of a mode, in its normal view; null for a mode without one.
const RegisterDescriptor *mode_table(int mode, int *count) {
  switch (mode) {
    case FidMode_Special: *count = rows(kSpecial); return kSpecial;
    case FidMode_Registers: *count = rows(kRegisters); return kRegisters;
    case FidMode_Rob: *count = rows(kRob); return kRob;
    case FidMode_Fifo: *count = rows(kFifo); return kFifo;
    case FidMode_Loop: *count = rows(kLoopRows); return kLoopRows;
    case FidMode_Statistics: *count = rows(kStatistics); return kStatistics;
    default: *count = 0; return nullptr;
  }
}

// Finds the table of a mode, then swaps in another for a view that changes it. A known view that
// means nothing to the mode is accepted and gives the normal table; an unknown one is refused. The
// outputs are written only on success.
int registers_of_mode(DbgProcessorState *, const RegisterDescriptor **table, int *count, const char *view, int mode,
                      int) {
  if (!table || !count) return ErrMess_Internal;
  int rows_of_mode = 0;
  const RegisterDescriptor *rows_found = mode_table(mode, &rows_of_mode);
  if (!rows_found) return ErrMess_BadMode;
  if (view && view[0]) {
    if (strcmp(view, "/half") == 0) {
      // The replacement has as many rows as the normal table, here and for the raw view, so the
      // count found above still holds. A row added to one must be added to the other.
      if (mode == FidMode_Registers) rows_found = kRegistersHalf;
    } else if (strcmp(view, "/raw") == 0) {
      if (mode == FidMode_Special) rows_found = kSpecialRaw;
    } else {
      return ErrMess_BadFormat;
    }
  }
  *table = rows_found;
  *count = rows_of_mode;
  return 0;
}

int modes(DbgProcessorState *, const Dbg_ModeDesc **table, int *count) {
  if (!table || !count) return ErrMess_Internal;
  *table = kModes;
  *count = int(sizeof kModes / sizeof kModes[0]);
  return 0;
}

// The search ignores case. Failure is -1 because 0 is a real mode, Special.
int string_to_mode(DbgProcessorState *, const char *name) {
  if (!name) return -1;
  for (const Dbg_ModeDesc &mode : kModes)
    if (text_icmp(mode.name, name) == 0) return mode.number;
  return -1;
}

// Searches the normal table of the mode, without regard to case; views change formats, not names
// or numbers. A raw mode number has no table and gives -1.
int register_number(DbgProcessorState *, const char *name, int mode) {
  int count = 0;
  const RegisterDescriptor *table = mode_table(mode, &count);
  if (!name || !table) return -1;
  for (int i = 0; i < count; ++i)
    if (text_icmp(table[i].name, name) == 0) return table[i].number;
  return -1;
}

int current_mode(DbgProcessorState *) { return FidMode_Registers; }

// ---- Composite blocks ----

uint32_t bits(uint32_t word, int high, int low) { return (word >> low) & ((2u << (high - low)) - 1u); }

// Builds a pair for each register: a tag word, then the value. The two tag bits of register k move
// to bits 26 and 25, and a0 to a3 add their extension from bits 23 to 16. For a2, a tags word of
// 0x30 gives 3, shifted to 0x06000000; with an extension word of 0x00AB0000 the result is
// 0x060000AB.
void registers_block(const uint32_t *w, uint32_t *block) {
  for (int k = 0; k < 16; ++k) {
    uint32_t tag = bits(w[FidW_Tags], 2 * k + 1, 2 * k) << 25;
    if (k < 4) tag |= bits(w[FidW_Extension + k], 23, 16);
    *block++ = tag;
    *block++ = w[FidW_Registers + k];
  }
  *block++ = w[FidW_Pc];
  *block = w[FidW_Psr];
}

// Packs each entry's state into bits 11 to 8, a mark for a nonzero flag pair into bit 3, a single
// flag into bit 2 and the pair itself into bits 1 and 0. For entry 1, a state word of 0x50 and a
// flags word of 0x02000008 give 0x500, 8, 4 and 2, together 0x50E.
void rob_block(const uint32_t *w, uint32_t *block) {
  for (int k = 0; k < 8; ++k) {
    uint32_t c = bits(w[FidW_RobFlags], 2 * k + 1, 2 * k);
    uint32_t state = bits(w[FidW_RobState], 4 * k + 3, 4 * k) << 8;
    if (c != 0) state |= 1u << 3;
    state |= bits(w[FidW_RobFlags], 24 + k, 24 + k) << 2;
    state |= c;
    *block++ = state;
    *block++ = w[FidW_Rob + k];
  }
  // Bits 4 to 6 of the FIFO count word belong to ux, uy and uz and appear at bit 16: a count word
  // of 0x20 adds 0x10000 to uy.
  for (int k = 0; k < 3; ++k) *block++ = w[FidW_Units + k] | (bits(w[FidW_FifoCount], 4 + k, 4 + k) << 16);
}

void fifo_block(const uint32_t *w, uint32_t *block) {
  // The count is in the low three bits. With 3, o0 to o2 are marked 1 and the rest 0, yet the
  // eight values are copied regardless.
  uint32_t filled = bits(w[FidW_FifoCount], 2, 0);
  for (uint32_t k = 0; k < 8; ++k) {
    *block++ = k < filled ? 1 : 0;
    *block++ = w[FidW_Fifo + k];
  }
  *block = w[FidW_HoldLatch] | (bits(w[FidW_FifoCount], 7, 7) << 16);
}

// Fills a block in the layout of the mode's table, which the caller must have made large enough,
// as no size is passed. Normal modes refresh the banks they need and build from the cache; a
// failed refresh returns before the block is touched.
int read_registers(DbgProcessorState *state, uint32_t *block, int mode, int) {
  if (!block) return ErrMess_Internal;
  // Raw reads bypass the cache and ask for sixteen registers: mode 0x101 becomes mode 1 with mask
  // 0xFFFF.
  if (mode & FidMode_Raw) return dbg_rdi_cpu_read(state, unsigned(mode & 0xFF), 0xFFFF, block);
  const uint32_t *w = fiddock_cache(state)->w;
  int result = 0;
  switch (mode) {
    case FidMode_Special:
      if ((result = fiddock_refresh_banks(state, 1)) != 0) return result;
      memcpy(block, w, 3 * sizeof(uint32_t));
      return 0;
    case FidMode_Registers:
      // The general refresh also covers banks 2 and 4, from which the extension bytes and tags
      // come.
      if ((result = fiddock_refresh(state, 0)) != 0) return result;
      registers_block(w, block);
      return 0;
    case FidMode_Rob:
      if ((result = fiddock_refresh_banks(state, (1u << 3) | (1u << 4))) != 0) return result;
      rob_block(w, block);
      return 0;
    case FidMode_Fifo:
      // Bank 4 is needed beside the FIFO itself, because it holds the fill count and the hold
      // latch.
      if ((result = fiddock_refresh_banks(state, (1u << 4) | (1u << 5))) != 0) return result;
      fifo_block(w, block);
      return 0;
    case FidMode_Loop:
      if ((result = fiddock_refresh_banks(state, 1u << 6)) != 0) return result;
      memcpy(block, &w[FidW_Loop], 12 * sizeof(uint32_t));
      return 0;
    // Statistics have no bank and are read from the target each time; mask 15 takes the four
    // counters.
    case FidMode_Statistics: return dbg_rdi_cpu_read(state, FidMode_Statistics, 15, block);
    default: return ErrMess_BadMode;
  }
}

// ---- Writes ----

// A register of a raw mode: one of the mode's table, or of the sixteen a raw
// read takes when the mode has no table.
bool raw_register_exists(int mode, int number) {
  int count = 0;
  const RegisterDescriptor *table = mode_table(mode, &count);
  // Groups 2 and 4 are examples: they have cache banks but no table, so numbers 0 to 15 pass.
  if (!table) return number >= 0 && number < 16;
  for (int i = 0; i < count; ++i)
    if (table[i].number == number) return true;
  return false;
}

// Only the raw modes are written; the bank the register lies in is read
// again before its next use.
int write_register(DbgProcessorState *state, int number, const void *value, int mode) {
  if (!value) return ErrMess_Internal;
  if (!(mode & FidMode_Raw)) return ErrMess_BadMode;
  int group = mode & 0xFF;
  if (!raw_register_exists(group, number)) return ErrMess_BadReg;
  uint32_t word;
  memcpy(&word, value, sizeof word);
  int result = dbg_rdi_cpu_write(state, unsigned(group), 1u << number, &word);
  if (result != 0) return result;
  uint32_t *w = fiddock_cache(state)->w;
  // Groups from 7 up have no bank, so there is no valid bit to clear.
  if (group < 7) w[FidW_BanksValid] &= ~(1u << group);
  // Bank 0 keeps separate marks for psr and pc; left set, they would let read_bank_zero skip a
  // word that was just written.
  if (group == 0) w[FidW_PsrValid] = w[FidW_PcValid] = 0;
  return 0;
}

// Mode 1 carries none of the raw bits, so write_register answers a non-null value with
// ErrMess_BadMode. Frame writes come through here too.
int write_current_register(DbgProcessorState *state, int number, const void *value) {
  return write_register(state, number, value, FidMode_Registers);
}

// ---- Debugger variables ----

enum { UnsignedInt = 8 };

// "fid_pc" and "fid_psr": reading gives the cached word; a write goes to
// the target as a raw write of mode 0, and the cache takes the value only
// when the target took it, so a refused write is reported as refused.
template <int Word>
int cached_word(DbgProcessorState *state, int direction, void *location, void *immediate) {
  if (!state || state->device_type != DbgDevice_Fiddock) return ErrMess_DeviceNotFound;
  // No refresh is made here, so a read gives the word as last cached.
  uint32_t *w = fiddock_cache(state)->w;
  if (direction == DbgAccess_Read) {
    dbgvar_give_word(location, w[Word]);
    return 0;
  }
  uint32_t value = dbgvar_written_word(immediate);
  // The word's cache index doubles as its register number. On success write_register has cleared
  // bank 0's bit and both marks.
  int result = state->ops.write_register(state, Word, &value, FidMode_Special | 0x100);
  if (result != 0) return result;
  w[Word] = value;
  // Marks just the written word as good again. After a pc write the next refresh of bank 0
  // therefore fetches the psr alone, and after a psr write the pc alone.
  w[Word == FidW_Pc ? FidW_PcValid : FidW_PsrValid] = 1;
  return 0;
}

// The declaring service is optional; without it the declaration of the registers fails at the
// first name.
int declare_plain(DbgProcessorState *state, const char *name, int number) {
  const auto declare_variable = dbg_kind_services()->declare_register_variable;
  if (!declare_variable) return ErrMess_NotAvailable;
  DbgRegisterVariable variable = {name, number, UnsignedInt, 0, nullptr, nullptr};
  return declare_variable(state, &variable);
}

// "fid_psr" prints through the psr's register format.
int print_psr(DbgProcessorState *state, int, char *text, const void *contents, uintptr_t) {
  // Copies sixteen bytes, so the contents must be at least that long, though only the first word
  // is formatted.
  uint32_t words[4];
  memcpy(words, contents, sizeof words);
  return regfmt_default_format(state, 1, text, DbgPrintProcTextSize, words, 4, kPsr);
}

int declare_cached(DbgProcessorState *state, const char *name, DbgAccessorProc *accessor, bool psr) {
  return dbg_hl_add_dollar_var(state, name, accessor, 0, 0, UnsignedInt, psr ? print_psr : nullptr, 0);
}

// Declares each name in lower and upper case. The a, x, y and z names and d0 to d15 are two sets
// of names for the same sixteen numbers, so x0 and d4 are both register 4. The first failure ends
// it, with the earlier names left declared.
int declare_registers(DbgProcessorState *state) {
  static const char *const lower[] = {"a0", "a1", "a2", "a3", "x0", "x1", "x2", "x3",
                                      "y0", "y1", "y2", "y3", "z0", "z1", "z2", "z3"};
  static const char *const upper[] = {"A0", "A1", "A2", "A3", "X0", "X1", "X2", "X3",
                                      "Y0", "Y1", "Y2", "Y3", "Z0", "Z1", "Z2", "Z3"};
  for (int pass = 0; pass < 2; ++pass) {
    const char *const *names = pass == 0 ? lower : upper;
    // The longest name, such as d15, needs four characters with its terminator.
    char d_name[8];
    int result;
    for (int k = 0; k < 16; ++k)
      if ((result = declare_plain(state, names[k], k)) != 0) return result;
    for (int k = 0; k < 16; ++k) {
      snprintf(d_name, sizeof d_name, "%c%d", pass == 0 ? 'd' : 'D', k);
      if ((result = declare_plain(state, d_name, k)) != 0) return result;
    }
    if ((result = declare_cached(state, pass == 0 ? "fid_pc" : "FID_PC", cached_word<FidW_Pc>, false)) != 0)
      return result;
    if ((result = declare_cached(state, pass == 0 ? "fid_psr" : "FID_PSR", cached_word<FidW_Psr>, true)) != 0)
      return result;
  }
  return 0;
}

}  // namespace

// Valid only once allocate_cache has set kind_data; callers use the result without a null check.
FiddockRegisterCache *fiddock_cache(DbgProcessorState *state) {
  return static_cast<FiddockRegisterCache *>(state->kind_data);
}

int fiddock_refresh_banks(DbgProcessorState *state, uint32_t banks) {
  uint32_t *w = fiddock_cache(state)->w;
  for (int bank = 0; bank < 7; ++bank) {
    uint32_t bit = 1u << bank;
    // A bank that is not asked for or is still valid costs no access to the target.
    if (!(banks & bit) || (w[FidW_BanksValid] & bit)) continue;
    int result = bank == 0 ? read_bank_zero(state, w)
                           : dbg_rdi_cpu_read(state, unsigned(bank), kBanks[bank].mask, &w[kBanks[bank].first_word]);
    if (result != 0) return result;
    // Set only after a good read, so a failed bank is tried again at the next refresh while the
    // ones before it stay valid.
    w[FidW_BanksValid] |= bit;
    w[FidW_BanksWritten] &= ~bit;
  }
  return 0;
}

int fiddock_refresh(DbgProcessorState *state, int force) {
  if (force) fiddock_invalidate(state);
  // The mask 0x57 selects banks 0, 1, 2, 4 and 6. The reorder-buffer values (3) and the FIFO (5)
  // are read only when their modes are asked for.
  return fiddock_refresh_banks(state, FidBanks_Refresh);
}

// Clears the marks but not the values, so the old words, the id among them, stay in the cache
// until they are read over.
void fiddock_invalidate(DbgProcessorState *state) {
  uint32_t *w = fiddock_cache(state)->w;
  w[FidW_BanksValid] = w[FidW_PcValid] = w[FidW_PsrValid] = w[FidW_BanksWritten] = 0;
}

// Codes 0, 1, 13, 15 have fixed answers and are settled before the psr is needed. The others test
// its flags: a psr of 0x90000000 has n and v set, so code 12 holds while 14 and 11 fail.
int fiddock_condition_holds(DbgProcessorState *state, uint32_t instruction) {
  uint32_t *w = fiddock_cache(state)->w;
  unsigned code = instruction & 15u;
  if (code == 0) return 1;
  if (code == 1 || code == 13 || code == 15) return 0;
  if (!w[FidW_PsrValid]) {
    dbg_rdi_cpu_read(state, 255, 2, &w[FidW_Psr]);
    w[FidW_PsrValid] = 1;
  }
  uint32_t psr = w[FidW_Psr];
  bool n = psr & FidPsr_N, z = psr & FidPsr_Z, c = psr & FidPsr_C, v = psr & FidPsr_V;
  switch (code) {
    case 2: return !c;
    case 3: return c;
    case 4: return !n;
    case 5: return n;
    case 6: return !v;
    case 7: return v;
    case 8: return !z;
    case 9: return z;
    case 10: return n || z;
    case 11: return !n && !z;
    case 12: return v && n;
    // Only code 14 can get here, as the fixed codes have returned above and the rest have their
    // own cases.
    default: return v && !n;  // 14
  }
}

// Fills the register slots and adds its bit to installed_vectors, so the set-up must have zeroed
// that field before. cached_word and write_frame_register call through these slots, not the
// functions directly.
int fiddock_install_register_vector(DbgProcessorState *state) {
  DbgOperationSlots &ops = state->ops;
  ops.refresh_registers = fiddock_refresh;
  ops.flush_registers = flush;
  ops.invalidate_registers = fiddock_invalidate;
  ops.read_registers = read_registers;
  ops.write_register = write_register;
  ops.write_current_register = write_current_register;
  ops.string_to_mode = string_to_mode;
  ops.register_number = register_number;
  ops.current_mode = current_mode;
  ops.registers_of_mode = registers_of_mode;
  ops.modes = modes;
  ops.declare_registers = declare_registers;
  state->installed_vectors |= DbgVector_Registers;
  return 0;
}
