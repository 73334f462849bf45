// Items: values (evaluated, read, written, expanded), registers and their
// banks, memory blocks, breakpoints and watchpoints, the scope of a context,
// and the lists an owner's items are asked for by.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "engine_codes.h"
#include "engine_core.h"
#include "images.h"
#include "memory_files.h"
#include "toolbox_results.h"

namespace engine_control {

using engine::Export;

namespace {

// Thread options that the engine applies when a thread is written.
constexpr unsigned long kAllVectors = 0xFFFFFFFF;
// The thread's catch options reach the target through this debugger variable: set_data reads it
// with evaluate, merges the asked bits and writes it back.
constexpr const char *kItemsVectorCatch = "$vector_catch";
// The states of an engine point: enabled, disabled, not created.
enum : unsigned long { PointEnabled = 0, PointDisabled = 1, PointNotCreated = 3 };

// Joins one or two register words into a 64-bit number, the low word first: {0x10, 0x2} with a
// count of 2 gives 0x200000010. The second word is not touched when the count is 1; the first is
// read whatever the count, so the array must hold at least one word. Wider registers go through
// the raw data path in read_register instead.
unsigned long long data_of(const uint32_t *words, uint32_t count) {
  return uint64_t(words[0]) | (count > 1 ? uint64_t(words[1]) << 32 : 0);
}

// Tells whether a character can end a name, which is how may_change_program tells the call "f(x)"
// from the grouping "(a + b)".
bool name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A condition whose evaluation may change the program: an assignment (a
// "=" that is no comparison), an increment or decrement, or a call (a name
// followed by "(").  It is never evaluated only to check it.
bool may_change_program(const std::string &condition) {
  // This is a scan of characters, not a parse, and a match anywhere is enough. A wrong "true"
  // costs little, since the callers then skip their early check. The blanks that stand in for
  // neighbours beyond either end keep the comparisons below in range.
  for (size_t i = 0; i < condition.size(); ++i) {
    const char c = condition[i], before = i > 0 ? condition[i - 1] : ' ';
    const char after = i + 1 < condition.size() ? condition[i + 1] : ' ';
    // Both characters of "==" must be let through: in "a == b" the first "=" has "=" after it and
    // the second has "=" before it. In "a = b" neither neighbour excuses it, and "x += 1" is
    // caught as well, since "+" is not among the characters that make a comparison.
    if (c == '=' && after != '=' && before != '=' && before != '!' && before != '<' && before != '>') return true;
    // The test wants two equal signs side by side, so "i++" and "--i" match while "a - -b" does
    // not.
    if ((c == '+' || c == '-') && after == c) return true;
    if (c == '(') {
      // Blanks between the name and the bracket are stepped over, so "f (x)" counts as a call like
      // "f(x)". In "a * (b)" the step back ends at "*", which is no name character, and the scan
      // goes on.
      size_t j = i;
      while (j > 0 && condition[j - 1] == ' ') --j;
      if (j > 0 && name_character(condition[j - 1])) return true;
    }
  }
  return false;
}

}  // namespace

// Refuses a condition only on proof: success is returned whenever the check cannot be made, which
// covers an empty condition, a running processor, a condition that may change the program, an
// unreadable PC, or a program standing in another procedure. Only an error from evaluating the
// condition inside the point's own procedure is passed back, and create_point then refuses the
// breakpoint.
Outcome EngineCore::check_condition_here(ProcessorRecord &processor, uint32_t address,
                                         const std::string &condition) {
  if (condition.empty() || processor.running || may_change_program(condition) ||
      !session_.toolbox().has(Export::Dbg_AddressToProcPos))
    return Outcome();
  uint32_t pc = 0;
  if (engine::read_pc(session_, processor.state, pc) != 0) return Outcome();
  Dbg_ProcPos here = {}, there = {};
  auto procedure_at = session_.toolbox().get<Export::Dbg_AddressToProcPos>();
  // Names alone do not settle it, since two tables may each hold a procedure of the same name; the
  // table has to match too. Both names are tested for null before strcmp reads them.
  if (procedure_at(processor.state, pc, &here) != 0 || procedure_at(processor.state, address, &there) != 0 ||
      !here.procedure_name || !there.procedure_name || here.table != there.table ||
      strcmp(here.procedure_name, there.procedure_name) != 0)
    return Outcome();
  Dbg_Environment env = {};
  if (engine::current_environment(session_, processor.state, env) != 0) return Outcome();
  engine::ValueFacts facts;
  int result = engine::evaluate(session_, processor.state, env, condition, facts);
  // A warning still produced a value, so it does not refuse the condition.
  return result != 0 && !debug_session::is_warning(result) ? toolbox_outcome(result) : Outcome();
}

// Evaluates the condition again where the program now stands, and writes to the console only if
// that gives an error. It must therefore be called while the processor is still at the hit. It
// changes neither the record nor the decision about the hit; the text merely tells the user how
// the hit is counted.
void EngineCore::report_unread_condition(ProcessorRecord &processor, const BreakRecord &record, uint32_t pc) {
  const std::string &condition = record.point.condition;
  if (condition.empty() || may_change_program(condition)) return;
  Dbg_Environment env = {};
  if (engine::current_environment(session_, processor.state, env) != 0) return;
  engine::ValueFacts facts;
  int result = engine::evaluate(session_, processor.state, env, condition, facts);
  if (result == 0 || debug_session::is_warning(result)) return;
  // The text needs 11 bytes: "0x", eight digits and the closing zero.
  char address[16];
  snprintf(address, sizeof address, "0x%08X", static_cast<unsigned>(pc));
  const std::string text = "The condition \"" + condition + "\" of the breakpoint at " + address +
                           " cannot be evaluated here (" + toolbox_outcome(result).text +
                           "): the hit counts as if it held.\n";
  console_.write(text.data(), text.size());
}

// ------------------------------------------------------------------ contexts and values

bool EngineCore::environment_of(CDBE_Context *context, ProcessorRecord *&processor, Dbg_Environment &env) {
  // The processor is handed back before an environment is looked for, so a caller that gets false
  // can still tell a missing processor (null) from one that has no environment now. create_point
  // picks its failure code that way.
  processor = processor_of_context(context);
  if (!processor) return false;
  if (CDBE_CallStackEntry *entry = dynamic_cast<CDBE_CallStackEntry *>(context)) {
    // A call stack entry is evaluated in its own frame, so that a local shows the value it has in
    // that caller and not in the innermost procedure. An entry without a recorded level, or with a
    // level beyond the frames held now, falls through to the current environment. The cast to
    // size_t also makes a negative level fail the range test.
    auto found = processor->entry_levels.find(entry);
    if (found != processor->entry_levels.end() && size_t(found->second) < processor->frames.size()) {
      env = processor->frames[size_t(found->second)].env;
      return true;
    }
  }
  // Contexts that are not a recorded stack entry, such as a thread, get the environment where the
  // processor stands.
  return engine::current_environment(session_, processor->state, env) == 0;
}

// Makes the client's object together with the record in values_ that lets it be read again later:
// the expression, its context and the bytes seen at this stop. read_value, write_value and
// expand_list find a value through that record and refuse one that has none. The object is handed
// to keep, so callers pass the returned pointer on and do not delete it.
CDBE_Value *EngineCore::make_value(const engine::ValueFacts &facts, CDBE_Context *context) {
  CDBE_Value *value = new CDBE_Value(facts.name.c_str());
  ValueRecord &record = values_[value];
  record.expression = facts.expression;
  record.context = context;
  record.facts = facts;
  record.stop = stops_;
  // Starting from its own bytes makes a new value show as unchanged until a later read finds
  // others.
  record.bytes_at_stop = facts.bytes;
  fill_value(*value, record);
  return keep(value);
}

// Copies the record to the client's object and leaves the record alone. The record must be brought
// up to date first, the bytes of the last stop included, because the changed mark is worked out
// here from the two.
void EngineCore::fill_value(CDBE_Value &value, ValueRecord &record) {
  const engine::ValueFacts &facts = record.facts;
  value.SetExprString(record.expression.c_str());
  value.SetContext(record.context);
  value.SetType(static_cast<tagVAR_TYPE>(facts.type));
  value.SetSize(static_cast<int>(facts.size));
  value.SetData(facts.data);
  value.SetAddress(facts.address_valid, facts.address);
  value.SetString(facts.text.c_str());
  value.SetTarget(facts.target_text.c_str());
  // These two calls undo what a failed read_value left behind, so a value that comes back into
  // scope loses its error mark.
  value.SetValid(true);
  value.SetErrorString(false);
  value.SetDereferenciable(facts.expandable);
  value.SetCharString(facts.char_string);
  value.SetElementNumber(facts.child_count);
  value.SetChildrenInvalidated(false);
  // The comparison is with the bytes of the previous stop and not of the previous read. A value
  // that went from 5 to 6 and back to 5 within one stop shows as unchanged again.
  value.SetChanged(facts.bytes != record.bytes_at_stop);
}

// Evaluates the value's expression afresh in its context and updates record and object. On failure
// the record keeps its last good facts and its stop number, so the next read that succeeds
// compares with what was last really seen.
Outcome EngineCore::read_value(CDBE_Value *value) {
  auto found = values_.find(value);
  if (found == values_.end()) return failure(engine::EngineFailure_WrongObject);
  ValueRecord &record = found->second;
  // The context belongs to others and may have been deleted since the value was made. It is
  // forgotten before environment_of could use the dead pointer.
  if (record.context && !CQuillet::IsLiveObject(record.context)) record.context = nullptr;
  ProcessorRecord *processor = nullptr;
  Dbg_Environment env = {};
  if (!environment_of(record.context, processor, env)) {
    value->SetValid(false);
    value->SetTarget(engine::engine_failure_text(engine::EngineFailure_NotConnected));
    return failure(engine::EngineFailure_NotConnected);
  }
  // A copy is needed because record.facts is overwritten below, while these bytes still serve as
  // the new baseline and for the test of the children.
  std::vector<uint8_t> before = record.facts.bytes;
  engine::ValueFacts facts;
  int result = engine::evaluate(session_, processor->state, env, record.expression, facts);
  if (result != 0 && !debug_session::is_warning(result)) {
    // A value that cannot be read now (out of scope) keeps its row: it says why.
    value->SetValid(false);
    value->SetErrorString(true);
    value->SetTarget(session_.error_text(result).c_str());
    return toolbox_outcome(result);
  }
  // The first good read after a new stop moves the baseline, and later reads in that stop leave
  // it. Say stop 3 showed 5 and stop 4 reads 7: the baseline becomes 5 and the value is marked
  // changed. A second read in stop 4 finds the stop numbers equal, keeps 5 as the baseline, and
  // the mark stays.
  if (record.stop != stops_) {
    record.stop = stops_;
    record.bytes_at_stop = before;
  }
  // This has to be worked out before record.facts takes the new facts, or it would compare them
  // with themselves.
  bool type_changed = facts.type != record.facts.type || facts.child_count != record.facts.child_count;
  // The name and the expression the value was made with are carried over, so a reread does not
  // rename its row, for instance that of a member made by expand_list.
  facts.name = record.facts.name;
  facts.expression = record.expression;
  record.facts = facts;
  fill_value(*value, record);
  // This must follow fill_value, which clears the flag. New bytes count as well as a new type,
  // since a pointer that moved has other children even though its type is the same.
  value->SetChildrenInvalidated(type_changed || facts.bytes != before);
  return Outcome();
}

// Writes what the client put in the object, then reads the value back.
Outcome EngineCore::write_value(CDBE_Value *value) {
  auto found = values_.find(value);
  if (found == values_.end()) return failure(engine::EngineFailure_WrongObject);
  ValueRecord &record = found->second;
  ProcessorRecord *processor = nullptr;
  Dbg_Environment env = {};
  if (!environment_of(record.context, processor, env)) return failure(engine::EngineFailure_NotConnected);
  int result;
  // Text and character arrays are written from the object's string; other types are written from
  // its 64-bit data.
  if (record.facts.type == engine::ValueType_Text ||
      (record.facts.type == engine::ValueType_Array && record.facts.char_string))
    result = engine::write_text(session_, processor->state, env, record.expression,
                                static_cast<const char *>(value->GetString()));
  else
    result = engine::write_value(session_, processor->state, env, record.expression, value->GetData());
  Outcome outcome = toolbox_outcome(result);
  // The read back runs even after a refused write, so the object drops the value that did not take
  // and shows what the target holds. Its own outcome is dropped: the caller is told how the write
  // went.
  read_value(value);
  return outcome;
}

// ------------------------------------------------------------------ registers

Outcome EngineCore::read_register(CDBE_Reg *reg) {
  // The whole bank is read whichever register was asked for, which is why get_data can read a bank
  // by passing its first register. The bank is found by its address in bank_objects, whose entries
  // run parallel to banks: index b means the same bank in both.
  CDBE_RegBank *bank = reg->GetBank();
  for (auto &processor : processors_) {
    for (size_t b = 0; b < processor->bank_objects.size(); ++b) {
      if (processor->bank_objects[b] != bank) continue;
      std::vector<engine::RegisterValue> values;
      Outcome outcome = toolbox_outcome(engine::read_bank(session_, processor->state, processor->banks[b], values));
      if (!outcome.ok()) return outcome;
      CDBE_Index index(0);
      for (size_t r = 0; r < values.size(); ++r) {
        // Values and registers are matched by position, so the bank object must list its registers
        // in the order of the engine's bank. The walk ends early if the object has fewer registers
        // than there are values.
        CDBE_Reg *item = bank->GetNextReg(index);
        if (!item) break;
        const engine::RegisterValue &value = values[r];
        // Two words fill the 64 bits that SetData takes. A register of four words goes over as 128
        // bits of raw data, and the cast is there because SetRawData takes a pointer that is not
        // const.
        if (value.word_count > 2) {
          item->SetRawData(RAW_REGISTER_Integer,
                           reinterpret_cast<unsigned char *>(const_cast<uint32_t *>(value.words)),
                           value.word_count * 32, 1);
        } else {
          item->SetData(data_of(value.words, value.word_count));
        }
        item->SetDescription(value.text.c_str());
        item->SetOptions(CDBE_Reg::kValid, CDBE_Reg::kValid);
      }
      return Outcome();
    }
  }
  return failure(engine::EngineFailure_WrongObject);
}

// Finds the register by its place in its bank, writes it, and rereads the bank. The outcome
// returned is that of the write.
Outcome EngineCore::write_register(CDBE_Reg *reg) {
  CDBE_RegBank *bank = reg->GetBank();
  for (auto &processor : processors_) {
    for (size_t b = 0; b < processor->bank_objects.size(); ++b) {
      if (processor->bank_objects[b] != bank) continue;
      CDBE_Index index(0);
      for (size_t r = 0; r < processor->banks[b].registers.size(); ++r) {
        // GetNextReg also moves the index on, so it has to be called once per turn to keep the
        // object in step with r.
        if (bank->GetNextReg(index) != reg) continue;
        // Starting from zeros makes the upper words zero when the object holds fewer bits than the
        // four words.
        uint32_t words[4] = {};
        if (reg->UsesRawData() && reg->GetRawData()) {
          // Bits are rounded up to whole bytes and capped at the 16 bytes of the array: 80 bits
          // copy 10 bytes, and 129 bits would still copy 16.
          size_t bytes = std::min<size_t>(sizeof words, (reg->GetRawDataBits() + 7) / 8);
          memcpy(words, reg->GetRawData(), bytes);
        } else {
          words[0] = uint32_t(reg->GetData());
          words[1] = uint32_t(reg->GetData() >> 32);
        }
        // The PC is compared before and after instead of testing which register was written, so a
        // write that moves it under whatever name is noticed. If it cannot be read on either side,
        // the thread is left as it is.
        uint32_t pc_before = 0, pc_after = 0;
        bool pc_known = engine::read_pc(session_, processor->state, pc_before) == 0;
        Outcome outcome = toolbox_outcome(engine::write_register(session_, processor->state, processor->banks[b],
                                                                 processor->banks[b].registers[r], words));
        // The bank is reread even when the write failed, so the objects show the target's contents
        // and not the refused number.
        read_register(reg);
        // A write that moved the PC moves the thread as a set PC does: its
        // position and call stack are those of the new PC.
        if (pc_known && engine::read_pc(session_, processor->state, pc_after) == 0 && pc_after != pc_before) {
          // Counting this as a new stop makes read_value take a new baseline, so values are marked
          // changed against what they showed before the PC moved.
          ++stops_;
          refresh_thread(*processor);
        }
        return outcome;
      }
    }
  }
  return failure(engine::EngineFailure_WrongObject);
}

// ------------------------------------------------------------------ memory

Outcome EngineCore::read_memory(CDBE_Memory *memory) {
  // A block whose thread is no longer alive, or that names none, is read through the first
  // processor.
  ProcessorRecord *processor =
      CQuillet::IsLiveObject(memory->GetThread()) ? processor_of_thread(memory->GetThread()) : first_processor();
  if (!processor) return failure(engine::EngineFailure_NotConnected);
  // The block must have a buffer before the engine fills it, so one is asked for when the client
  // gave a size alone. A size of zero needs none.
  if (memory->GetSize() && !memory->GetBuffer()) memory->AskForArea(memory->GetStart(), memory->GetSize());
  Outcome outcome = toolbox_outcome(engine::read_memory(session_, processor->state, uint32_t(memory->GetStart()),
                                                        memory->GetSize(), memory->GetBuffer()));
  // The count is all or nothing: after a failure it is zero, even if part of the block was read.
  memory->SetBytesTransferred(outcome.ok() ? memory->GetSize() : 0);
  return outcome;
}

// Either fills an area with one repeated value or writes the block's buffer, as the memory options
// say. The processor is picked as in read_memory.
Outcome EngineCore::write_memory(CDBE_Memory *memory) {
  ProcessorRecord *processor =
      CQuillet::IsLiveObject(memory->GetThread()) ? processor_of_thread(memory->GetThread()) : first_processor();
  if (!processor) return failure(engine::EngineFailure_NotConnected);
  int result;
  if (memory->GetMemOptions() & DBE_MEM_Fill) {
    // In a fill the size counts units and not bytes, so it is multiplied by the width: 16 units of
    // TRANSFER_Half fill 32 bytes. A transfer width that is neither byte nor half is taken as 4
    // bytes.
    uint32_t width = memory->GetTransferWidth() == TRANSFER_Byte   ? 1
                     : memory->GetTransferWidth() == TRANSFER_Half ? 2
                                                                   : 4;
    result = engine::fill_memory(session_, processor->state, uint32_t(memory->GetStart()), memory->GetSize() * width,
                                 memory->GetFillValue(), width);
  } else {
    // Unlike a read, a write cannot make up a missing buffer, as there would be no data to send. A
    // size of zero passes without one.
    if (!memory->GetBuffer() && memory->GetSize()) return failure(engine::EngineFailure_WrongObject);
    result = engine::write_memory(session_, processor->state, uint32_t(memory->GetStart()), memory->GetSize(),
                                  memory->GetBuffer());
  }
  Outcome outcome = toolbox_outcome(result);
  // The block's own size is reported, so after a fill this is the number of units, not that number
  // times the width.
  memory->SetBytesTransferred(outcome.ok() ? memory->GetSize() : 0);
  return outcome;
}

// ------------------------------------------------------------------ points

unsigned long EngineCore::point_state(const engine::BreakpointRecord &point) {
  // A point that is not set on the toolbox reports that first, whatever its enabled flag says.
  if (!point.set) return PointNotCreated;
  return point.enabled ? PointEnabled : PointDisabled;
}

// Sets a new point from the caller's description and hands back a separate object of the engine's
// own; the caller's object is read but not changed or kept. The object is made after the toolbox
// has accepted the point, so a refusal on the way leaves nothing to undo.
Outcome EngineCore::create_point(CQuillet *point, CQuillet *out) {
  CDBEC_List *list = dynamic_cast<CDBEC_List *>(out);
  CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(out);
  // The result must have somewhere to go. Testing this first avoids setting a point that could not
  // be handed back.
  if (!list && !single) return failure(engine::EngineFailure_WrongObject);
  if (CDBE_BreakPoint *asked = dynamic_cast<CDBE_BreakPoint *>(point)) {
    CDBE_Thread *thread = CQuillet::IsLiveObject(asked->GetThread()) ? asked->GetThread() : nullptr;
    ProcessorRecord *processor = thread ? processor_of_thread(thread) : first_processor();
    if (!processor) return failure(engine::EngineFailure_NotConnected);
    CDBE_Position *position = asked->GetPosition();
    uint32_t address = 0;
    if (!CQuillet::IsLiveObject(position) || !address_of_position(position, address))
      return failure(engine::EngineFailure_NoPosition);
    BreakRecord record;
    record.processor = processor;
    record.point.address = address;
    // A target count of zero means that none was given and is taken as 1, the first hit.
    record.point.count = static_cast<int32_t>(asked->GetTargetCount() ? asked->GetTargetCount() : 1);
    record.point.condition = static_cast<const char *>(asked->GetCondition());
    // Where the program stands in the point's procedure, a condition is
    // checked now: one that cannot be evaluated there is refused with why.
    Outcome checked = check_condition_here(*processor, address, record.point.condition);
    if (!checked.ok()) return checked;
    // Every state but disabled asks for an enabled point, so a description still marked as not
    // created is set enabled.
    record.point.enabled = asked->GetState() != PointDisabled;
    if (position->GetSourceLine() && position->GetFile() && CQuillet::IsLiveObject(position->GetFile())) {
      record.image = image_of_file(position->GetFile(), record.file);
      // The record numbers lines one higher than the position object does: 41 there is kept as 42
      // here.
      record.line = static_cast<int32_t>(position->GetSourceLine()->GetLineNumber()) + 1;
    }
    // A position without a source file may still lie in a known image, which is then found by its
    // address.
    if (!record.image) record.image = image_holding(address);
    if (CDBE_Function *function = dynamic_cast<CDBE_Function *>(position))
      record.function = static_cast<const char *>(function->GetName());
    // This has to come before the test for shared addresses, which walks the addresses the record
    // holds by then.
    spread_point(record);
    // No two points share an address: a point at any address of another
    // (its own or one it is spread over) is refused, the other kept whole.
    for (uint32_t at : engine::breakpoint_addresses(record.point))
      for (auto &entry : breakpoints_)
        if (entry.second.processor == processor && engine::breakpoint_at(entry.second.point, at))
          return failure(engine::EngineFailure_PointExists);
    Outcome outcome = toolbox_outcome(engine::set_breakpoint(session_, processor->state, record.point));
    if (!outcome.ok()) return outcome;
    CDBE_BreakPoint *made = new CDBE_BreakPoint;
    made->SetTargetCount(static_cast<unsigned long>(record.point.count));
    made->SetCurrentCount(0);
    made->SetCondition(record.point.condition.c_str());
    made->SetThread(processor->thread);
    made->SetState(record.point.enabled ? PointEnabled : PointDisabled);
    made->SetBreakSize(asked->GetBreakSize());
    made->SetName(static_cast<const char *>(asked->GetName()));
    // The new breakpoint gets a position of its own and owns it, so it does not depend on how long
    // the caller's position lives.
    CDBE_Position *placed = new CDBE_Position;
    place(*placed, *processor, address, &record.position_lines);
    made->SetPosition(placed, record.file.empty() ? 0 : 1);
    made->SetOwnsPosition(true);
    made->SetParentImage(record.image ? record.image->image : nullptr);
    // The record is moved into the map and must not be read after this line. The line objects that
    // place put in position_lines are held by pointer, so they stay where they are when the vector
    // moves.
    breakpoints_[made] = std::move(record);
    if (list) list->AddValue(keep(made));
    if (single) single->SetValue(keep(made));
    return Outcome();
  }
  if (CDBE_WatchPoint *asked = dynamic_cast<CDBE_WatchPoint *>(point)) {
    // Without a live context the watch falls back to its thread, so that a description naming just
    // a thread can still be evaluated.
    CDBE_Context *context = CQuillet::IsLiveObject(asked->GetContext()) ? asked->GetContext() : nullptr;
    if (!context && CQuillet::IsLiveObject(asked->GetThread())) context = asked->GetThread();
    ProcessorRecord *processor = nullptr;
    WatchRecord record;
    // The engine's record lies behind a pointer, so its address and the reference below stay good
    // when the watch record is moved into the map at the end.
    record.point = std::make_unique<engine::WatchpointRecord>();
    engine::WatchpointRecord &watch = *record.point;
    // A watched item is read to be set: not while the program runs.
    if (!environment_of(context, processor, watch.env))
      return failure(processor && processor->running ? engine::EngineFailure_Running
                                                     : engine::EngineFailure_NotConnected);
    record.processor = processor;
    watch.expression = static_cast<const char *>(asked->GetExpr1());
    watch.value = static_cast<const char *>(asked->GetExpr2());
    watch.count = static_cast<int32_t>(asked->GetTargetCount() ? asked->GetTargetCount() : 1);
    watch.condition = static_cast<const char *>(asked->GetCondition());
    watch.enabled = asked->GetState() != PointDisabled;
    // The item is evaluated before anything is set: its address and size decide the forced size,
    // the search for duplicates and the location reported to the client.
    engine::ValueFacts facts;
    Outcome outcome =
        toolbox_outcome(engine::evaluate(session_, processor->state, watch.env, watch.expression, facts));
    if (!outcome.ok()) return outcome;
    // A watch of a forced size watches that many bytes at the item's address.
    if (asked->GetForcedSize() && facts.address_valid &&
        !engine::address_watch_expression(facts.address, uint32_t(asked->GetForcedSize()), watch.expression))
      return failure(engine::EngineFailure_WrongObject);
    // One watchpoint watches one item, as one breakpoint holds one place: a
    // second on the same expression, or on the same bytes, is refused.
    const uint32_t size = asked->GetForcedSize() ? uint32_t(asked->GetForcedSize()) : facts.size;
    for (auto &entry : watchpoints_) {
      if (entry.second.processor != processor) continue;
      const CDBE_WatchPoint *other = entry.first;
      const uint32_t other_size =
          uint32_t(other->GetForcedSize() ? other->GetForcedSize() : other->GetNaturalSize());
      // Bytes count as the same when both start and size agree, so 4 bytes and 2 bytes at one
      // address are two different watches. An item without an address, such as one in a register,
      // is told apart by its expression alone. That expression is compared after a forced size has
      // rewritten it, the form in which the others are stored.
      const bool same_bytes = facts.address_valid && other->GetLocationFlags() == CDBE_WatchPoint::kMemoryLocation &&
                              other->GetMemoryAddress() == facts.address && other_size == size;
      if (same_bytes || entry.second.point->expression == watch.expression)
        return failure(engine::EngineFailure_PointExists);
    }
    // The condition and the value are checked where the watched item is
    // read: one that cannot be evaluated there is refused with why.
    for (const std::string *text : {&watch.condition, &watch.value}) {
      // A text that may change the program is accepted unchecked, because evaluating it here would
      // already have that effect.
      if (text->empty() || may_change_program(*text)) continue;
      engine::ValueFacts checked;
      int result = engine::evaluate(session_, processor->state, watch.env, *text, checked);
      if (result != 0 && !debug_session::is_warning(result)) return toolbox_outcome(result);
    }
    outcome = toolbox_outcome(engine::set_watchpoint(session_, processor->state, watch));
    if (!outcome.ok()) return outcome;
    CDBE_WatchPoint *made = new CDBE_WatchPoint;
    // The client gets back the expression it asked for, while the record keeps the one that was
    // set, which differs after a forced size.
    made->SetExpr1(static_cast<const char *>(asked->GetExpr1()));
    made->SetExpr2(static_cast<const char *>(asked->GetExpr2()));
    made->SetContext(context);
    made->SetThread(processor->thread);
    made->SetTargetCount(static_cast<unsigned long>(watch.count));
    made->SetCondition(watch.condition.c_str());
    made->SetState(watch.enabled ? PointEnabled : PointDisabled);
    made->SetGlobal(asked->IsGlobal());
    made->SetForcedSize(asked->GetForcedSize());
    // The item's own size is kept beside the forced one, since a later search for duplicates falls
    // back to it when no size was forced.
    made->SetNaturalSize(facts.size);
    made->SetLocationFlags(facts.address_valid ? CDBE_WatchPoint::kMemoryLocation
                                               : CDBE_WatchPoint::kRegisterLocation);
    made->SetMemoryAddress(facts.address);
    made->SetLocationInitialised(true);
    made->SetName(static_cast<const char *>(asked->GetName()));
    watchpoints_[made] = std::move(record);
    if (list) list->AddValue(keep(made));
    if (single) single->SetValue(keep(made));
    return Outcome();
  }
  return failure(engine::EngineFailure_WrongObject);
}

// Brings a point the engine already holds in line with its changed object. A point not found in
// the maps is refused, so a caller's own description has to go through create_point first.
Outcome EngineCore::update_point(CQuillet *point) {
  if (CDBE_BreakPoint *made = dynamic_cast<CDBE_BreakPoint *>(point)) {
    auto found = breakpoints_.find(made);
    if (found == breakpoints_.end() || !found->second.processor) return failure(engine::EngineFailure_WrongObject);
    BreakRecord &record = found->second;
    bool enabled = made->GetState() == PointEnabled;
    int32_t count = static_cast<int32_t>(made->GetTargetCount() ? made->GetTargetCount() : 1);
    std::string condition = static_cast<const char *>(made->GetCondition());
    if (count != record.point.count || condition != record.point.condition) {
      // A new count or condition is a new breakpoint on the toolbox, which
      // replaces the one there; when it cannot be set, the point stays as
      // it was and its object shows that again.
      engine::BreakpointRecord changed = record.point;
      // The changes are made on a copy, so record.point still describes the breakpoint as it was
      // if the toolbox refuses the new one.
      changed.count = count;
      changed.condition = condition;
      changed.enabled = enabled;
      Outcome outcome = toolbox_outcome(engine::set_breakpoint(session_, record.processor->state, changed));
      if (outcome.ok()) {
        // The copy already carried the asked enabled state, so no separate enable call is needed
        // on this path.
        record.point = changed;
        return outcome;
      }
      // The object is put back from the untouched record, its state included, or it would show
      // settings that are not in force.
      made->SetTargetCount(static_cast<unsigned long>(record.point.count));
      made->SetCondition(record.point.condition.c_str());
      made->SetState(point_state(record.point));
      return outcome;
    }
    // With count and condition unchanged there is at most a new state, which needs no replacement
    // on the toolbox.
    return toolbox_outcome(engine::enable_breakpoint(session_, record.processor->state, record.point, enabled));
  }
  if (CDBE_WatchPoint *made = dynamic_cast<CDBE_WatchPoint *>(point)) {
    auto found = watchpoints_.find(made);
    if (found == watchpoints_.end() || !found->second.processor) return failure(engine::EngineFailure_WrongObject);
    return toolbox_outcome(engine::enable_watchpoint(session_, found->second.processor->state, *found->second.point,
                                                     made->GetState() == PointEnabled));
  }
  return failure(engine::EngineFailure_WrongObject);
}

// ------------------------------------------------------------------ the methods

Outcome EngineCore::get_data(CQuillet *item) {
  // The item's dynamic type picks the way it is refreshed. Lists come first and succeed as a
  // whole, while a single item returns its own failure.
  if (!item) return failure(engine::EngineFailure_WrongObject);
  if (CDBEC_InList *list = dynamic_cast<CDBEC_InList *>(item)) {
    // Every value of the list is read; one that cannot be read says why itself.
    CDBE_Index index(0);
    while (CDBE_Param named = list->GetNextValue(index)) {
      // A list may still name objects that have since been deleted. They are skipped before a cast
      // could touch them.
      CQuillet *object = named.GetObject();
      if (!CQuillet::IsLiveObject(object)) continue;
      if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(object))
        read_value(value);
      else if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(object))
        read_register(reg);
    }
    return Outcome();
  }
  if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(item)) return read_value(value);
  if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(item)) return read_register(reg);
  if (CDBE_RegBank *bank = dynamic_cast<CDBE_RegBank *>(item)) {
    CDBE_Index index(0);
    // Reading one register reads its whole bank, so the first stands for the rest. A bank without
    // registers has nothing to read and succeeds.
    CDBE_Reg *first = bank->GetNextReg(index);
    return first ? read_register(first) : Outcome();
  }
  if (CDBE_Memory *memory = dynamic_cast<CDBE_Memory *>(item)) return read_memory(memory);
  if (CDBE_File *file = dynamic_cast<CDBE_File *>(item)) {
    // Files kept in loose_files_ are read by another route, so they are looked for before the
    // images.
    auto loose = loose_files_.find(file);
    if (loose != loose_files_.end()) return read_loose_file(file, loose->second);
    std::string name;
    ImageRecord *image = image_of_file(file, name);
    if (!image) return failure(engine::EngineFailure_WrongObject);
    engine::SourceFileFacts facts;
    facts.name = name;
    Outcome outcome =
        toolbox_outcome(engine::source_file_details(session_, image->processor->state, image->table, facts));
    // The size of a file object is its number of lines, not of bytes.
    if (outcome.ok()) file->SetSize(static_cast<unsigned long>(facts.line_count));
    return outcome;
  }
  if (CDBE_Function *function = dynamic_cast<CDBE_Function *>(item)) {
    for (auto &image : images_)
      if (std::find(image->symbols.begin(), image->symbols.end(), function) != image->symbols.end()) {
        // The lines of an earlier placing go once the function names the new ones.
        std::vector<std::unique_ptr<CDBE_Line>> old_lines;
        std::vector<std::unique_ptr<CDBE_Line>> &lines = image->function_lines[function];
        old_lines.swap(lines);
        place(*function, *image->processor, static_cast<uint32_t>(function->GetAddress()), &lines);
        return Outcome();
      }
    return failure(engine::EngineFailure_WrongObject);
  }
  if (CDBE_Thread *thread = dynamic_cast<CDBE_Thread *>(item)) {
    ProcessorRecord *processor = processor_of_thread(thread);
    if (!processor) return failure(engine::EngineFailure_WrongObject);
    refresh_thread(*processor);
    return Outcome();
  }
  // The call stack is refreshed through its thread, as refresh_thread brings the whole thread up
  // to date.
  if (CDBE_CallStack *stack = dynamic_cast<CDBE_CallStack *>(item)) return get_data(stack->GetThread());
  if (CDBE_VariableScope *scope = dynamic_cast<CDBE_VariableScope *>(item)) {
    ProcessorRecord *processor = processor_of_thread(scope->GetThread());
    if (!processor) return failure(engine::EngineFailure_WrongObject);
    // A scope that names a stack entry lists the variables of that frame; otherwise it lists those
    // where the thread stands.
    CDBE_Context *context =
        scope->GetCallStackEntry() ? static_cast<CDBE_Context *>(scope->GetCallStackEntry()) : processor->thread;
    CDBEC_List *locals = scope->GetValues(DBE_VARSCOPE_Locals);
    CDBEC_List *globals = scope->GetValues(DBE_VARSCOPE_Globals);
    // The scope is rebuilt on each request. GetNextValueOut takes the old values out of the lists,
    // and those the engine owns are deleted, or repeated requests would pile up values that nobody
    // lists.
    for (CDBEC_List *values : {locals, globals})
      while (CDBE_Param value = values->GetNextValueOut())
        if (owned(value.GetObject())) delete_one(value.GetObject());
    list_scope(*processor, context, *locals);
    // The globals: the data symbols of the processor's images.
    Dbg_Environment env;
    ProcessorRecord *unused = nullptr;
    if (environment_of(context, unused, env)) {
      for (auto &image : images_) {
        if (image->processor != processor) continue;
        CDBE_Index index(0);
        while (CDBE_Variable *variable = image->image->GetNextVariable(index)) {
          engine::ValueFacts facts;
          // A symbol that does not evaluate without error or warning is left out rather than
          // failing the scope. The values are made with the thread as their context, not the stack
          // entry, so a later reread does not hang on that frame.
          if (engine::evaluate(session_, processor->state, env, static_cast<const char *>(variable->GetName()),
                               facts) == 0)
            globals->AddValue(make_value(facts, processor->thread));
        }
      }
    }
    return Outcome();
  }
  if (CDBE_BreakPoint *point = dynamic_cast<CDBE_BreakPoint *>(item)) {
    auto found = breakpoints_.find(point);
    if (found == breakpoints_.end() || point->GetState() == PointNotCreated)
      return failure(engine::EngineFailure_WrongObject);
    int32_t current = 0;
    // A count that cannot be read now is no failure: the object keeps the last one it had.
    if (found->second.processor &&
        engine::breakpoint_count(session_, found->second.processor->state, found->second.point, current) == 0)
      point->SetCurrentCount(static_cast<unsigned long>(current));
    return Outcome();
  }
  if (CDBE_WatchPoint *watch = dynamic_cast<CDBE_WatchPoint *>(item))
    return watchpoints_.count(watch) ? Outcome() : failure(engine::EngineFailure_WrongObject);
  if (dynamic_cast<CDBE_Target *>(item) || dynamic_cast<CDBE_Processor *>(item) ||
      dynamic_cast<CDBE_LocalOptions *>(item) || dynamic_cast<CDBE_GlobalOptions *>(item) ||
      dynamic_cast<CDBE_Image *>(item) || dynamic_cast<CDBE_Environment *>(item) ||
      dynamic_cast<CDBE_MemBank *>(item))
    return Outcome();  // nothing of these changes while the program stops
  return failure(engine::EngineFailure_WrongObject);
}

