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
// end: the run catches that vector whether or not the user does.  Its hold
// keeps the user's catch, to be put back at the run's end when the run
// added the vector; a catch the user writes while the run goes on (in a
// pause) becomes that catch, and the run goes on holding the vector.  A
// catch of all ones is the toolbox's mark of one never set: nothing is
// caught.  Without a catch to read the run stops at every vector stop.
void EngineCore::hold_software_interrupt(ProcessorRecord &processor) {
  run_catch_ = RunCatch();
  Dbg_Environment env = {};
  engine::current_environment(session_, processor.state, env);
  engine::ValueFacts current;
  if (engine::evaluate(session_, processor.state, env, kVectorCatch, current) != 0) return;
  const uint64_t caught = (current.data & kNeverSet) == kNeverSet ? 0 : current.data;
  const uint64_t written = catch_written_in_run(caught);
  if (!run_catch_.held || engine::write_value(session_, processor.state, env, kVectorCatch, written) == 0)
    run_catch_.active = true;
  else
    run_catch_ = RunCatch();
}

uint64_t EngineCore::catch_written_in_run(uint64_t user_catch) {
  const uint64_t bit = 1ull << kSoftwareInterruptBit;
  run_catch_.user = user_catch;
  run_catch_.held = (user_catch & bit) == 0;
  return user_catch | bit;
}

void EngineCore::release_software_interrupt(ProcessorRecord &processor) {
  const RunCatch hold = run_catch_;
  run_catch_ = RunCatch();
  if (!hold.active || !hold.held) return;
  Dbg_Environment env = {};
  engine::current_environment(session_, processor.state, env);
  engine::write_value(session_, processor.state, env, kVectorCatch, hold.user);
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
  Outcome checked = run_on_engine(
      [&]() -> Outcome {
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
        if (closing_.load()) return failure(engine::EngineFailure_NotConnected);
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
        thread_.run_begins();
        return Outcome();
      },
      WhileRunning::refuse);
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
  hold_software_interrupt(processor);
  const bool step = !run_to && kind != engine::RunKind::go;
  const size_t start_depth = step ? frame_depth(processor) : 0;
  StepRest rest;
  bool ended = false;
  for (;;) {
    serve_callers_in_run();
    if (run_to)
      engine::run_to_address(session_, processor.state, address, stop, &stop_asked_);
    else if (rest.to_frame)
      engine::run_to_address(session_, processor.state, rest.goal, stop, &stop_asked_);
    else
      engine::run_program(session_, processor.state, kind, instruction, stop, &stop_asked_);
    if (paused_for_callers(stop)) {
      if (step) rest = rest_of_step(processor, kind, start_depth);
      continue;
    }
    if (rest.to_frame && back_in_frame(processor, rest, stop)) {
      rest.to_frame = false;
      // Back in its frame a step by instruction, or out of its procedure,
      // is done there, as is one by statement at a statement's start;
      // otherwise the rest of the statement is stepped.
      if (kind == engine::RunKind::step_out || instruction || statement_starts_at(stop.pc)) {
        stop.program_state = DbgState_StepDone;
        stop.stop_text = session_.stop_text(stop.program_state);
        break;
      }
      continue;
    }
    uint32_t vector = 0;
    // A vector the user catches stops the run as the user asked.
    if (!stop.ran() || !engine::exception_vector(stop.program_state, vector) || vector != kSoftwareInterruptBit ||
        !run_catch_.active || !run_catch_.held)
      break;
    ended = exit_called(processor);
    // Another software interrupt goes on into its handler as if nothing had
    // stopped it (a step stops there); a stop asked for meanwhile ends the
    // next run before the target moves.
    if (ended || step) break;
  }
  release_software_interrupt(processor);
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
  thread_.run_ends();
  raise(EngineEvent::execution_stopped, error, stopped);
}

size_t EngineCore::frame_depth(ProcessorRecord &processor, std::vector<uint32_t> *addresses) {
  std::vector<uint32_t> own;
  std::vector<uint32_t> &out = addresses ? *addresses : own;
  engine::frame_addresses(session_, processor.state, out);
  return out.size();
}

EngineCore::StepRest EngineCore::rest_of_step(ProcessorRecord &processor, engine::RunKind kind, size_t start_depth) {
  StepRest rest;
  std::vector<uint32_t> addresses;
  const size_t depth = frame_depth(processor, &addresses);
  // A step out ends in the caller of the frame it started in; the others
  // in that frame.
  const size_t end_depth = kind == engine::RunKind::step_out ? start_depth - 1 : start_depth;
  if (start_depth == 0 || end_depth == 0 || depth <= end_depth) return rest;
  rest.to_frame = true;
  // The frame at that depth executes at the return address of the call
  // the program is in; the instruction-set bit is not part of it.
  rest.goal = addresses[depth - end_depth] & ~1u;
  rest.depth = end_depth;
  return rest;
}

bool EngineCore::back_in_frame(ProcessorRecord &processor, const StepRest &rest, const engine::StopFacts &stop) {
  if (!stop.ran() || stop.program_state != DbgState_Breakpoint || stop.pc != rest.goal) return false;
  for (auto &entry : breakpoints_)
    if (entry.second.processor == &processor && engine::breakpoint_at(entry.second.point, stop.pc)) return false;
  // The return address reached by a deeper call of the same procedure is
  // not the frame's: the run back goes on.
  return frame_depth(processor) <= rest.depth;
}

bool EngineCore::statement_starts_at(uint32_t address) {
  ImageRecord *image = image_holding(address);
  if (!image) return true;
  if (!image->lines.built()) image->lines.build(session_, image->processor->state, image->table);
  return image->lines.statement_starts_at(address);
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
  if (thread_.runs() == 0) return failure(engine::EngineFailure_NotRunning);
  ask_stop();
  return Outcome();
}

void EngineCore::ask_stop() {
  // The flags first: a run that has not reached the toolbox yet sees them.
  user_stop_.store(true);
  stop_asked_.store(true);
  session_.interrupt();
}

void EngineCore::pause_for_callers() {
  pause_asked_.store(true);
  stop_asked_.store(true);
  session_.interrupt();
}

void EngineCore::serve_callers_in_run() {
  pausing_ = true;
  thread_.serve_jobs_in_pause();
  // What the jobs printed goes to the host as console output; while its
  // handler runs, the jobs asked meanwhile are served.
  while (!kept_output_.empty()) raise_kept_output();
  pausing_ = false;
}

bool EngineCore::paused_for_callers(const engine::StopFacts &stop) {
  if (!pause_asked_.load() || user_stop_.load()) return false;
  // A run that stopped for a reason of its own (a breakpoint, a step done,
  // the program's end) ends there; the callers' jobs are served after its
  // stop.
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
