// Load and store multiple in the timed loop: the addressing by P and U, the
// transfer of the whole list in one run of words (paired on a 64-bit unit),
// moved straight between the registers and the page when the run is plain
// RAM, the User bank for the S forms, the PC load with its status restore,
// the early base write-back of STM and the base restore after an abort.
#include "timed_loop.h"

#include "core/hot_path.h"
#include "core/processor_state.h"
#include "isa/qor_fields.h"
#include "loop_tables.h"
#include "lsu_access.h"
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
      uint32_t i = 0;
      for (uint32_t rest = list; rest; rest &= rest - 1, ++i) {
        const uint32_t reg = lowest_register(rest);
        state->R[reg] = words[i];
        if (marks) SkivTimed_MarkLoadedData(state, reg, marks[i]);
      }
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
  if (!state->AbortFlag) {
    uint64_t latest = Skiv_LsuCycles(state);
    if (marks) {
      uint32_t i = 0;
      for (uint32_t rest = list; rest; rest &= rest - 1, ++i) {
        SkivTimed_MarkStored(state, lowest_register(rest), marks[i]);
        if (marks[i] > latest) latest = marks[i];
      }
    } else if (count && last > latest) {
      // The plain path's completions rise word by word: the last is the latest.
      latest = last;
    }
    SkivTimed_ClearStatusBit9(state);
    last = latest;
  }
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

void SkivTimed_BlockTransfer(SkivState *state, uint32_t instruction) {
  const uint32_t bytes = Skiv_RegisterListBytes(instruction);
  const uint32_t rn = qor::rn(instruction);
  SkivTimed_LoadUse(state, rn);
  const uint32_t base = state->R[rn];
  uint32_t start, moved;
  switch (qor::block_mode(instruction)) {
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
  const uint32_t write_back = qor::writes_back(instruction) ? 1u : 0u;
  const uint32_t new_base = write_back ? moved : base;
  if (qor::loads(instruction))
    load_multiple(state, instruction, start, new_base, write_back);
  else
    store_multiple(state, instruction, start, new_base, write_back);
}
