// The pass in the plain configuration, which most programs run in most of the
// time: the 32-bit instruction set, no checks due, no trace and no
// post-instruction hook, the fetch served by plain RAM (memsystem/plain_access.h)
// over a prefetch bus no wider than a word with an empty fetch buffer, both it
// and the memory bus at the core clock and nothing on the memory bus's
// callback list, and the predecoded instruction cache.  Each pass then does
// what the general pass (pass_loop.h) does, in the same order and with the
// same results, without testing again what cannot have changed since the last
// pass: an instruction whose handler is contained (see SkivDecodedInstruction)
// or that was skipped by its condition changes none of it, so the whole
// configuration is tested again only after any other instruction and after a
// yield point.  Between those the pass also keeps the code page it fetches
// from (no page-table walk per fetch), the decode cache's generation (an
// entry already compared with its word in it is used without the fetch
// reading the word again), the memory bus's count (written back only before
// something else may read it), the instruction count and when the write
// buffer is due.
#ifndef SKIV_LOOPS_PLAIN_PASS_H
#define SKIV_LOOPS_PLAIN_PASS_H

#include <stdint.h>

#include <type_traits>

#include "block_form.h"
#include "decode_cache.h"
#include "fetch.h"
#include "hot_path.h"
#include "isa/conditions.h"
#include "isa/data_processing.h"
#include "isa/qor_fields.h"
#include "isa/shifter.h"
#include "plain_access.h"
#include "run_control.h"
#include "skiv_state.h"
#include "timed_trace.h"

namespace skivpass {

// Whether the plain pass may run.  The cheap tests come first: a loop outside
// the configuration asks this at every pass while its fetch is plain.
template <class Policy>
SKIV_HOT_INLINE bool plain_pass_applies(const SkivState *state, SkivDecodeCache *cache) {
  if constexpr (Policy::RaisesEvents) {
    return false;
  } else {
    if (state->CheckLevel != SkivCheck_None || state->LiskState || state->BytecodeState || !cache) return false;
    if (Policy::Traces && (state->TraceHook || state->TraceOn)) return false;
    if (state->PostInstructionHook) return false;
    const CoreBus &prefetch = state->Buses.PrefetchBus;
    const CoreBus *memory = state->Memory.MemoryBus;
    // A word fetch over a wider bus takes the fetch buffer (Skiv_PlainFetchUnit).
    const uint32_t width = prefetch.width_code;
    if (MemAccess_Word < width && width <= MemAccess_DoubleWord) return false;
    if (state->FetchMask != 0 || state->FetchTag != 0xFFFFFFFFu || state->FetchLine != state->FetchBuffer)
      return false;
    return Skiv_PlainFetchApplies(state) && memory != &prefetch && !memory->callbacks &&
           (memory->clock_ratio | prefetch.clock_ratio) <= 1;
  }
}

// What the fetch of a pass leaves for others to read: the fetch record, the
// flat entry's last translation, the memory bus's count and the instruction
// count.  Only what may call out of the core, a data access (which translates
// through the flat entries and runs on the memory bus too) and the general
// pass read them, so the plain pass writes them only before those and when it
// stops; a contained instruction reads and writes none of them.
class PlainFetchKeeper {
 public:
  PlainFetchKeeper(SkivState *state, FetchRecord *record, CoreBus *memory_bus)
      : state_(state),
        record_(record),
        memory_bus_(memory_bus),
        memory_count_(CoreBus_Cycles(memory_bus)),
        instructions_(state->InstructionCount) {}
  // The instruction count with the fetched instruction: whether it reaches a
  // yield point.
  bool count_instruction() { return (++instructions_ & (Skiv_YieldInterval - 1)) == 0; }
  // The memory bus's count as the pass last left it.
  uint64_t memory_count() const { return memory_count_; }
  // A memory cycle of the pass: the memory bus's count, written to the bus later.
  void memory_at(uint64_t count) {
    memory_count_ = count;
    pending_ |= MemoryPending;
  }
  // After others ran (with everything kept before they ran): the memory bus,
  // which the host's yield callback may have changed, its count and the
  // instruction count read again.
  void learn_again(CoreBus *memory_bus) {
    memory_bus_ = memory_bus;
    memory_count_ = CoreBus_Cycles(memory_bus);
    instructions_ = state_->InstructionCount;
    pending_ &= ~(MemoryPending | CountPending);
  }
  // The fetch of a 32-bit-state instruction: its cache entry holds the
  // address (the key), the fetched word and the instruction, and stays as it
  // is until the next fetch; `done` is its memory cycle's completion.
  void fetched(const SkivFetchedWords *entry, uint64_t done) {
    entry_ = entry;
    done_ = done;
    memory_count_ = done;
    pending_ = FlatEntryPending | RecordPending | MemoryPending | CountPending;
  }
  // The instruction count as the pass last left it.
  uint64_t instructions() const { return instructions_; }
  CoreBus *memory_bus() const { return memory_bus_; }
  // What a run of the block form left in its locals: the last fetch (whose
  // flat entry is still to be written unless a served data access on a
  // shared entry wrote it later), the memory bus's count and the instruction
  // count, all still to be written.
  void fetched_in_block(const SkivFetchedWords *words, uint64_t done, uint64_t memory_count, uint64_t instructions,
                        bool entry_pending) {
    entry_ = words;
    done_ = done;
    memory_count_ = memory_count;
    instructions_ = instructions;
    pending_ = RecordPending | MemoryPending | CountPending | (entry_pending ? FlatEntryPending : 0u);
  }
  void keep_memory() {
    if (!(pending_ & MemoryPending)) return;
    pending_ &= ~MemoryPending;
    CoreBus_SetCycles(memory_bus_, memory_count_);
  }
  void keep_entry() {
    if (!(pending_ & FlatEntryPending)) return;
    pending_ &= ~FlatEntryPending;
    // Nothing that could change the process ID has run since the fetch.
    if (TLBEntry *entry = state_->FlatIEntry) entry->Physical = Skiv_PlainRemap(state_, entry_->key);
  }
  // A plain handler served the instruction (with the memory bus kept before
  // it ran): its data access left the memory bus's count on the bus and its
  // own translation in the data side's flat entry, which is the later one
  // where both sides share an entry.
  void served(bool shared_entry) {
    if (shared_entry) pending_ &= ~FlatEntryPending;
    memory_count_ = CoreBus_Cycles(memory_bus_);
  }
  void keep() {
    keep_memory();
    keep_entry();
    if (pending_ & CountPending) {
      pending_ &= ~CountPending;
      state_->InstructionCount = instructions_;
    }
    if (!(pending_ & RecordPending)) return;
    pending_ = 0;
    record_->instruction = entry_->instruction;
    record_->raw = entry_->raw;
    record_->address = entry_->key;
    record_->next_address = entry_->key;
    record_->cycles_low = uint32_t(done_);
    record_->cycles_high = uint32_t(done_ >> 32);
    record_->instruction_set = FetchSet_Qor;
    record_->size = 4;
  }