// Writes the client's changes to the target, choosing by the item's dynamic type as get_data does.
// Points go to update_point and so must be ones the engine made.
Outcome EngineCore::set_data(CQuillet *item) {
  if (!item) return failure(engine::EngineFailure_WrongObject);
  if (CDBEC_InList *list = dynamic_cast<CDBEC_InList *>(item)) {
    Outcome outcome;
    CDBE_Index index(0);
    while (CDBE_Param named = list->GetNextValue(index)) {
      CQuillet *object = named.GetObject();
      if (!CQuillet::IsLiveObject(object)) continue;
      Outcome one = set_data(object);
      // One failure does not stop the list: the remaining items are still written, and the first
      // failure is the one reported.
      if (!one.ok() && outcome.ok()) outcome = one;
    }
    return outcome;
  }
  if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(item)) return write_value(value);
  if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(item)) return write_register(reg);
  if (CDBE_Memory *memory = dynamic_cast<CDBE_Memory *>(item)) return write_memory(memory);
  if (dynamic_cast<CDBE_BreakPoint *>(item) || dynamic_cast<CDBE_WatchPoint *>(item)) return update_point(item);
  if (CDBE_Thread *thread = dynamic_cast<CDBE_Thread *>(item)) {
    ProcessorRecord *processor = processor_of_thread(thread);
    if (!processor) return failure(engine::EngineFailure_WrongObject);
    // The vector catch is the one option of the thread the simulator has:
    // the bits of its mask take the thread's bits, the target keeps the
    // others.  While a run holds the software-interrupt vector (served in
    // a pause), the user's catch is the one the run keeps: the new one holds
    // for the rest of the run and after it.
    const unsigned long mask = thread->GetExceptionCatchMask() & kAllVectors;
    // An empty mask means that no catch bit was changed, so the target is left alone.
    if (mask == 0) return Outcome();
    const bool held_by_run = in_run_ && run_catch_.active;
    Dbg_Environment env = {};
    engine::current_environment(session_, processor->state, env);
    uint64_t vector = thread->GetExceptionCatchVector() & mask;
    // With a full mask no old bit survives, so the current vector need not be read. A partial mask
    // needs it, and a failed read ends the write here, since the other bits would be lost.
    if (mask != kAllVectors) {
      // During such a run the variable on the target is not the user's choice alone, so the bits
      // to keep come from what the run has stored for the user.
      uint64_t current = run_catch_.user;
      if (!held_by_run) {
        engine::ValueFacts facts;
        Outcome read = toolbox_outcome(engine::evaluate(session_, processor->state, env, kItemsVectorCatch, facts));
        if (!read.ok()) return read;
        current = facts.data;
      }
      // Bits outside the mask come from the current vector. With a current vector of 0x0F, a mask
      // of 0x03 and asked bits of 0x01, the kept part is 0x0C and the result 0x0D.
      vector |= (current & kAllVectors) & ~uint64_t(mask);
    }
    // From here on the vector is the one to write to the target during the run, which may differ
    // from the one the user asked for.
    if (held_by_run) vector = catch_written_in_run(vector);
    Outcome written =
        toolbox_outcome(engine::write_value(session_, processor->state, env, kItemsVectorCatch, vector));
    // The mask is cleared on success alone, so after a failed write the change is still pending
    // and the next set_data sends it again.
    if (written.ok()) thread->ClearExceptionCatchMask();
    return written;
  }
  if (CDBE_Target *target = dynamic_cast<CDBE_Target *>(item)) return write_aci_command(target);
  if (dynamic_cast<CDBE_LocalOptions *>(item) || dynamic_cast<CDBE_GlobalOptions *>(item)) return Outcome();
  return failure(engine::EngineFailure_WrongObject);
}

