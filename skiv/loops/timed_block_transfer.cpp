// Load and store multiple in the timed loop: the addressing by P and U, the
// transfer of the whole list in one run of words (paired on a 64-bit unit),
// moved straight between the registers and the page when the run is plain
// RAM, the User bank for the S forms, the PC load with its status restore,
// the early base write-back of STM and the base restore after an abort; and
// the plain handlers of LDM and STM for the loops' plain pass.
#include "timed_loop.h"

#include <array>

#include "decode_handlers.h"
#include "hot_path.h"
#include "isa/qor_fields.h"
#include "loop_tables.h"
#include "lsu_access.h"
#include "processor_state.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t { KindWordRead = 261, KindWordWrite = 277 };

enum : uint32_t { NoRegister = 16 };

// The lowest register of a non-empty list.
inline uint32_t lowest_register(uint32_t list) { return uint32_t(__builtin_ctz(list)); }

// The words an STM stores, in ascending register order; the register
// `early` (NoRegister for none) is stored as the new base.
inline void gather_words(const SkivState *state, uint32_t list, uint32_t early, uint32_t new_base, uint32_t *words) {
  uint32_t *word = words;
  for (uint32_t rest = list; rest; rest &= rest - 1) *word++ = state->R[lowest_register(rest)];
  if (early != NoRegister) words[Skiv_RegisterListBytes(list & ((1u << early) - 1)) / 4] = new_base;
}

// The registers of a load's list from its words; in the timed loop each is
// marked loaded at its word's completion.
inline void load_words(SkivState *state, uint32_t list, const uint32_t *words, const uint64_t *marks) {
  uint32_t i = 0;
  for (uint32_t rest = list; rest; rest &= rest - 1, ++i) {
    const uint32_t reg = lowest_register(rest);
    state->R[reg] = words[i];
    if (marks) SkivTimed_MarkLoadedData(state, reg, marks[i]);
  }
}

// After a store's words: the load/store unit at the latest of its count and
// their completions, each stored register marked with its word's completion
// in the timed loop (the plain path, which marks none, completes the words in
// rising order, so `last` is the latest when words moved), status bit 9 cleared.
inline void finish_store(SkivState *state, uint32_t list, const uint64_t *marks, bool moved, uint64_t last) {
  uint64_t latest = Skiv_LsuCycles(state);
  if (marks) {
    uint32_t i = 0;
    for (uint32_t rest = list; rest; rest &= rest - 1, ++i) {
      SkivTimed_MarkStored(state, lowest_register(rest), marks[i]);
      if (marks[i] > latest) latest = marks[i];
    }
  } else if (moved && last > latest) {
    latest = last;
  }
  SkivTimed_ClearStatusBit9(state);
  SkivTimed_SetLsuCycles(state, latest);
}

// The cycles before a block transfer meets the load/store unit: two on the XSTRAL core.
uint64_t start_cycles(const SkivState *state) { return state->XStralTiming ? 2u : 1u; }

// The User bank for the length of a transfer of an S form.
class UserBank {
 public:
  UserBank(SkivState *state, bool active) : state_(state), active_(active && state->Mode != SkivMode_User) {
    if (active_) Skiv_SwitchBank(state_, state_->Mode, SkivMode_User);
  }
  void leave() {
    if (active_) Skiv_SwitchBank(state_, SkivMode_User, state_->Mode);
    active_ = false;
  }
  ~UserBank() { leave(); }
  UserBank(const UserBank &) = delete;
  UserBank &operator=(const UserBank &) = delete;

 private:
  SkivState *state_;
  bool active_;
};

}  // namespace

void SkivTimed_RestoreBase(SkivState *state, uint32_t instruction, uint32_t new_base) {
  const uint32_t bytes = Skiv_RegisterListBytes(instruction);
  uint32_t value = new_base;
  if (qor::writes_back(instruction)) value = qor::up(instruction) ? new_base - bytes : new_base + bytes;
  state->R[qor::rn(instruction)] = value;
}