 private:
  enum : uint32_t { FlatEntryPending = 1, RecordPending = 2, MemoryPending = 4, CountPending = 8 };
  SkivState *state_;
  FetchRecord *record_;
  CoreBus *memory_bus_;
  uint64_t memory_count_;
  uint64_t instructions_;
  const SkivFetchedWords *entry_ = nullptr;
  uint64_t done_ = 0;
  uint32_t pending_ = 0;
};

// The 64 KB page of plain RAM the pass fetches from, kept from one fetch to
// the next: the instruction address of its first word and its words (the
// page's chunk, or the fill page).  A page that reaches into the peripheral
// window is not kept: every fetch there is tested against the window.  What
// the kept page depends on (the process ID, the page table's entry for the
// page, the peripheral window) changes only where the configuration is tested
// again, which forgets the page.
class PlainCodePage {
 public:
  void forget() { base_ = NoPage; }
  // The word at the instruction address, when its page is kept; false, with
  // nothing read, for a page that is not.
  SKIV_HOT_INLINE bool read(const FlatMemoryModel &memory, uint32_t process_id, uint32_t address, uint32_t *word) {
    if ((address & PageMask) != base_ && !learn(memory, process_id, address)) return false;
    *word = words_[(address & ~PageMask) >> 2];
    return true;
  }