// Sends the target's command once per change: without a command, or with one already sent, it
// succeeds and does nothing.
Outcome EngineCore::write_aci_command(CDBE_Target *target) {
  if (!target->HasACICommand() || !target->IsACICommandChanged()) return Outcome();
  ProcessorRecord *processor = first_processor();
  if (!processor) return failure(engine::EngineFailure_NotConnected);
  // The toolbox takes the command as a quoted text.
  std::string text = static_cast<const char *>(target->GetACICommand());
  // A text already in quotes is passed as it is; load x becomes "load x". The length test matters
  // for a text that is one lone quote, which is both first and last character and would otherwise
  // pass as quoted.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') text = "\"" + text + "\"";
  Outcome outcome =
      toolbox_outcome(session_.toolbox().get<Export::Dbgcpp_SetACICommand>()(processor->state, text.c_str()));
  // The mark stays set after a failure, so a later set_data tries the command again.
  if (outcome.ok()) target->ClearACICommandChanged();
  return outcome;
}

// Turns a client's description into an object of the engine's: an expression becomes a value, a
// memory description a block already read, and a point is set by create_point. Nothing is placed
// in the result when the creation fails.
Outcome EngineCore::create_item(CQuillet *item, CQuillet *out) {
  if (CDBE_Expression *expression = dynamic_cast<CDBE_Expression *>(item)) {
    CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(out);
    if (!single) return failure(engine::EngineFailure_WrongObject);
    CDBE_Context *context = CQuillet::IsLiveObject(expression->GetContext()) ? expression->GetContext() : nullptr;
    ProcessorRecord *processor = nullptr;
    Dbg_Environment env = {};
    if (!environment_of(context, processor, env)) return failure(engine::EngineFailure_NotConnected);
    engine::ValueFacts facts;
    std::string text = static_cast<const char *>(expression->GetName());
    Outcome outcome = toolbox_outcome(engine::evaluate(session_, processor->state, env, text, facts));
    if (!outcome.ok()) return outcome;
    // The value remembers the thread when no live context was given, so that later rereads have a
    // context to start from.
    single->SetValue(make_value(facts, context ? context : processor->thread));
    return Outcome();
  }
  if (CDBE_Memory *asked = dynamic_cast<CDBE_Memory *>(item)) {
    CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(out);
    if (!single) return failure(engine::EngineFailure_WrongObject);
    // A new block is filled instead of the caller's. It is handed to keep once the read has
    // succeeded; until then it belongs to this method, which is why the failure path deletes it
    // directly.
    CDBE_Memory *made = new CDBE_Memory;
    made->SetThread(asked->GetThread());
    made->SetBank(asked->GetBank());
    made->AskForArea(asked->GetStart(), asked->GetSize());
    made->SetMemOptions(asked->GetMemOptions());
    Outcome outcome = read_memory(made);
    if (!outcome.ok()) {
      delete made;
      return outcome;
    }
    single->SetValue(keep(made));
    return Outcome();
  }
  if (dynamic_cast<CDBE_BreakPoint *>(item) || dynamic_cast<CDBE_WatchPoint *>(item)) return create_point(item, out);
  return failure(engine::EngineFailure_WrongObject);
}