namespace {

// LDM and STM, folded into the block-transfer decoder and behind their entries.
SKIV_HOT_INLINE void load_multiple(SkivState *state, uint32_t instruction, uint32_t start, uint32_t new_base,
                                   uint32_t write_back) {
  const uint32_t kept_pc = state->R[15];
  SkivTimed_AddCycles(state, start_cycles(state));
  SkivTimed_Synchronise(state);
  if (write_back) state->R[qor::rn(instruction)] = new_base;

  const uint32_t list = qor::register_list(instruction), count = Skiv_RegisterListBytes(instruction) / 4;
  const bool loads_pc = (instruction & qor::PcListBit) != 0;
  UserBank bank(state, (instruction & qor::StatusBit) && !loads_pc);
  uint64_t times[16];
  uint64_t *marks = state->FastTiming ? nullptr : times;  // the fast loop marks no register
  uint64_t last = Skiv_LsuCycles(state);
  uint32_t pc = 0;
  // An empty list moves no word.
  if (count) {
    uint32_t read[16];
    const uint32_t *words = SkivLsu_PlainRun<false>(state, start, count, marks, &last);
    if (!words) {
      last = Skiv_LSURead(state, start, read, KindWordRead, count, times);
      words = read;
      marks = times;
    }
    if (!state->AbortFlag) {
      load_words(state, list, words, marks);
      pc = words[count - 1];
    }
  }
  SkivTimed_SetLsuCycles(state, last);
  bank.leave();

  if (state->AbortFlag) {
    SkivTimed_RestoreBase(state, instruction, new_base);
    Skiv_DataAbort(state, instruction);
    return;
  }
  if (!loads_pc) return;
  SkivTimed_AddCycles(state, 1);
  state->R[15] = kept_pc;
  if (instruction & qor::StatusBit) {
    SkivTimed_WritePCRestoreCPSR(state, pc);
  } else {
    state->LiskState = pc & 1u;
    SkivTimed_WritePC(state, pc);
  }
}

SKIV_HOT_INLINE void store_multiple(SkivState *state, uint32_t instruction, uint32_t start, uint32_t new_base,
                                    uint32_t write_back) {
  SkivTimed_AddCycles(state, start_cycles(state));
  SkivTimed_Synchronise(state);
  const bool user_bank = (instruction & qor::StatusBit) != 0;
  const uint32_t mode = state->Mode;
  UserBank bank(state, user_bank);

  const uint32_t list = qor::register_list(instruction), count = Skiv_RegisterListBytes(instruction) / 4;
  const uint32_t rn = qor::rn(instruction), rn_bit = 1u << rn;
  // A base that is listed but not first is stored as the new base when the
  // write-back comes early (in the S forms only where the User bank shares
  // the base register with the mode).
  bool early_base = state->EarlyStmWriteback == 1 && (list & rn_bit) && (list & (rn_bit - 1));
  if (early_base && user_bank)
    early_base = Skiv_BankSlot(state, mode, rn) == Skiv_BankSlot(state, SkivMode_User, rn);

  uint64_t times[16];
  uint64_t *marks = state->FastTiming ? nullptr : times;  // the fast loop marks no register
  uint64_t last = Skiv_LsuCycles(state);
  if (count) {
    if (uint32_t *page = SkivLsu_PlainRun<true>(state, start, count, marks, &last)) {
      gather_words(state, list, early_base ? rn : NoRegister, new_base, page);
    } else {
      uint32_t words[16];
      gather_words(state, list, early_base ? rn : NoRegister, new_base, words);
      last = Skiv_LSUWrite(state, start, words, KindWordWrite, count, times);
      marks = times;
    }
  }
  if (!state->AbortFlag)
    finish_store(state, list, marks, count != 0, last);
  else
    SkivTimed_SetLsuCycles(state, last);
  bank.leave();

  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  if (write_back) state->R[rn] = new_base;
}

}  // namespace

void SkivTimed_LDM(SkivState *state, uint32_t instruction, uint32_t start, uint32_t new_base, uint32_t write_back) {
  load_multiple(state, instruction, start, new_base, write_back);
}

void SkivTimed_STM(SkivState *state, uint32_t instruction, uint32_t start, uint32_t new_base, uint32_t write_back) {
  store_multiple(state, instruction, start, new_base, write_back);
}

namespace {

// The first word's address and the base after the transfer (the base itself
// without write-back), by P and U.
struct BlockAddresses {
  uint32_t start, new_base;
};

inline BlockAddresses block_addresses(uint32_t mode, bool write_back, uint32_t bytes, uint32_t base) {
  uint32_t start, moved;
  switch (mode) {
    case 0:
      start = base - bytes + 4;
      moved = base - bytes;
      break;  // decrement after
    case 1:
      start = base;
      moved = base + bytes;
      break;  // increment after
    case 2:
      start = base - bytes;
      moved = base - bytes;
      break;  // decrement before
    default:
      start = base + 4;
      moved = base + bytes;
      break;  // increment before
  }
  return {start, write_back ? moved : base};
}

}  // namespace

