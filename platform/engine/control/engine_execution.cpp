// Execution: the run requests of a thread, the run on the engine thread
// between its ExecutionStarted and ExecutionStopped events with the stop's
// cause records, the stop request, polling, setting the pc, and the
// positions of threads and stack entries.
#include <stdio.h>

#include <algorithm>

#include "engine_codes.h"
#include "engine_core.h"
#include "engine_methods.h"
#include "execution.h"
#include "memory_files.h"
#include "toolbox_results.h"

namespace engine_control {

using engine::Export;

namespace {

bool instruction_steps(const CDBE_Thread &thread) { return thread.GetStepMode() == DBE_STEP_Disassembly; }

// The toolbox's vector catch and its software-interrupt bit.
constexpr const char *kVectorCatch = "$vector_catch";
constexpr uint32_t kSoftwareInterruptBit = 2;
constexpr uint64_t kNeverSet = 0xFFFFFFFFull;
// The program's exit call: the semihosting software interrupt with r0 =
// 0x18 (report an exception) and r1 = 0x20026 (the application exited).
// Its number in each instruction state is the thread's, else the usual one.
constexpr uint64_t kReportException = 0x18;
constexpr uint64_t kApplicationExit = 0x20026;
constexpr uint32_t kUsualQorSemihostingSwi = 0x123456;
constexpr uint32_t kUsualLiskSemihostingSwi = 0xAB;
// The saved status word's bit of the Lisk state.
constexpr uint64_t kLiskStateBit = 1u << 5;

// The software-interrupt instruction of an instruction state: its size in
// bytes, the bits that mark it (under `mask`) and the bits of its number.
struct SoftwareInterruptForm {
  uint32_t size;
  uint32_t mask;
  uint32_t marks;
  uint32_t number;
};
// Qor: bits 27..24 all set, the number in bits 23..0.
constexpr SoftwareInterruptForm kQorSoftwareInterrupt = {4, 0x0F000000u, 0x0F000000u, 0x00FFFFFFu};
// Lisk: 0xDF in the high byte, the number in the low byte.
constexpr SoftwareInterruptForm kLiskSoftwareInterrupt = {2, 0xFF00u, 0xDF00u, 0x00FFu};

// An instruction of `size` bytes from the bytes as memory holds them, in
// the target's byte order.
uint32_t instruction_of(const uint8_t *bytes, uint32_t size, bool big_endian) {
  uint32_t instruction = 0;
  for (uint32_t i = 0; i < size; ++i) instruction |= uint32_t(bytes[i]) << (8 * (big_endian ? size - 1 - i : i));
  return instruction;
}

bool register_value(const engine::Session &session, DbgProcessorState *state, const Dbg_Environment &env,
                    const char *name, uint64_t &value) {
  engine::ValueFacts facts;
  if (engine::evaluate(session, state, env, name, facts) != 0) return false;
  value = facts.data & 0xFFFFFFFFull;
  return true;
}

}  // namespace

// A target without semihosting (the simulator) takes the exit call as a
// software interrupt and parks at its vector, so that a run would never
// end: the run catches that vector whether or not the user does.  Answers
// whether the user's catch has the vector; when the run adds it, `added`
// is set and `restore` is the catch to put back after the run.  A catch
// of all ones is the toolbox's mark of one never set: nothing is caught.
bool EngineCore::catch_software_interrupt(ProcessorRecord &processor, bool &added, uint64_t &restore) {
  added = false;
  Dbg_Environment env = {};
  engine::current_environment(session_, processor.state, env);
  engine::ValueFacts current;
  if (engine::evaluate(session_, processor.state, env, kVectorCatch, current) != 0) return true;
  const uint64_t caught = (current.data & kNeverSet) == kNeverSet ? 0 : current.data;
  const uint64_t bit = 1ull << kSoftwareInterruptBit;
  if (caught & bit) return true;
  added = engine::write_value(session_, processor.state, env, kVectorCatch, caught | bit) == 0;
  restore = caught;
  return false;
}

void EngineCore::release_software_interrupt(ProcessorRecord &processor, uint64_t restore) {
  Dbg_Environment env = {};
  engine::current_environment(session_, processor.state, env);
  engine::write_value(session_, processor.state, env, kVectorCatch, restore);
}

// At a stop at the software-interrupt vector: whether the interrupt taken
// was the program's exit call.  The processor has entered the supervisor
// mode, whose r14 holds the address after the interrupt instruction and
// whose saved status word tells the state the instruction ran in.
bool EngineCore::exit_called(ProcessorRecord &processor) {
  Dbg_Environment env = {};
  if (engine::current_environment(session_, processor.state, env) != 0) return false;
  uint64_t r0 = 0, r1 = 0, r14 = 0, saved_status = 0;
  if (!register_value(session_, processor.state, env, "r0", r0) ||
      !register_value(session_, processor.state, env, "r1", r1) ||
      !register_value(session_, processor.state, env, "r14", r14))
    return false;
  if (r0 != kReportException || r1 != kApplicationExit) return false;
  // Without a saved status word to read, the interrupt is taken as the Qor state's.
  const bool lisk =
      register_value(session_, processor.state, env, "spsr", saved_status) && (saved_status & kLiskStateBit) != 0;
  const SoftwareInterruptForm &form = lisk ? kLiskSoftwareInterrupt : kQorSoftwareInterrupt;
  if (r14 < form.size) return false;
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (engine::read_memory(session_, processor.state, static_cast<uint32_t>(r14 - form.size), form.size, bytes) != 0)
    return false;
  const bool big_endian = processor.memory && processor.memory->IsBigEndian();
  const uint32_t instruction = instruction_of(bytes, form.size, big_endian);
  const unsigned long asked =
      lisk ? processor.thread->GetSemiHostingLiskSWI() : processor.thread->GetSemiHostingQorSWI();
  const uint32_t number = asked  ? static_cast<uint32_t>(asked)
                          : lisk ? kUsualLiskSemihostingSwi
                                 : kUsualQorSemihostingSwi;
  return (instruction & form.mask) == form.marks && (instruction & form.number) == number;
}

Outcome EngineCore::execute(long id, CQuillet *argument) {
  ProcessorRecord *processor = nullptr;
  engine::RunKind kind = engine::RunKind::go;
  bool instruction = false;
  bool run_to = false;
  uint32_t address = 0;
  Outcome checked = run_on_engine([&]() -> Outcome {
    CDBE_Thread *thread = nullptr;
    if (id == DBE_METHOD_RunTo) {
      CDBEC_RunToRequest *request = dynamic_cast<CDBEC_RunToRequest *>(argument);
      if (!request) return failure(engine::EngineFailure_WrongObject);
      thread = request->GetThread();
      if (!CQuillet::IsLiveObject(thread) || !CQuillet::IsLiveObject(request->GetPosition()) ||
          !address_of_position(request->GetPosition(), address))
        return failure(engine::EngineFailure_NoPosition);
      run_to = true;
    } else {
      thread = dynamic_cast<CDBE_Thread *>(argument);
      if (!thread) return failure(engine::EngineFailure_WrongObject);
      kind = id == DBE_METHOD_StepIn    ? engine::RunKind::step_into
             : id == DBE_METHOD_Step    ? engine::RunKind::step_over
             : id == DBE_METHOD_StepOut ? engine::RunKind::step_out
                                        : engine::RunKind::go;
      instruction = instruction_steps(*thread);
    }
    processor = processor_of_thread(thread);
    if (!processor) return failure(engine::EngineFailure_WrongObject);
    if (processor->running) return failure(engine::EngineFailure_Running);
    // A processor the toolbox would not start is refused here, with the
    // toolbox's reason, rather than by a run that raises its events for
    // nothing: the caller learns it from the answer.
    if (int refused = engine::can_execute(session_, processor->state)) return toolbox_outcome(refused);
    processor->running = true;
    // A stop asked for from here on is this run's.
    stop_asked_.store(false);
    user_stop_.store(false);
    pause_asked_.store(false);
    ++runs_;
    return Outcome();
  });
  if (!checked.ok()) return checked;
  thread_.post([this, processor, kind, instruction, run_to, address] {
    run(*processor, kind, instruction, run_to, address);
  });
  return Outcome();
}

void EngineCore::run(ProcessorRecord &processor, engine::RunKind kind, bool instruction, bool run_to,
                     uint32_t address) {
  free_causes();
  for (auto &watch : watchpoints_) watch.second.point->hit = false;
  CDBE_Thread *thread = processor.thread;
  thread->SetRunning(true);
  CDBEC_EventList *started = new CDBEC_EventList;
  started->SetOriginator(thread);
  started->AddValue(thread);
  raise(EngineEvent::execution_started, nullptr, started);

  engine::StopFacts stop;
  in_run_ = true;
  bool added = false;
  uint64_t restore = 0;
  const bool user_catches = catch_software_interrupt(processor, added, restore);
  bool ended = false;
  // Set before the first look at the callers' jobs: a caller either finds
  // it set and asks for a pause, or its job is served by that look.
  pausable_run_.store(run_to || kind == engine::RunKind::go);
  for (;;) {
    serve_callers_in_run();
    if (run_to)
      engine::run_to_address(session_, processor.state, address, stop, &stop_asked_);
    else
      engine::run_program(session_, processor.state, kind, instruction, stop, &stop_asked_);
    if (paused_for_callers(stop)) continue;
    uint32_t vector = 0;
    // A vector the user catches stops the run as the user asked.
    if (!stop.ran() || !engine::exception_vector(stop.program_state, vector) || vector != kSoftwareInterruptBit ||
        user_catches)
      break;
    ended = exit_called(processor);
    // Another software interrupt goes on into its handler as if nothing had
    // stopped it (a step stops there); a stop asked for meanwhile ends the
    // next run before the target moves.
    if (ended || kind != engine::RunKind::go) break;
  }
  pausable_run_.store(false);
  if (added) release_software_interrupt(processor, restore);
  thread->SetTerminated(ended);

  console_.flush();
  in_run_ = false;
  ++stops_;
  refresh_thread(processor);
  CDBEC_Exec *stopped = stop_event(processor, stop, ended);
  CDBE_Error *error = nullptr;
  if (!stop.ran() || (stop.result != 0 && !debug_session::is_warning(stop.result)))
    error = stop.result != 0 ? make_error(toolbox_outcome(stop.result)) : nullptr;
  thread->SetRunning(false);
  processor.running = false;
  --runs_;
  raise(EngineEvent::execution_stopped, error, stopped);
}

CDBEC_Exec *EngineCore::stop_event(ProcessorRecord &processor, const engine::StopFacts &stop, bool ended) {
  CDBEC_Exec *event = new CDBEC_Exec;
  event->SetOriginator(processor.thread);
  event->SetReason(0);
  event->AddThread(processor.thread);
  if (!stop.ran()) return event;
  uint32_t vector = 0;
  if (ended) {
    // The end of the program: its place, not the interrupt that ended it.
  } else if (stop.program_state == DbgState_Breakpoint) {
    for (auto &entry : breakpoints_) {
      BreakRecord &record = entry.second;
      if (record.processor != &processor || !engine::breakpoint_at(record.point, stop.pc)) continue;
      int32_t current = 0;
      if (engine::breakpoint_count(session_, processor.state, record.point, current) == 0)
        entry.first->SetCurrentCount(static_cast<unsigned long>(current));
      report_unread_condition(processor, record, stop.pc);
      event->AddObject(entry.first);
    }
  } else if (stop.program_state == DbgState_Watchpoint) {
    for (auto &entry : watchpoints_) {
      engine::WatchpointRecord &watch = *entry.second.point;
      if (entry.second.processor != &processor || !watch.hit) continue;
      // The toolbox tells of a hit when its count has run out: the count's
      // hits are all in.
      entry.first->SetCurrentCount(static_cast<unsigned long>(watch.count > 0 ? watch.count : 1));
      event->AddObject(entry.first);
      // The value before the hit and the value now, as values of the watched expression.
      std::vector<uint8_t> before = watch.last_bytes;
      std::string before_text = watch.last_text;
      engine::read_watched(session_, processor.state, watch);
      for (int i = 0; i < 2; ++i) {
        const std::vector<uint8_t> &bytes = i == 0 ? before : watch.last_bytes;
        CDBE_Value *value = new CDBE_Value(watch.expression.c_str());
        value->SetExprString(watch.expression.c_str());
        unsigned long long data = 0;
        for (size_t b = 0; b < bytes.size() && b < 8; ++b)
          data |= static_cast<unsigned long long>(bytes[b]) << (8 * b);
        value->SetData(data);
        value->SetSize(static_cast<int>(bytes.size()));
        value->SetString(i == 0 ? before_text.c_str() : watch.last_text.c_str());
        value->SetValid(true);
        causes_.push_back(keep(value));
        event->AddObject(value);
      }
    }
  } else if (engine::exception_vector(stop.program_state, vector)) {
    CDBE_Exception *exception = new CDBE_Exception(1ul << vector, processor.thread);
    exception->SetName(stop.stop_text.c_str());
    causes_.push_back(keep(exception));
    event->AddObject(exception);
  }
  if (event->GetNumObjects() == 0) {
    // A stop without a point or exception (a step done, a stop request, a
    // run to an address): its position, named with the toolbox's text.
    CDBE_Position *position = new CDBE_Position;
    position->SetName(stop.stop_text.c_str());
    place(*position, processor, stop.pc);
    causes_.push_back(keep(position));
    event->AddObject(position);
  }
  return event;
}

void EngineCore::free_causes() {
  std::vector<CQuillet *> causes;
  causes.swap(causes_);
  for (CQuillet *cause : causes)
    if (owned(cause)) delete_one(cause);
}

Outcome EngineCore::stop(CQuillet *argument) {
  if (argument && !dynamic_cast<CDBE_Thread *>(argument)) return failure(engine::EngineFailure_WrongObject);
  if (runs_.load() == 0) return failure(engine::EngineFailure_NotRunning);
  // The flags first: a run that has not reached the toolbox yet sees them.
  user_stop_.store(true);
  stop_asked_.store(true);
  session_.interrupt();
  return Outcome();
}

void EngineCore::pause_for_callers() {
  if (!pausable_run_.load()) return;
  pause_asked_.store(true);
  stop_asked_.store(true);
  session_.interrupt();
}

void EngineCore::serve_callers_in_run() {
  if (!pausable_run_.load()) return;
  pausing_ = true;
  thread_.serve_pausing_jobs();
  pausing_ = false;
}

bool EngineCore::paused_for_callers(const engine::StopFacts &stop) {
  if (!pause_asked_.load() || user_stop_.load()) return false;
  // A run that stopped for a reason of its own (a breakpoint, the program's
  // end) ends there; the callers' jobs are served after its stop.
  if (!stop.ran() || stop.program_state != DbgState_Interrupted) return false;
  pause_asked_.store(false);
  // Cleared before the jobs are served, so that a job asked for meanwhile
  // pauses the run again; a Stop that came meanwhile stays.
  stop_asked_.store(false);
  if (user_stop_.load()) stop_asked_.store(true);
  return true;
}

Outcome EngineCore::poll_execution(CQuillet *argument) {
  if (argument && !dynamic_cast<CDBE_Thread *>(argument)) return failure(engine::EngineFailure_WrongObject);
  // The runs are synchronous on the engine thread: the stop's event says
  // when one ends, so a poll has nothing more to report.
  return Outcome();
}

Outcome EngineCore::set_pc(CQuillet *argument) {
  CDBEC_SetPCRequest *request = dynamic_cast<CDBEC_SetPCRequest *>(argument);
  if (!request) return failure(engine::EngineFailure_WrongObject);
  ProcessorRecord *processor =
      CQuillet::IsLiveObject(request->GetThread()) ? processor_of_thread(request->GetThread()) : nullptr;
  if (!processor) return failure(engine::EngineFailure_WrongObject);
  if (processor->running) return failure(engine::EngineFailure_Running);
  uint32_t pc = static_cast<uint32_t>(request->GetPC());
  DBE_SETPC_MODES mode = request->GetMode();
  bool by_address = mode == DBE_SETPC_Address || mode == DBE_SETPC_RetainStack || mode == DBE_SETPC_UserStack;
  if (!by_address) {
    CDBE_Position *position = request->GetPosition();
    if (!CQuillet::IsLiveObject(position) || !address_of_position(position, pc))
      return failure(engine::EngineFailure_NoPosition);
  }
  // The user's stack pointer goes in with the PC; the other modes keep it.
  uint32_t sp = static_cast<uint32_t>(request->GetFramePointer());
  Outcome outcome =
      toolbox_outcome(engine::set_pc(session_, processor->state, pc, mode == DBE_SETPC_UserStack ? &sp : nullptr));
  ++stops_;
  refresh_thread(*processor);
  return outcome;
}

// ------------------------------------------------------------------ positions

bool EngineCore::address_of_position(CDBE_Position *position, uint32_t &address) {
  if (!position) return false;
  if (CDBE_AsmLine *line = position->GetAsmLine()) {
    if (CQuillet::IsLiveObject(line)) {
      address = static_cast<uint32_t>(line->GetAddress());
      return true;
    }
  }
  if (CDBE_Function *function = dynamic_cast<CDBE_Function *>(position)) {
    address = static_cast<uint32_t>(function->GetAddress());
    return true;
  }
  if (CDBE_LowLevel *symbol = dynamic_cast<CDBE_LowLevel *>(position)) {
    address = static_cast<uint32_t>(symbol->GetAddress());
    return true;
  }
  CDBE_SourceLine *line = position->GetSourceLine();
  CDBE_File *file = position->GetFile();
  if (!CQuillet::IsLiveObject(line) || !CQuillet::IsLiveObject(file)) return false;
  std::string name;
  ImageRecord *image = image_of_file(file, name);
  if (!image) return false;
  int32_t number = static_cast<int32_t>(line->GetLineNumber()) + 1;
  if (!image->lines.built()) image->lines.build(session_, image->processor->state, image->table);
  return image->lines.first_address(name, number, address) ||
         engine::line_address(session_, image->processor->state, image->table, name, number, address) == 0;
}

EngineCore::ImageRecord *EngineCore::image_holding(uint32_t address) {
  for (auto &image : images_) {
    if (!session_.toolbox().has(Export::Dbg_ImageAreas)) break;
    const Dbg_ImageAreaInfo *areas = session_.toolbox().get<Export::Dbg_ImageAreas>()(image->table);
    if (!areas) continue;
    for (int32_t i = 0; i < areas->area_count && areas->areas; ++i)
      if (address >= areas->areas[i].start && address < areas->areas[i].limit) return image.get();
  }
  return images_.empty() ? nullptr : images_.back().get();
}

void EngineCore::place(CDBE_Position &position, ProcessorRecord &processor, uint32_t address,
                       std::vector<std::unique_ptr<CDBE_Line>> *lines, ImageRecord *in_image) {
  if (!lines) lines = &processor.position_lines;
  auto asm_line = std::make_unique<CDBE_AsmLine>(address, 4);
  position.SetAsmLine(asm_line.get());
  position.SetSourceLine(nullptr);
  position.SetFile(nullptr);
  ImageRecord *image = in_image ? in_image : image_holding(address);
  position.SetImage(image ? image->image : nullptr);
  uint32_t types = DBE_POSITION_Asm;
  Dbg_ProcPos found = {};
  if (image && session_.toolbox().has(Export::Dbg_AddressToProcPos) &&
      session_.toolbox().get<Export::Dbg_AddressToProcPos>()(processor.state, address, &found) == 0) {
    if (found.procedure_name) asm_line->SetFunctionName(found.procedure_name);
    if (found.file_name && found.line > 0) {
      for (CDBE_File *file : image->files)
        if (file->GetName() == found.file_name) position.SetFile(file);
      auto source = std::make_unique<CDBE_SourceLine>(static_cast<unsigned long>(found.line - 1));
      source->SetLine(line_text(*image, found.file_name, found.line).c_str());
      position.SetSourceLine(source.get());
      position.SetColumn(found.column);
      position.SetStatement(true);
      lines->push_back(std::move(source));
      types = DBE_POSITION_Both;
    }
  }
  position.SetPositionType(static_cast<DBE_POSITION_TYPE>(types));
  lines->push_back(std::move(asm_line));
}

std::string EngineCore::line_text(ImageRecord &image, const std::string &file, int32_t line) {
  if (!image.table || !image.processor) return std::string();
  const auto key = std::make_pair(image.table, file);
  auto found = line_texts_.find(key);
  if (found == line_texts_.end()) {
    std::vector<engine::SourceLineFacts> lines;
    engine::read_source_lines(session_, image.processor->state, image.table, file, 1, INT32_MAX, image.lines, lines);
    std::vector<std::string> texts;
    for (const engine::SourceLineFacts &facts : lines) texts.push_back(facts.text);
    found = line_texts_.emplace(key, std::move(texts)).first;
  }
  return line >= 1 && size_t(line) <= found->second.size() ? found->second[size_t(line) - 1] : std::string();
}

void EngineCore::refresh_thread(ProcessorRecord &processor) {
  CDBE_Thread *thread = processor.thread;
  // The files are read again: they may have changed since the last stop.
  line_texts_.clear();
  // The positions of the last stop go: the thread's and its stack entries'.
  std::vector<std::unique_ptr<CDBE_Line>> old_lines;
  old_lines.swap(processor.position_lines);
  uint32_t pc = 0;
  engine::read_pc(session_, processor.state, pc);
  place(*thread, processor, pc);

  CDBE_CallStack *old_stack = thread->GetCallStack();
  CDBE_CallStack *stack = new CDBE_CallStack;
  stack->SetThread(thread);
  processor.entry_levels.clear();
  processor.frames.clear();
  engine::call_stack(session_, processor.state, processor.frames);
  for (const engine::FrameFacts &frame : processor.frames) {
    std::string name = !frame.procedure.empty() ? frame.procedure : frame.symbol;
    if (frame.procedure.empty() && frame.offset) {
      char offset[16];
      snprintf(offset, sizeof offset, "+0x%lx", static_cast<unsigned long>(frame.offset));
      name += offset;
    }
    CDBE_CallStackEntry *entry = new CDBE_CallStackEntry(name.c_str());
    entry->SetProcessor(processor.processor);
    entry->SetOffset(frame.offset);
    place(*entry, processor, frame.address);
    // The parameters of a procedure's frame as its list of "name = value"
    // texts, as its procedure's parameter text lists their types:
    // "(count = 0x00000004)".
    std::vector<engine::VariableFacts> variables;
    std::string parameters;
    unsigned long count = 0;
    if (!frame.procedure.empty() && engine::scope_variables(session_, processor.state, frame.env, variables) == 0) {
      for (const engine::VariableFacts &variable : variables) {
        if (variable.kind != engine::VariableKind::parameter) continue;
        engine::ValueFacts value;
        engine::evaluate(session_, processor.state, frame.env, variable.name, value);
        parameters += (count++ ? ", " : "") + variable.name + " = " + value.text;
      }
      parameters = "(" + parameters + ")";
    }
    entry->SetParamCount(count);
    entry->SetParamText(parameters.c_str());
    entry->SetTypeString(frame.type_text.c_str());
    stack->AddEntry(entry);
    processor.entry_levels[entry] = frame.level;
  }
  stack->SetFirstInvalid(-1);
  thread->SetCallStack(stack);
  processor.scope->SetCallStackEntry(nullptr);
  for (int option = 0; option < 3; ++option) {
    CDBEC_List *values = processor.scope->GetValues(static_cast<tagDBE_VARIABLESCOPE_OPTION>(option));
    // The scope's values are the engine's: they go with the stop.
    while (CDBE_Param value = values->GetNextValueOut()) {
      CDBE_Value *object = value;
      if (owned(object)) delete_one(object);
    }
  }
  delete old_stack;
}

}  // namespace engine_control