// Changes an item in place where it exists already. The result object is used just for a point
// that has to be created; memory, values and registers are written straight from the object passed
// in.
Outcome EngineCore::modify_item(CQuillet *item, CQuillet *out) {
  if (dynamic_cast<CDBE_BreakPoint *>(item) || dynamic_cast<CDBE_WatchPoint *>(item)) {
    // The caller's own point is set as a new one of the engine's; an engine
    // point already made is changed in place.
    if (owned(item)) return update_point(item);
    return create_point(item, out);
  }
  if (CDBE_Memory *memory = dynamic_cast<CDBE_Memory *>(item)) return write_memory(memory);
  if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(item)) return write_value(value);
  if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(item)) return write_register(reg);
  return failure(engine::EngineFailure_WrongObject);
}

// Adds the variables visible in a context to the list. It reports no failure: without an
// environment or a list of variables, the client's list stays as it was.
void EngineCore::list_scope(ProcessorRecord &processor, CDBE_Context *context, CDBEC_List &list) {
  ProcessorRecord *unused = nullptr;
  Dbg_Environment env = {};
  if (!environment_of(context, unused, env)) return;
  std::vector<engine::VariableFacts> variables;
  if (engine::scope_variables(session_, processor.state, env, variables) != 0) return;
  for (const engine::VariableFacts &variable : variables) {
    engine::ValueFacts facts;
    // A variable that cannot be evaluated cleanly here is left out, and the others are still
    // listed.
    if (engine::evaluate(session_, processor.state, env, variable.name, facts) == 0)
      list.AddValue(make_value(facts, context));
  }
}