 private:
  enum : uint32_t { PageMask = 0xFFFF0000u, NoPage = 1 };  // no page's first address has bit 0 set
  bool learn(const FlatMemoryModel &memory, uint32_t process_id, uint32_t address) {
    // The remap moves whole pages: its 32 MB boundary is a page boundary.
    const uint32_t first = Skiv_PlainRemapFor(process_id, address & PageMask), last = first + ~PageMask;
    if (last >= memory.PeripheralLow && first <= memory.PeripheralHigh) {
      base_ = NoPage;
      return false;
    }
    base_ = address & PageMask;
    words_ = memory.PageTable[first >> 16];
    return true;
  }
  uint32_t base_ = NoPage;
  const uint32_t *words_ = nullptr;
};

// Runs passes while the plain configuration holds.  False when it stopped at
// the start of a pass, which the general pass then runs; true when it stopped
// after executing an instruction that left the configuration, whose end of
// pass (the write buffer, the memory catch-up, the hook, the PC advance) the
// general pass then does.
// Whether a policy runs the block form (block_form.h) in the plain configuration.
template <class Policy, class = void>
struct RunsBlocks : std::false_type {};
template <class Policy>
struct RunsBlocks<Policy, std::void_t<decltype(Policy::Blocks)>> : std::bool_constant<Policy::Blocks> {};

template <class Policy>
SKIV_OWN_FRAME bool run_plain_passes(SkivState *state, FetchRecord *record, SkivDecodeCache *cache,
                                     SkivFetchHints *hints) {
  constexpr uint32_t loop = Policy::FastTiming ? 1u : 0u;
  FlatMemoryModel &memory = state->Memory;
  CoreBus *const prefetch = &state->Buses.PrefetchBus;
  PlainFetchKeeper kept(state, record, memory.MemoryBus);
  PlainCodePage code;
  // Whether the plain handlers may run, whether both sides share one flat
  // entry, the process ID and when the write buffer is due (never without
  // one); what they depend on changes only where the configuration is tested
  // again, which also forgets the code page.
  bool data_plain, shared_entry;
  uint32_t process_id;
  uint64_t buffer_due;
  // The decode cache's generation: an entry compared with the word at its
  // address in this generation is used without reading the word again.
  // Every entry compared in a generation lies in one 64 KB page of memory,
  // `checked_page` (MVA >> 16); an entry in another moves the generation
  // on.  Within the plain pass only a store of a plain handler writes memory,
  // which moves the generation on when it wrote to that page, and only where
  // the configuration is tested again may anything else have changed the
  // memory, the translation or the process ID: that moves it on too.
  enum : uint32_t { NoPage = 0x10000u };
  uint64_t generation;
  uint32_t checked_page;
  const auto next_generation = [&] {
    generation = ++cache->generation;
    checked_page = NoPage;
  };
  const auto learn = [&] {
    data_plain = Skiv_PlainDataApplies(state) && Skiv_PlainDataRunBuses(state);
    shared_entry = state->FlatIEntry && state->FlatIEntry == state->FlatDEntry;
    process_id = state->ProcessID;
    buffer_due = state->WriteBufferRun ? state->WriteBufferDue : ~uint64_t(0);
    code.forget();
    next_generation();
  };
  learn();
  // The core's count, where every pass starts, and R15, which the pass
  // keeps in step with the register and reads back only after what may have
  // written it: a branch, an instruction that is neither contained nor served
  // by its plain handler, and the host's yield callback.
  uint64_t now = CoreBus_Cycles(prefetch);
  uint32_t pc = state->R[15];

  // The block form: the blocks of the fast loop, none for the
  // per-instruction pass.
  SkivBlockCache *blocks = nullptr;
  if constexpr (RunsBlocks<Policy>::value) {
    if (!state->PerInstructionPass) blocks = Skiv_BlockCache(state);
  }
  // The block at the address, compared with memory in this generation (or
  // built from it); false where no block can start (a page the pass does not
  // keep, or an instruction a block cannot hold), which the pass then runs
  // alone.
  const auto block_at = [&](SkivBlock *block, uint32_t address) -> bool {
    const uint32_t page = Skiv_PlainRemapFor(process_id, address) >> 16;
    if (page != checked_page) {
      if (checked_page != NoPage) next_generation();
      checked_page = page;
    }
    if (block->start == address && block->count != 0) {
      uint32_t k = 0, word;
      while (k < block->count && code.read(memory, process_id, address + 4 * k, &word) &&
             word == block->op[k].words.raw)
        ++k;
      if (k == block->count) {
        block->checked = generation;
        return true;
      }
    }
    block->start = address;
    block->count = 0;
    block->next[0] = block->next[1] = nullptr;
    for (uint32_t k = 0; k < SkivBlock_MaxOps; ++k) {
      const uint32_t at = address + 4 * k;
      uint32_t word;
      // A block ends at the end of its code page.
      if ((k != 0 && (at & 0xFFFFu) == 0) || !code.read(memory, process_id, at, &word)) break;
      if (!Skiv_BlockDecode(at, word, &block->op[k])) break;
      block->op[k].index = uint8_t(k);
      block->count = k + 1;
      if (Skiv_BlockEnds(block->op[k])) break;
    }
    block->checked = generation;
    return block->count != 0;
  };
  enum BlockRun { BlocksStopped, BlocksLeft, BlocksGoOn };
  // Runs blocks back to back from the PC, each instruction as the pass below
  // runs it: BlocksStopped where the pass runs the next instruction alone (no
  // block there, or its yield point in the block), BlocksLeft after an
  // instruction that left the plain configuration, whose end of pass the
  // general pass does.
  const auto run_blocks = [&]() SKIV_HOT_LAMBDA -> BlockRun {
    SkivState *const st = state;
    CoreBus *const unit_bus = &st->Buses.LoadStoreBus;
    CoreBus *const memory_bus = kept.memory_bus();
    uint32_t *const r = st->R;
    r[15] = pc;
    uint32_t next = pc;  // R15 as the last block left it
    // What a path that calls out gets of the host locals, and hands back.
    struct Live {
      SkivBlockClocks clocks;
      SkivBlockFlags flags;
      uint64_t instructions;
      bool entry_written;  // a data access wrote the shared flat entry after the last fetch
      bool leave_block;    // a store may have written over code: the block ends
    };
    // The counts and the flags stay in host locals while blocks run; R15 is
    // written by a branch, at the end of a block and before anything that
    // reads it (its address + 8): the forms run in line read no PC operand.  Every fetch takes the later of the
    // core's and the memory bus's counts and leaves the memory bus one past it; the end of each pass leaves the
    // memory bus at or past the core, so after the first fetch the core starts each instruction at the memory bus's
    // count.  The first fetch finds the same if the memory bus is first
    // raised to the core.
    uint64_t core = now, mem = kept.memory_count(), unit = CoreBus_Cycles(unit_bus);
    if (mem < core) mem = core;
    uint64_t done = 0;                            // the last fetch's completion
    uint64_t instructions = kept.instructions();  // as at the start of the block
    SkivBlockFlags flags;
    Skiv_BlockFlagsIn(st, &flags);
    const SkivBlockOp *last = nullptr;      // the last operation fetched
    const SkivBlockOp *entry_op = nullptr;  // the operation whose data access wrote the shared flat entry
    const uint64_t due = buffer_due;
    const bool shared = shared_entry;
    uint64_t checked = generation;
    uint32_t page = checked_page;
    // Loads and stores run in line while the plain handlers would serve them
    // and the load/store unit runs at the core clock.
    const SkivBlockMemory data{memory.PageTable,      Skiv_FillPage(), memory.PeripheralLow,
                               memory.PeripheralHigh, process_id,      memory.MemBigEndian != 0,
                               st->FlatDEntry};
    // A generated instruction's immediate is set only outside the plain
    // configuration, and nothing in a block installs a block check.
    if (st->BrisaImmediate != 0) return BlocksStopped;
    void (*const block_check)(SkivState *, void *) = st->BlockCheck;
    const bool inline_data = data_plain && !st->AbortFlag && !st->BrisaChecks && unit_bus->clock_ratio <= 1;
    // The locals as they stand after the fetch of the operation.
    const auto held = [&](const SkivBlockOp *op) SKIV_HOT_LAMBDA {
      Live live;
      live.clocks = SkivBlockClocks{core, mem, unit};
      live.flags = flags;
      live.instructions = instructions + op->index + 1;
      live.entry_written = entry_op == op;
      live.leave_block = false;
      return live;
    };
    // The locals as they stand between blocks.
    const auto settled = [&]() SKIV_HOT_LAMBDA {
      Live live;
      live.clocks = SkivBlockClocks{core, mem, unit};
      live.flags = flags;
      live.instructions = instructions;
      live.entry_written = last && entry_op == last;
      live.leave_block = false;
      return live;
    };
    const auto take = [&](const SkivBlockOp *op, const Live &live) SKIV_HOT_LAMBDA {
      core = live.clocks.core;
      mem = live.clocks.memory;
      unit = live.clocks.unit;
      flags = live.flags;
      if (live.entry_written) entry_op = op;
    };
    // Everything kept in locals, handed to the instance and the pass below,
    // as the pass would have left it after the fetch of the last operation.
    const auto hand_back = [&](const Live &live, const SkivBlockOp *fetched) SKIV_HOT_LAMBDA {
      if (fetched)
        kept.fetched_in_block(&fetched->words, done, live.clocks.memory, live.instructions, !live.entry_written);
      CoreBus_SetCycles(prefetch, live.clocks.core);
      CoreBus_SetCycles(unit_bus, live.clocks.unit);
      Skiv_BlockFlagsOut(st, live.flags);
      now = live.clocks.core;
      pc = r[15];
    };
    // A load or store the in-line path leaves, or any other with a plain
    // handler: the plain handler, else the loop's handler, after which
    // everything is learnt again and the pass below ends this pass.
    const auto other_transfer = [&](const SkivBlockOp *op, Live *live) SKIV_COLD -> BlockRun {
      const uint32_t instruction = op->words.instruction;
      CoreBus_SetCycles(prefetch, live->clocks.core);
      CoreBus_SetCycles(unit_bus, live->clocks.unit);
      Skiv_BlockFlagsOut(st, live->flags);
      if (data_plain) {
        CoreBus_SetCycles(memory_bus, live->clocks.memory);
        if (op->plain(st, instruction)) {
          live->clocks =
              SkivBlockClocks{CoreBus_Cycles(prefetch), CoreBus_Cycles(memory_bus), CoreBus_Cycles(unit_bus)};
          Skiv_BlockFlagsIn(st, &live->flags);
          if (shared) live->entry_written = true;
          // A store to the checked page may have written over code.
          if (!isa::qor::loads(instruction) && st->PlainWritePage == checked_page) {
            next_generation();
            live->leave_block = true;
          }
          return BlocksGoOn;
        }
      }
      hand_back(*live, op);
      kept.keep();
      op->handler(st, instruction);
      if (!plain_pass_applies<Policy>(st, cache)) {
        hints->plain = hints->contained = false;
        return BlocksLeft;
      }
      learn();
      kept.learn_again(memory.MemoryBus);
      pc = st->R[15];
      now = CoreBus_Cycles(prefetch);
      if (buffer_due < now) {
        kept.keep();
        hints->plain = hints->contained = false;
        return BlocksLeft;
      }
      if (kept.memory_count() < now) kept.memory_at(now + 1);
      pc += 4;
      st->R[15] = pc;
      return BlocksStopped;
    };
    // A contained instruction not run in line: its handler, which touches
    // only registers, the flags and the core's count.
    const auto contained = [&](const SkivBlockOp *op, Live *live) SKIV_COLD {
      CoreBus_SetCycles(prefetch, live->clocks.core);
      Skiv_BlockFlagsOut(st, live->flags);
      op->handler(st, op->words.instruction);
      live->clocks.core = CoreBus_Cycles(prefetch);
      Skiv_BlockFlagsIn(st, &live->flags);
    };
    // The end of a pass that finds the write buffer due, and the check after
    // a block, when one is installed.
    const auto buffer_is_due = [&](const Live *live, const SkivBlockOp *op) SKIV_COLD {
      hand_back(*live, op);
      kept.keep();
      hints->plain = hints->contained = false;
    };
    const auto check_block = [&](const Live *live) SKIV_COLD {
      hand_back(*live, last);
      kept.keep();
      st->BlockCheck(st, st->BlockCheckContext);
    };

    SkivBlock *previous = nullptr;
    uint32_t via = 0;
    for (;;) {
      const uint32_t address = next - 8;
      // The block the last one chained to (one that ran, so not empty), else
      // the one in the slot, compared or built in this generation.
      SkivBlock *block = previous ? previous->next[via] : nullptr;
      if (!block || block->start != address || block->checked != checked) {
        block = Skiv_BlockSlot(blocks, address);
        if (block->start != address || block->checked != checked) {
          const bool found = block_at(block, address);
          checked = generation;
          page = checked_page;
          if (!found) break;
        }
        if (block->count == 0) break;
        if (previous) previous->next[via] = block;
      }
      // The pass alone runs an instruction that reaches a yield point.
      if ((instructions & (Skiv_YieldInterval - 1)) + block->count >= Skiv_YieldInterval) break;

      const SkivBlockOp *op = block->op, *end = block->op + block->count;
      entry_op = nullptr;
      via = 0;
      for (;; ++op) {
        // The fetch: one memory cycle, the core one cycle before its completion.
        core = mem;
        done = mem = core + 1;
        const uint32_t condition = op->condition;
        if (condition == isa::ConditionAL || isa::condition_passes(condition, flags.nzcv)) {
          switch (op->kind) {
#define SKIV_BLOCK_DATA_CASE(form, opcode)           \
  case form + opcode:                                \
    Skiv_BlockData<opcode, form>(st, r, op, &flags); \
    core += 1;                                       \
    goto pass_end;
// clang-format off
#define SKIV_BLOCK_DATA_FORM(form) \
  SKIV_BLOCK_DATA_CASE(form, 0) \
  SKIV_BLOCK_DATA_CASE(form, 1) \
  SKIV_BLOCK_DATA_CASE(form, 2) \
  SKIV_BLOCK_DATA_CASE(form, 3) \
  SKIV_BLOCK_DATA_CASE(form, 4) \
  SKIV_BLOCK_DATA_CASE(form, 5) \
  SKIV_BLOCK_DATA_CASE(form, 6) \
  SKIV_BLOCK_DATA_CASE(form, 7) \
  SKIV_BLOCK_DATA_CASE(form, 8) \
  SKIV_BLOCK_DATA_CASE(form, 9) \
  SKIV_BLOCK_DATA_CASE(form, 10) \
  SKIV_BLOCK_DATA_CASE(form, 11) \
  SKIV_BLOCK_DATA_CASE(form, 12) \
  SKIV_BLOCK_DATA_CASE(form, 13) \
  SKIV_BLOCK_DATA_CASE(form, 14) \
  SKIV_BLOCK_DATA_CASE(form, 15)
            // clang-format on
            SKIV_BLOCK_DATA_FORM(SkivBlockOp_DataImmediate)
            SKIV_BLOCK_DATA_FORM(SkivBlockOp_DataRegister)
            SKIV_BLOCK_DATA_FORM(SkivBlockOp_DataLSL)
            SKIV_BLOCK_DATA_FORM(SkivBlockOp_DataLSR)
            SKIV_BLOCK_DATA_FORM(SkivBlockOp_DataASR)
            SKIV_BLOCK_DATA_FORM(SkivBlockOp_DataShifted)
#undef SKIV_BLOCK_DATA_FORM
#undef SKIV_BLOCK_DATA_CASE
#define SKIV_BLOCK_TRANSFER_CASE(kind, mode, offset)                                                              \
  case Skiv_BlockTransferKind(kind, mode, offset): {                                                              \
    uint32_t written = ~0u;                                                                                       \
    SkivBlockClocks clocks{core, mem, unit};                                                                      \
    if (inline_data && Skiv_BlockTransfer<kind, mode, offset != 0>(st, r, op, &flags, data, &clocks, &written)) { \
      core = clocks.core;                                                                                         \
      mem = clocks.memory;                                                                                        \
      unit = clocks.unit;                                                                                         \
      if (shared) entry_op = op;                                                                                  \
      /* A store to the checked page may have written over code: the block ends. */                               \
      if ((kind & 1u) != 0 && written == page) {                                                                  \
        next_generation();                                                                                        \
        checked = generation;                                                                                     \
        page = checked_page;                                                                                      \
        end = op + 1;                                                                                             \
      }                                                                                                           \
      break;                                                                                                      \
    }                                                                                                             \
    goto other;                                                                                                   \
  }
#define SKIV_BLOCK_TRANSFER_KIND(kind) \
  SKIV_BLOCK_TRANSFER_CASE(kind, 0, 0) \
  SKIV_BLOCK_TRANSFER_CASE(kind, 0, 1) \
  SKIV_BLOCK_TRANSFER_CASE(kind, 1, 0) \
  SKIV_BLOCK_TRANSFER_CASE(kind, 1, 1) SKIV_BLOCK_TRANSFER_CASE(kind, 2, 0) SKIV_BLOCK_TRANSFER_CASE(kind, 2, 1)
            SKIV_BLOCK_TRANSFER_KIND(SkivBlockTransfer_LoadWord)
            SKIV_BLOCK_TRANSFER_KIND(SkivBlockTransfer_StoreWord)
            SKIV_BLOCK_TRANSFER_KIND(SkivBlockTransfer_LoadByte)
            SKIV_BLOCK_TRANSFER_KIND(SkivBlockTransfer_StoreByte)
#undef SKIV_BLOCK_TRANSFER_KIND
#undef SKIV_BLOCK_TRANSFER_CASE
            case SkivBlockOp_Branch: {
              // B and BL as SkivDecode_FastBranch, in the 32-bit state.
              const uint32_t target = op->words.key + 8 + op->operand;
              if (op->link) r[14] = op->words.key + 4;
              uint64_t cycles = 4;
              if ((!op->forward || condition == isa::ConditionAL) && st->BranchPrediction) {
                const uint64_t since = core - st->LastBranchTime;
                const bool bit2 = (st->LastBranchTarget & 4u) != 0;
                switch (since) {
                  case 0: cycles = bit2 ? 2 : 4; break;
                  case 1: cycles = bit2 ? 4 : 1; break;
                  case 2: cycles = bit2 ? 1 : 4; break;
                  case 3: cycles = bit2 ? 4 : op->link; break;
                  default: cycles = op->link; break;
                }
              }
              core += cycles;
              next = (target & ~3u) + 4;
              r[15] = next;
              st->LastBranchTarget = target;
              st->LastBranchTime = core;
              via = 1;
              break;
            }
            case SkivBlockOp_Multiply: core += Skiv_BlockMultiply<false>(r, op, &flags); break;
            case SkivBlockOp_MultiplyAdd: core += Skiv_BlockMultiply<true>(r, op, &flags); break;
            case SkivBlockOp_Contained: {
              r[15] = op->words.key + 8;
              Live live = held(op);
              contained(op, &live);
              take(op, live);
              break;
            }
            case SkivBlockOp_Plain:
            other : {
              r[15] = op->words.key + 8;
              Live live = held(op);
              const BlockRun run = other_transfer(op, &live);
              if (run != BlocksGoOn) return run;
              take(op, live);
              if (live.leave_block) {
                end = op + 1;
                checked = generation;
                page = checked_page;
              }
              break;
            }
            default: SKIV_UNREACHABLE();
          }
        } else {
          // A skipped instruction only takes its cycles.
          const uint32_t kind = op->words.instruction & 0x0F000000u;
          if (kind == 0x0A000000u) {
            if (!op->forward) {
              // A backward branch was predicted taken: the fetch restarts after it.
              core += 4;
              st->LastBranchTime = core;
              st->LastBranchTarget = op->words.key + 4;
            } else {
              const uint64_t since = core - st->LastBranchTime;
              const bool bit2 = (st->LastBranchTarget & 4u) != 0;
              if (bit2 ? (since == 0 || since == 1 || since == 3) : (since == 0 || since == 2)) core += 1;
            }
          } else if (kind != 0x0B000000u) {
            core += 1;
            goto pass_end;
          }
        }
        // The end of the pass (an instruction of one cycle leaves the memory
        // bus at the core's count).
        if (mem < core) mem = core + 1;
      pass_end:
        if (due < core) {
          // R15 as the pass leaves it before its advance.
          if (!via) r[15] = op->words.key + 8;
          const Live live = held(op);
          buffer_is_due(&live, op);
          return BlocksLeft;
        }
        if (op + 1 == end) break;
      }
      next = via ? next + 4 : op->words.key + 12;
      r[15] = next;
      last = op;
      instructions += op->index + 1;
      if (block_check) {
        const Live live = settled();
        check_block(&live);
      }
      previous = block;
    }
    hand_back(settled(), last);
    return BlocksStopped;
  };

  for (;;) {
    if constexpr (RunsBlocks<Policy>::value) {
      if (blocks && run_blocks() == BlocksLeft) return true;
    }
    // The fetch: the word read from its page, then one memory cycle for the
    // prefetch bus, which (as the core's count) ends one cycle before its
    // completion, where every instruction starts.  The word is not read
    // again for an entry compared in this generation: it was fetched from
    // plain RAM (a fetch from the peripheral window leaves the pass) and has
    // not changed since.
    const uint32_t address = pc - 8;
    SkivDecodedInstruction *entry = Skiv_DecodeEntry(cache, address, false);
    if (entry->words.key != address || entry->checked != generation) {
      const uint32_t page = Skiv_PlainRemapFor(process_id, address) >> 16;
      if (page != checked_page) {
        if (checked_page != NoPage) next_generation();
        checked_page = page;
      }
      uint32_t raw;
      if (!code.read(memory, process_id, address, &raw)) {
        const uint32_t mva = Skiv_PlainRemapFor(process_id, address);
        if (Skiv_InPeripheralWindow(memory, mva)) {
          kept.keep();
          return false;
        }
        raw = FlatMemory_WordAt(memory, mva);
      }
      // The predecoded instruction (a 32-bit-state entry is always kept).
      if (entry->words.key != address || entry->words.raw != raw) {
        uint32_t made;
        bool made_contained;
        Skiv_DecodeInto(state, entry, address, raw, loop, &made, &made_contained);
      }
      entry->checked = generation;
    }
    const uint64_t memory_count = kept.memory_count();
    const uint64_t done = (memory_count >= now ? memory_count : now) + 1;
    CoreBus_SetCycles(prefetch, done - 1);

    const uint32_t instruction = entry->words.instruction;
    const bool contained = entry->contained != 0;
    SkivInstructionHandler *const handler = entry->handler[loop];
    SkivPlainHandler *const plain = entry->plain[loop];
    kept.fetched(&entry->words, done);

    // The host's yield callback may change anything.  It may also turn the
    // trace on, which then starts with this instruction, as in the general
    // pass: executed when its condition passes (an instruction of the
    // unconditional space, in the 32-bit state the word fetched, counts as
    // executed), and nothing else runs between the trace and the instruction.
    const bool yields = kept.count_instruction();
    if (yields) {
      kept.keep();
      Skiv_YieldPoint(state);
      if (Policy::Traces && (state->TraceHook || state->TraceOn)) {
        const uint32_t condition = isa::qor::condition(instruction);
        const bool executed = condition == isa::ConditionAL || condition == isa::ConditionNV ||
                              isa::condition_passes(condition, isa::nzcv(state->N, state->Z, state->C, state->V));
        SkivTimed_Trace(state, record, executed ? 1u : 0u);
      }
    }

    bool left_alone;  // whether the instruction changed nothing the configuration depends on
    const uint32_t condition = isa::qor::condition(instruction);
    if (condition == isa::ConditionAL ||
        (condition != isa::ConditionNV &&
         isa::condition_passes(condition, isa::nzcv(state->N, state->Z, state->C, state->V)))) {
      if (contained) {
        handler(state, instruction);
        left_alone = true;
        // B and BL are the contained handlers that write the PC.
        if (isa::qor::group(instruction) >= 0xA) pc = state->R[15];
      } else {
        bool served = false;
        if (plain && data_plain && !yields) {
          kept.keep_memory();
          served = plain(state, instruction);
          if (served) {
            kept.served(shared_entry);
            // A store to the checked page may have written over code.
            if (!isa::qor::loads(instruction) && state->PlainWritePage == checked_page) next_generation();
          }
        }
        if (!served) {
          kept.keep();
          handler(state, instruction);
        }
        left_alone = served;
      }
    } else if (condition == isa::ConditionNV) {
      kept.keep();
      Policy::Unconditional(state, instruction);
      left_alone = false;
    } else {
      // A skipped instruction only takes its cycles.
      Policy::Skipped(state, instruction);
      left_alone = true;
    }

    if (yields || !left_alone) {
      if (!plain_pass_applies<Policy>(state, cache)) {
        kept.keep();
        hints->plain = hints->contained = false;
        return true;
      }
      learn();
      // Everything was kept before the instruction or the yield ran.
      kept.learn_again(memory.MemoryBus);
      pc = state->R[15];
    }
    // The end of the pass: the write buffer when it is due, the memory bus
    // caught up with the core (the flat memory answers an idle cycle for the
    // prefetch bus at once: one puts the bus one cycle past the core), and
    // the PC advance.
    now = CoreBus_Cycles(prefetch);
    if (buffer_due < now) {
      kept.keep();
      hints->plain = hints->contained = false;
      return true;
    }
    if (kept.memory_count() < now) kept.memory_at(now + 1);
    pc += 4;
    state->R[15] = pc;
  }
}

}  // namespace skivpass

#endif
