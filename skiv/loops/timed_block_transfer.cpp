// Load and store multiple in the timed loop: the addressing by P and U, the
// transfer of the whole list in one run of words (paired on a 64-bit unit),
// the User bank for the S forms, the PC load with its status restore, the
// early base write-back of STM and the base restore after an abort.
#include "timed_loop.h"

#include "core/processor_state.h"
#include "isa/qor_fields.h"
#include "loop_tables.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t { KindWordRead = 261, KindWordWrite = 277 };

// The listed registers in ascending order; answers how many.
uint32_t listed_registers(uint32_t instruction, uint32_t registers[16]) {
  uint32_t count = 0;
  for (uint32_t reg = 0; reg < 16; ++reg)
    if (instruction & (1u << reg)) registers[count++] = reg;
  return count;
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
    SkivTimed_LDM(state, instruction, start, new_base, write_back);
  else
    SkivTimed_STM(state, instruction, start, new_base, write_back);
}

void SkivTimed_RestoreBase(SkivState *state, uint32_t instruction, uint32_t new_base) {
  const uint32_t bytes = Skiv_RegisterListBytes(instruction);
  uint32_t value = new_base;
  if (qor::writes_back(instruction)) value = qor::up(instruction) ? new_base - bytes : new_base + bytes;
  state->R[qor::rn(instruction)] = value;
}

void SkivTimed_LDM(SkivState *state, uint32_t instruction, uint32_t start, uint32_t new_base, uint32_t write_back) {
  const uint32_t kept_pc = state->R[15];
  SkivTimed_AddCycles(state, start_cycles(state));
  SkivTimed_Synchronise(state);
  if (write_back) state->R[qor::rn(instruction)] = new_base;

  uint32_t registers[16], words[16];
  uint64_t times[16];
  const uint32_t count = listed_registers(instruction, registers);
  const bool loads_pc = (instruction & qor::PcListBit) != 0;
  UserBank bank(state, (instruction & qor::StatusBit) && !loads_pc);
  // An empty list moves no word.
  uint64_t last = count ? Skiv_LSURead(state, start, words, KindWordRead, count, times) : Skiv_LsuCycles(state);
  if (!state->AbortFlag) {
    for (uint32_t i = 0; i < count; ++i) {
      state->R[registers[i]] = words[i];
      SkivTimed_MarkLoadedData(state, registers[i], times[i]);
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
  const uint32_t pc = words[count - 1];
  state->R[15] = kept_pc;
  if (instruction & qor::StatusBit) {
    SkivTimed_WritePCRestoreCPSR(state, pc);
  } else {
    state->LiskState = pc & 1u;
    SkivTimed_WritePC(state, pc);
  }
}

void SkivTimed_STM(SkivState *state, uint32_t instruction, uint32_t start, uint32_t new_base, uint32_t write_back) {
  SkivTimed_AddCycles(state, start_cycles(state));
  SkivTimed_Synchronise(state);
  const bool user_bank = (instruction & qor::StatusBit) != 0;
  const uint32_t mode = state->Mode;
  UserBank bank(state, user_bank);

  uint32_t registers[16], words[16];
  uint64_t times[16];
  const uint32_t count = listed_registers(instruction, registers);
  const uint32_t rn = qor::rn(instruction);
  // A base that is listed but not first is stored as the new base when the
  // write-back comes early (in the S forms only where the User bank shares
  // the base register with the mode).
  bool early_base = state->EarlyStmWriteback == 1 && count > 0 && registers[0] != rn;
  if (early_base && user_bank)
    early_base = Skiv_BankSlot(state, mode, rn) == Skiv_BankSlot(state, SkivMode_User, rn);
  for (uint32_t i = 0; i < count; ++i)
    words[i] = (early_base && registers[i] == rn) ? new_base : state->R[registers[i]];

  uint64_t last = count ? Skiv_LSUWrite(state, start, words, KindWordWrite, count, times) : Skiv_LsuCycles(state);
  if (!state->AbortFlag) {
    uint64_t latest = Skiv_LsuCycles(state);
    for (uint32_t i = 0; i < count; ++i) {
      SkivTimed_MarkStored(state, registers[i], times[i]);
      if (times[i] > latest) latest = times[i];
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