// Fills the client's list with what an item contains. Values get newly made children, while
// threads, banks, stacks, scopes and images add the objects they already hold.
Outcome EngineCore::expand_list(CQuillet *item, CQuillet *second) {
  CDBEC_List *list = dynamic_cast<CDBEC_List *>(second);
  if (!list || !item) return failure(engine::EngineFailure_WrongObject);
  if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(item)) {
    auto found = values_.find(value);
    if (found == values_.end()) return failure(engine::EngineFailure_WrongObject);
    ValueRecord &record = found->second;
    ProcessorRecord *processor = nullptr;
    Dbg_Environment env = {};
    if (!environment_of(record.context, processor, env)) return failure(engine::EngineFailure_NotConnected);
    int last = -1, first = -1;
    // The bounds come out with the last one first, while value_children takes the first one first.
    // Both start as -1 before they are asked for.
    value->GetExpansionBounds(last, first);
    std::vector<engine::ValueFacts> children;
    Outcome outcome = toolbox_outcome(
        engine::value_children(session_, processor->state, env, record.facts, first, last, children));
    if (!outcome.ok()) return outcome;
    for (const engine::ValueFacts &child : children) {
      // make_value adds to values_ while the parent's record is still in use here, so that
      // container must keep references valid when it grows.
      CDBE_Value *made = make_value(child, record.context);
      // A member names the value it was expanded from; that value may go
      // first, so its readers check that it lives.
      made->SetParent(value);
      list->AddValue(made);
    }
    return Outcome();
  }
  if (CDBE_Thread *thread = dynamic_cast<CDBE_Thread *>(item)) {
    ProcessorRecord *processor = processor_of_thread(thread);
    if (!processor) return failure(engine::EngineFailure_WrongObject);
    // The bank objects are added without reading them; expanding a bank is what reads its
    // registers.
    for (CDBE_RegBank *bank : processor->bank_objects) list->AddValue(bank);
    return Outcome();
  }
  if (CDBE_RegBank *bank = dynamic_cast<CDBE_RegBank *>(item)) {
    // The bank is read before it is listed, so its registers carry current values when the client
    // gets them.
    Outcome outcome = get_data(bank);
    if (!outcome.ok()) return outcome;
    CDBE_Index index(0);
    while (CDBE_Reg *reg = bank->GetNextReg(index)) list->AddValue(reg);
    return Outcome();
  }
  if (CDBE_CallStack *stack = dynamic_cast<CDBE_CallStack *>(item)) {
    CDBE_Index index(0);
    while (CDBE_CallStackEntry *entry = stack->GetNextStackEntry(index)) list->AddValue(entry);
    return Outcome();
  }
  if (CDBE_VariableScope *scope = dynamic_cast<CDBE_VariableScope *>(item)) {
    Outcome outcome = get_data(scope);
    if (!outcome.ok()) return outcome;
    // get_data has refilled both halves of the scope, but the index is made for the locals, so
    // those are what the client's list receives.
    CDBE_Index index = scope->CreateIndex(DBE_VARSCOPE_Locals);
    while (CDBE_Value *value = scope->GetNextValue(index)) list->AddValue(value);
    return Outcome();
  }
  if (CDBE_Image *image = dynamic_cast<CDBE_Image *>(item)) {
    CDBE_Index index(0);
    while (CDBE_LowLevel *symbol = image->GetNextLowLevel(index)) list->AddValue(symbol);
    return Outcome();
  }
  return failure(engine::EngineFailure_WrongObject);
}