void SkivTimed_BlockTransfer(SkivState *state, uint32_t instruction) {
  const uint32_t rn = qor::rn(instruction);
  SkivTimed_LoadUse(state, rn);
  const uint32_t write_back = qor::writes_back(instruction) ? 1u : 0u;
  const BlockAddresses at = block_addresses(qor::block_mode(instruction), write_back != 0,
                                            Skiv_RegisterListBytes(instruction), state->R[rn]);
  if (qor::loads(instruction))
    load_multiple(state, instruction, at.start, at.new_base, write_back);
  else
    store_multiple(state, instruction, at.start, at.new_base, write_back);
}

namespace {

// LDM and STM over plain RAM, for the plain pass (see SkivPlainHandler): what
// load_multiple and store_multiple do when the whole list moves in one plain
// run, with the run accepted before anything changes (the plain pass calls
// it only where the buses serve runs).  One is made per loop,
// direction, addressing mode and write-back; SkivDecode_PlainBlockTransferTakes
// has checked the rest of the instruction.
template <class Timing, bool Load, uint32_t Mode, bool WriteBack>
bool plain_block_transfer(SkivState *state, uint32_t instruction) {
  if (state->AbortFlag) return false;
  const uint32_t list = qor::register_list(instruction), rn = qor::rn(instruction);
  const uint32_t bytes = Skiv_RegisterListBytes(instruction), count = bytes / 4;
  const BlockAddresses at = block_addresses(Mode, WriteBack, bytes, state->R[rn]);
  uint32_t *const place = Skiv_PlainDataRunPlaceAt<!Load>(state, at.start, count);
  if (!place) return false;

  SkivTimed_LoadUse<Timing>(state, rn);
  SkivTimed_AddCycles(state, start_cycles(state));
  SkivTimed_SynchroniseBy<Timing>(state);
  uint64_t times[16];
  uint64_t *const marks = Timing::fast(state) ? nullptr : times;  // the fast loop marks no register
  const uint64_t last = Skiv_PlainDataRunTime<!Load>(state, at.start, count, marks);
  if (Load) {
    if (WriteBack) state->R[rn] = at.new_base;
    load_words(state, list, place, marks);
    SkivTimed_SetLsuCycles(state, last);
    return true;
  }
  gather_words(state, list, NoRegister, at.new_base, place);
  finish_store(state, list, marks, true, last);
  if (WriteBack) state->R[rn] = at.new_base;
  return true;
}

template <uint32_t Loop, bool Load, uint32_t Mode>
constexpr std::array<SkivPlainHandler *, 2> plain_block_write_backs() {
  return {{plain_block_transfer<SkivFixedTiming<Loop>, Load, Mode, false>,
           plain_block_transfer<SkivFixedTiming<Loop>, Load, Mode, true>}};
}

template <uint32_t Loop, bool Load>
constexpr std::array<std::array<SkivPlainHandler *, 2>, 4> plain_block_modes() {
  return {{plain_block_write_backs<Loop, Load, 0>(), plain_block_write_backs<Loop, Load, 1>(),
           plain_block_write_backs<Loop, Load, 2>(), plain_block_write_backs<Loop, Load, 3>()}};
}

template <uint32_t Loop>
constexpr SkivPlainBlockForms::value_type plain_block_loop() {
  return {{plain_block_modes<Loop, false>(), plain_block_modes<Loop, true>()}};
}

}  // namespace

bool SkivDecode_PlainBlockTransferTakes(uint32_t instruction) {
  const uint32_t list = qor::register_list(instruction), rn = qor::rn(instruction);
  // Left to the handler: an empty list, the S forms (the User bank, the status
  // restore), a PC load, a base in the list (its order with the write-back)
  // and the PC as base.
  return list && !(instruction & qor::StatusBit) && !(qor::loads(instruction) && (list & qor::PcListBit)) &&
         !(list & (1u << rn)) && rn != 15;
}

const SkivPlainBlockForms SkivDecode_PlainBlockTransfers = {{plain_block_loop<0>(), plain_block_loop<1>()}};