// Answers which items belong to an owner. The order of the tests matters: threads and stack
// entries are contexts too, so they are tested before the general context, or a thread would give
// its variables instead of its call stack.
Outcome EngineCore::get_internal_list(CQuillet *owner, CQuillet *second) {
  CDBEC_List *list = dynamic_cast<CDBEC_List *>(second);
  if (!list) return failure(engine::EngineFailure_WrongObject);
  // No owner, the target, the connection and a processor all ask for the debugger's variables. A
  // processor gets its own; the others get those of the first one.
  if (!owner || dynamic_cast<CDBE_Target *>(owner) || owner == connection_ ||
      dynamic_cast<CDBE_Processor *>(owner)) {
    // The debugger's own variables, "$statistics" among them.
    ProcessorRecord *processor = dynamic_cast<CDBE_Processor *>(owner)
                                     ? processor_of(static_cast<CDBE_Processor *>(owner))
                                     : first_processor();
    if (!processor) return failure(engine::EngineFailure_NotConnected);
    std::vector<std::string> names;
    Outcome outcome = toolbox_outcome(engine::debugger_variables(session_, processor->state, names));
    if (!outcome.ok()) return outcome;
    Dbg_Environment env = {};
    engine::current_environment(session_, processor->state, env);
    for (const std::string &name : names) {
      engine::ValueFacts facts;
      // Names that do not evaluate cleanly are passed over, so one bad variable does not cost the
      // client the rest.
      if (engine::evaluate(session_, processor->state, env, name, facts) == 0)
        list->AddValue(make_value(facts, processor->thread));
    }
    return Outcome();
  }
  if (CDBE_Thread *thread = dynamic_cast<CDBE_Thread *>(owner)) {
    if (!processor_of_thread(thread)) return failure(engine::EngineFailure_WrongObject);
    // The list is filled from the stack as it stands; nothing here refreshes the thread first.
    return expand_list(thread->GetCallStack(), list);
  }
  if (CDBE_CallStackEntry *entry = dynamic_cast<CDBE_CallStackEntry *>(owner)) {
    ProcessorRecord *processor = processor_of_context(entry);
    if (!processor) return failure(engine::EngineFailure_WrongObject);
    list_scope(*processor, entry, *list);
    return Outcome();
  }
  if (CDBE_Context *context = dynamic_cast<CDBE_Context *>(owner)) {
    ProcessorRecord *processor = processor_of_context(context);
    if (!processor) return failure(engine::EngineFailure_WrongObject);
    list_scope(*processor, context, *list);
    return Outcome();
  }
  if (dynamic_cast<CDBE_Image *>(owner)) return expand_list(owner, list);
  return failure(engine::EngineFailure_WrongObject);
}

}  // namespace engine_control
