// The engine's dispatch of its methods by a table of (method, handler,
// thread), its errors and the records it
// owns, and the connection: environments, connecting, the target's
// description, the items an owner holds and handing records back.
#include "engine_core.h"

#include <algorithm>
#include <mutex>

#include "engine_codes.h"
#include "engine_methods.h"
#include "environment_options.h"
#include "toolbox_results.h"

namespace engine_control {
namespace {

// The status word of a default thread that has started.
constexpr unsigned long kStartedDefaultThread = CDBE_Thread::kDefaultThread | CDBE_Thread::kStarted;
// The thread's capability of the vector catch (the only one of the
// simulator's that the thread's properties name).
constexpr unsigned long kVectorCatchCapability = 0x400000;
// What a thread of the simulator allows while it runs, by the capability
// indexes the debugger's commands need, each with its word:
// - stopping it (68) and closing the debugger (56), which stops it first,
//   word 1: a stop request is answered on the caller's thread while the
//   engine thread runs the target;
// - setting, clearing, enabling and disabling breakpoints (0, 30, 34 and
//   38, what Toggle Breakpoint, the Breakpoints view and the automation's
//   changes of a point need), word 2: served by the engine thread in a
//   pause of the run, the target standing still, after which the run goes
//   on.  The word is not 1 because the target itself does nothing while it
//   runs: the debugger reads 1 as a target that goes on without it, and
//   asks whether to leave it running when it closes.
// Every other request that needs a capability reads the target as the
// program stands, or moves it, so none of them is allowed while the target
// runs: the debugger greys those commands rather than show a state the run
// is about to change.
constexpr int kCapabilityExit = 56, kCapabilityStop = 68;
constexpr unsigned short kServedAsItRuns = 1, kServedInAPause = 2;
struct AllowedWhileRunning {
  int capability;
  unsigned short word;
};
constexpr AllowedWhileRunning kAllowedWhileRunning[] = {
    {kCapabilityExit, kServedAsItRuns},
    {kCapabilityStop, kServedAsItRuns},
    {0, kServedInAPause},
    {30, kServedInAPause},
    {34, kServedInAPause},
    {38, kServedInAPause},
};

// The guard of the records the engine hands out: the caller's thread makes
// and keeps its errors while the engine thread works on the rest.
std::mutex &items_lock() {
  static std::mutex lock;
  return lock;
}

std::string environment_data(const CDBE_Environment &environment) {
  const char *data = static_cast<const char *>(environment.GetData());
  return data ? std::string(data, environment.GetDataSize()) : std::string();
}

// A new environment record with the options, flags and connect mode of a
// model one (or of the defaults).
CDBE_Environment *copy_environment(const CDBE_Environment *from, const debug_session::SessionOptions &options) {
  CDBE_Environment *copy = new CDBE_Environment;
  std::string data = from ? environment_data(*from) : engine::environment_text(options);
  copy->Reinstate(from ? short(from->GetRDIVersion()) : short(0x151), data.c_str(), int(data.size()));
  copy->SetFlags(from ? from->GetFlags() : 0);
  if (from) copy->SetConnectMode(from->GetConnectMode());
  return copy;
}

}  // namespace

EngineCore::EngineCore(std::function<CDBEX_EventSink *()> sink) : sink_(std::move(sink)), session_(console_) {
  thread_.set_pause_hook([this] { pause_for_callers(); });
  console_.connect([this](const std::string &text) { console_output(text); },
                   [this](std::string &line) { return console_input(line); });
}

EngineCore::~EngineCore() {
  // No run begins from here on, and the one under way is stopped for good
  // (a run accepted before the mark is seen here by its count); the
  // connection ends after it, in the order of the engine thread's jobs.
  closing_.store(true);
  if (thread_.runs() > 0) ask_stop();
  DoneSignal ended;
  thread_.post([this, &ended] {
    end_connection();
    ended.set();
  });
  ended.wait_taking_sent_messages();
  thread_.stop();
  std::lock_guard<std::mutex> hold(items_lock());
  for (CQuillet *item : items_) delete item;
  items_.clear();
}

// ------------------------------------------------------------------ dispatch

// The handlers of the method table: each serves its method with the two
// arguments (null for none) and answers the outcome.
class EngineMethods {
 public:
  static Outcome GetData(EngineCore &core, CQuillet *first, CQuillet *) { return core.get_data(first); }
  static Outcome SetData(EngineCore &core, CQuillet *first, CQuillet *) { return core.set_data(first); }
  static Outcome CreateItem(EngineCore &core, CQuillet *first, CQuillet *second) {
    return core.create_item(first, second);
  }
  static Outcome ModifyItem(EngineCore &core, CQuillet *first, CQuillet *second) {
    return core.modify_item(first, second);
  }
  static Outcome DeleteItem(EngineCore &core, CQuillet *first, CQuillet *) { return core.delete_item(first); }
  static Outcome Connect(EngineCore &core, CQuillet *first, CQuillet *second) { return core.connect(first, second); }
  static Outcome LoadTarget(EngineCore &core, CQuillet *first, CQuillet *) { return core.load_target(first); }
  static Outcome GetItemList(EngineCore &core, CQuillet *first, CQuillet *second) {
    return core.get_item_list(first, second);
  }
  static Outcome LoadImage(EngineCore &core, CQuillet *first, CQuillet *) { return core.load_image(first, false); }
  static Outcome ReloadImage(EngineCore &core, CQuillet *first, CQuillet *) { return core.reload_image(first); }
  static Outcome LoadSymbols(EngineCore &core, CQuillet *first, CQuillet *) { return core.load_image(first, true); }
  static Outcome LoadMemory(EngineCore &core, CQuillet *first, CQuillet *) { return core.load_memory(first); }
  static Outcome DumpMemory(EngineCore &core, CQuillet *first, CQuillet *) { return core.dump_memory(first); }
  static Outcome StepIn(EngineCore &core, CQuillet *first, CQuillet *) {
    return core.execute(DBE_METHOD_StepIn, first);
  }
  static Outcome Step(EngineCore &core, CQuillet *first, CQuillet *) { return core.execute(DBE_METHOD_Step, first); }
  static Outcome StepOut(EngineCore &core, CQuillet *first, CQuillet *) {
    return core.execute(DBE_METHOD_StepOut, first);
  }
  static Outcome Go(EngineCore &core, CQuillet *first, CQuillet *) { return core.execute(DBE_METHOD_Go, first); }
  static Outcome RunTo(EngineCore &core, CQuillet *first, CQuillet *) {
    return core.execute(DBE_METHOD_RunTo, first);
  }
  static Outcome Stop(EngineCore &core, CQuillet *first, CQuillet *) { return core.stop(first); }
  static Outcome SetPC(EngineCore &core, CQuillet *first, CQuillet *) { return core.set_pc(first); }
  static Outcome ExpandList(EngineCore &core, CQuillet *first, CQuillet *second) {
    return core.expand_list(first, second);
  }
  static Outcome GetInternalList(EngineCore &core, CQuillet *first, CQuillet *second) {
    return core.get_internal_list(first, second);
  }
  static Outcome OpenFile(EngineCore &core, CQuillet *first, CQuillet *second) {
    return core.open_file(first, second);
  }
  static Outcome GetLines(EngineCore &core, CQuillet *first, CQuillet *second) {
    return core.get_lines(first, second);
  }
  static Outcome InterleaveFile(EngineCore &core, CQuillet *first, CQuillet *second) {
    return core.interleave_file(first, second);
  }
  static Outcome Profile(EngineCore &core, CQuillet *first, CQuillet *) { return core.profile(first); }
  static Outcome SetEnvironment(EngineCore &core, CQuillet *first, CQuillet *second) {
    return core.set_environment(first, second);
  }
  static Outcome PollExecution(EngineCore &core, CQuillet *first, CQuillet *) { return core.poll_execution(first); }
  static Outcome GetFormatFiles(EngineCore &, CQuillet *, CQuillet *second) {
    CDBEC_List *list = dynamic_cast<CDBEC_List *>(second);
    if (!list) return EngineCore::failure(engine::EngineFailure_WrongObject);
    list->Clear();  // no processor of ours comes with format files
    return Outcome();
  }
  // Methods of the table that the engine does not serve.
  static Outcome NotSupported(EngineCore &, CQuillet *, CQuillet *) {
    return EngineCore::failure(engine::EngineFailure_NotSupported);
  }
  // A target with a trace model would answer these; none of ours has one.
  static Outcome NoTrace(EngineCore &, CQuillet *, CQuillet *) {
    return EngineCore::failure(engine::EngineFailure_NoTrace);
  }
};

namespace {

// Where a method runs: answered at once on the caller's thread (the
// execution methods are accepted there and completed on the engine thread);
// on the engine thread while the caller waits, where a run under way (Go,
// Run To, every kind of step) pauses for it, the target standing still; or
// on the engine thread with no run under way, so refused at once while one
// is (it loads, connects, runs or moves the program under the run).
enum class MethodThread { caller, engine, stopped };

struct EngineMethodEntry {
  long method;
  Outcome (*handler)(EngineCore &core, CQuillet *first, CQuillet *second);
  MethodThread thread;
};

using M = EngineMethods;
constexpr MethodThread kCaller = MethodThread::caller, kEngine = MethodThread::engine,
                       kStopped = MethodThread::stopped;
const EngineMethodEntry kEngineMethods[] = {
    {DBE_METHOD_GetData, M::GetData, kEngine},
    {DBE_METHOD_SetData, M::SetData, kEngine},
    {DBE_METHOD_CreateItem, M::CreateItem, kEngine},
    {DBE_METHOD_ModifyItem, M::ModifyItem, kEngine},
    {DBE_METHOD_DeleteItem, M::DeleteItem, kEngine},
    {DBE_METHOD_Connect, M::Connect, kStopped},
    {DBE_METHOD_LoadTarget, M::LoadTarget, kCaller},
    {DBE_METHOD_GetItemList, M::GetItemList, kEngine},
    {DBE_METHOD_LoadImage, M::LoadImage, kStopped},
    {DBE_METHOD_ReloadImage, M::ReloadImage, kStopped},
    {DBE_METHOD_LoadSymbols, M::LoadSymbols, kStopped},
    {DBE_METHOD_LoadMemory, M::LoadMemory, kStopped},
    {DBE_METHOD_DumpMemory, M::DumpMemory, kStopped},
    {DBE_METHOD_StepIn, M::StepIn, kCaller},
    {DBE_METHOD_Step, M::Step, kCaller},
    {DBE_METHOD_StepOut, M::StepOut, kCaller},
    {DBE_METHOD_Go, M::Go, kCaller},
    {DBE_METHOD_RunTo, M::RunTo, kCaller},
    {DBE_METHOD_Stop, M::Stop, kCaller},
    {DBE_METHOD_SetPC, M::SetPC, kStopped},
    {DBE_METHOD_ExpandList, M::ExpandList, kEngine},
    {DBE_METHOD_GetInternalList, M::GetInternalList, kEngine},
    {DBE_METHOD_OpenFile, M::OpenFile, kEngine},
    {DBE_METHOD_GetLines, M::GetLines, kEngine},
    {DBE_METHOD_InterleaveFile, M::InterleaveFile, kEngine},
    {DBE_METHOD_Method26, M::NotSupported, kCaller},
    {DBE_METHOD_Method27, M::NotSupported, kCaller},
    {DBE_METHOD_Method28, M::NotSupported, kCaller},
    {DBE_METHOD_Method29, M::NotSupported, kCaller},
    {DBE_METHOD_Profile, M::Profile, kStopped},
    {DBE_METHOD_Method31, M::NotSupported, kCaller},
    {DBE_METHOD_SetEnvironment, M::SetEnvironment, kStopped},
    {DBE_METHOD_PollExecution, M::PollExecution, kCaller},
    {DBE_METHOD_GetFormatFiles, M::GetFormatFiles, kCaller},
    {DBE_METHOD_TraceRequest, M::NoTrace, kCaller},
    {DBE_METHOD_LoadTraceData, M::NoTrace, kCaller},
};

const EngineMethodEntry *engine_method(long id) {
  for (const EngineMethodEntry &entry : kEngineMethods)
    if (entry.method == id) return &entry;
  return nullptr;
}

// The requests of the engine thread refused while a run is under way
// whatever their method's row says, by the kind of item they name (or an
// input list names): handing back the connection or an image, which the run
// goes on with; writing a register, which may move the program counter as
// Set PC does; and reading the thread, its call stack or its scope, which
// remakes the records of the last stop.
template <class Item>
bool is(CQuillet *item) {
  return dynamic_cast<Item *>(item) != nullptr;
}

struct RefusedItem {
  long method;
  bool (*kind)(CQuillet *item);
};

const RefusedItem kRefusedWhileRunning[] = {
    {DBE_METHOD_DeleteItem, is<CDBE_Environment>},
    {DBE_METHOD_DeleteItem, is<CDBE_Image>},
    {DBE_METHOD_SetData, is<CDBE_Reg>},
    {DBE_METHOD_ModifyItem, is<CDBE_Reg>},
    {DBE_METHOD_GetData, is<CDBE_Thread>},
    {DBE_METHOD_GetData, is<CDBE_CallStack>},
    {DBE_METHOD_GetData, is<CDBE_VariableScope>},
    {DBE_METHOD_ExpandList, is<CDBE_VariableScope>},
};

bool refused_while_running(long id, CQuillet *first) {
  auto refused = [id](CQuillet *item) {
    for (const RefusedItem &row : kRefusedWhileRunning)
      if (row.method == id && row.kind(item)) return true;
    return false;
  };
  if (CDBEC_InList *list = dynamic_cast<CDBEC_InList *>(first)) {
    CDBE_Index index(0);
    while (CDBE_Param value = list->GetNextValue(index))
      if (CQuillet::IsLiveObject(value.GetObject()) && refused(value.GetObject())) return true;
    return false;
  }
  return first && refused(first);
}

}  // namespace

long EngineCore::dispatch(long id, unsigned long first_handle, unsigned long second_handle) {
  try {
    CQuillet *first = CQuillet::FromHandle(first_handle);
    CQuillet *second = CQuillet::FromHandle(second_handle);
    if ((first_handle && !first) || (second_handle && !second))
      return finish(failure(engine::EngineFailure_NoSuchObject));
    const EngineMethodEntry *entry = engine_method(id);
    if (!entry) return finish(failure(engine::EngineFailure_NotSupported));
    if (entry->thread == MethodThread::caller) return finish(entry->handler(*this, first, second));
    const WhileRunning while_running = entry->thread == MethodThread::stopped || refused_while_running(id, first)
                                           ? WhileRunning::refuse
                                           : WhileRunning::pause;
    return finish(run_on_engine([&] { return entry->handler(*this, first, second); }, while_running));
  } catch (...) {
    return finish(failure(engine::EngineFailure_Internal));
  }
}

Outcome EngineCore::run_on_engine(const Job &job, WhileRunning while_running) {
  Outcome outcome = failure(engine::EngineFailure_Internal);
  const bool served = thread_.call(
      [&] {
        // A job for a stopped target queued just before a run was accepted
        // comes to run after the acceptance: it is refused then, before
        // the run begins.
        if (while_running == WhileRunning::refuse && thread_.runs() > 0) {
          outcome = failure(engine::EngineFailure_Running);
          return;
        }
        try {
          outcome = job();
        } catch (...) {
          outcome = failure(engine::EngineFailure_Internal);
        }
        console_.flush();
      },
      while_running);
  return served ? outcome : failure(engine::EngineFailure_Running);
}

long EngineCore::finish(const Outcome &outcome) {
  if (outcome.ok()) return 0;
  CDBE_Error *error = make_error(outcome);
  return error ? static_cast<long>(error->Handle()) : 0;
}

CDBE_Error *EngineCore::make_error(const Outcome &outcome) {
  if (outcome.ok()) return nullptr;
  CDBE_Error *error = new CDBE_Error;
  error->AddError(outcome.code, outcome.text.c_str());
  error->SetReason(1);
  return keep(error);
}

Outcome EngineCore::toolbox_outcome(int result) const {
  Outcome outcome;
  if (result == 0 || debug_session::is_warning(result)) return outcome;
  outcome.code = engine::engine_code_of(result);
  outcome.text = session_.error_text(result);
  return outcome;
}

Outcome EngineCore::failure(uint32_t code) {
  Outcome outcome;
  outcome.code = code;
  const char *text = engine::engine_failure_text(code);
  outcome.text = text ? text : "";
  return outcome;
}

void EngineCore::keep_item(CQuillet *object) {
  std::lock_guard<std::mutex> hold(items_lock());
  items_.insert(object);
}

bool EngineCore::owned(CQuillet *object) const {
  std::lock_guard<std::mutex> hold(items_lock());
  return items_.count(object) != 0;
}

void EngineCore::forget(CQuillet *object) {
  std::lock_guard<std::mutex> hold(items_lock());
  items_.erase(object);
}

// ------------------------------------------------------------------ environments and connecting

Outcome EngineCore::set_environment(CQuillet *, CQuillet *second) {
  debug_session::SessionOptions options;
  std::string error;
  if (options_ && !engine::parse_environment(environment_data(*options_), options, error))
    options = debug_session::SessionOptions();
  if (CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(second)) {
    // The current environment, for the caller to keep or hand back.
    single->SetValue(keep(copy_environment(options_.get(), options)));
    return Outcome();
  }
  CDBE_Environment *environment = dynamic_cast<CDBE_Environment *>(second);
  if (!environment) return failure(engine::EngineFailure_WrongObject);
  debug_session::SessionOptions applied;
  if (!engine::parse_environment(environment_data(*environment), applied, error)) {
    Outcome outcome = failure(engine::EngineFailure_ConnectFailed);
    outcome.text = error;
    return outcome;
  }
  options_.reset(copy_environment(environment, applied));
  return Outcome();
}

Outcome EngineCore::connect(CQuillet *first, CQuillet *second) {
  CDBE_Environment *environment = dynamic_cast<CDBE_Environment *>(first);
  CDBEC_Single *single = dynamic_cast<CDBEC_Single *>(second);
  if ((first && !environment) || !single) return failure(engine::EngineFailure_WrongObject);
  const CDBE_Environment *chosen = environment ? environment : options_.get();
  debug_session::SessionOptions options;
  std::string error;
  if (chosen && !engine::parse_environment(environment_data(*chosen), options, error)) {
    Outcome outcome = failure(engine::EngineFailure_ConnectFailed);
    outcome.text = error;
    return outcome;
  }
  // A new connection ends the one before it.
  end_connection();
  if (!session_.start(options, error)) {
    Outcome outcome = failure(engine::EngineFailure_ConnectFailed);
    outcome.text = error;
    return outcome;
  }
  connection_ = copy_environment(chosen, options);
  single->SetValue(connection_);
  return Outcome();
}

Outcome EngineCore::load_target(CQuillet *connection) {
  Outcome checked = run_on_engine(
      [&]() -> Outcome {
        if (!connection_ || !session_.started()) return failure(engine::EngineFailure_NotConnected);
        if (connection && connection != connection_) return failure(engine::EngineFailure_WrongObject);
        return Outcome();
      },
      WhileRunning::refuse);
  if (!checked.ok()) return checked;
  thread_.post([this] {
    if (!target_) describe_target();
    console_.flush();
    CDBEC_EventList *event = new CDBEC_EventList;
    event->SetOriginator(target_);
    event->AddValue(target_);
    raise(EngineEvent::got_target_config, nullptr, event);
  });
  return Outcome();
}

void EngineCore::describe_target() {
  target_ = new CDBE_Target;
  global_options_ = new CDBE_GlobalOptions;
  target_->SetGlobalOptions(global_options_);
  const SORDIVector *sordi = session_.target().sordi();
  const char *description = sordi && sordi->Description ? sordi->Description() : nullptr;
  target_->SetName(description && *description ? description : "Target");
  target_->SetHasACICommand(session_.toolbox().has(engine::Export::Dbgcpp_SetACICommand));
  for (DbgProcessorState *state : engine::processor_states(session_)) {
    engine::ProcessorFacts facts;
    if (engine::describe_processor(session_, state, facts) != 0 || !engine::runs_programs(facts.device_type))
      continue;
    auto record = std::make_unique<ProcessorRecord>();
    record->state = state;
    record->processor = new CDBE_Processor(facts.name.c_str());
    record->processor->SetProcType(static_cast<unsigned long>(facts.device_type));
    record->processor->SetProcessorIsQor(facts.device_type == DbgDevice_QorCore);
    record->memory = new CDBE_MemBank;
    record->memory->SetName(facts.memory_banks.empty() ? "Memory" : facts.memory_banks[0].c_str());
    record->memory->SetBigEndian(facts.byte_order == engine::ByteOrder::big);
    record->processor->AddMemBank(record->memory);

    CDBE_Thread *thread = new CDBE_Thread(facts.name.c_str());
    record->thread = thread;
    thread->SetParent(record->processor);
    thread->SetProcessor(record->processor);
    thread->SetStatus(kStartedDefaultThread);
    thread->SetId(static_cast<unsigned long>(processors_.size() + 1));
    thread->SetCapabilities(kVectorCatchCapability);
    thread->SetProcessorMode(DBE_PROCESSOR_Qor);
    record->options = new CDBE_LocalOptions(thread);
    for (const AllowedWhileRunning &allowed : kAllowedWhileRunning)
      record->options->RT_AllowedWhileRunning[allowed.capability] = allowed.word;
    thread->SetLocalOptions(record->options);
    record->scope = new CDBE_VariableScope;
    record->scope->SetThread(thread);
    thread->SetVariableScope(record->scope);
    record->banks = facts.register_banks;
    for (const engine::RegisterBankFacts &bank : record->banks) {
      CDBE_RegBank *object = new CDBE_RegBank(bank.name.c_str());
      for (const engine::RegisterFacts &reg : bank.registers) {
        CDBE_Reg *item = new CDBE_Reg(reg.name.c_str(), static_cast<unsigned short>(reg.size * 8));
        unsigned long options = CDBE_Reg::kReadable | CDBE_Reg::kWriteable;
        if (reg.program_counter) options |= CDBE_Reg::kProgramCounter;
        if (reg.floating_point) options |= CDBE_Reg::kFloatingPoint;
        item->SetOptions(options, options);
        item->SetFormatTypeName(reg.floating_point ? "float" : "hex");
        object->AddReg(item);
      }
      thread->AddRegBank(object);
      record->bank_objects.push_back(object);
    }
    record->processor->SetDefaultThread(thread);
    target_->AddProcessor(record->processor);
    processors_.push_back(std::move(record));
  }
  target_->SetNumMainProcessors(static_cast<unsigned short>(processors_.size()));
  target_->SetCompleteness(0);
  for (auto &record : processors_) refresh_thread(*record);
}

// ------------------------------------------------------------------ owners' items and handing back

Outcome EngineCore::get_item_list(CQuillet *owner, CQuillet *second) {
  CDBEC_List *list = dynamic_cast<CDBEC_List *>(second);
  if (!list) return failure(engine::EngineFailure_WrongObject);
  if (owner && owner != connection_) return failure(engine::EngineFailure_WrongObject);
  std::vector<CQuillet *> held;
  {
    std::lock_guard<std::mutex> hold(items_lock());
    held.assign(items_.begin(), items_.end());
  }
  if (held.empty()) return Outcome();
  for (CQuillet *item : held) list->AddValue(item);
  return failure(engine::EngineFailure_ItemsRemain);
}

Outcome EngineCore::delete_item(CQuillet *item) {
  if (!item) return Outcome();
  if (CDBEC_InList *list = dynamic_cast<CDBEC_InList *>(item)) {
    // The list itself is the caller's; what it names is handed back.
    std::vector<CQuillet *> named;
    CDBE_Index index(0);
    while (CDBE_Param value = list->GetNextValue(index)) named.push_back(value.GetObject());
    Outcome outcome;
    for (CQuillet *object : named)
      if (CQuillet::IsLiveObject(object)) {
        Outcome one = delete_one(object);
        if (!one.ok() && outcome.ok()) outcome = one;
      }
    return outcome;
  }
  return delete_one(item);
}

Outcome EngineCore::delete_one(CQuillet *item) {
  if (item == connection_) {
    end_connection();
    return Outcome();
  }
  if (CDBE_Image *image = dynamic_cast<CDBE_Image *>(item)) {
    for (auto it = images_.begin(); it != images_.end(); ++it) {
      if ((*it)->image != image) continue;
      if (!(*it)->symbols_only && session_.toolbox().has(engine::Export::Dbg_DeleteSymbols)) {
        Dbg_SymTable *table = (*it)->table;
        session_.toolbox().get<engine::Export::Dbg_DeleteSymbols>()((*it)->processor->state, &table);
      }
      free_image(**it);
      images_.erase(it);
      return Outcome();
    }
  }
  if (!owned(item)) return Outcome();  // the caller's own record, or one of the connection's: nothing to do
  if (CDBE_BreakPoint *point = dynamic_cast<CDBE_BreakPoint *>(item)) {
    auto found = breakpoints_.find(point);
    if (found != breakpoints_.end()) {
      if (found->second.processor)
        engine::remove_breakpoint(session_, found->second.processor->state, found->second.point);
      breakpoints_.erase(found);
    }
  } else if (CDBE_WatchPoint *watch = dynamic_cast<CDBE_WatchPoint *>(item)) {
    auto found = watchpoints_.find(watch);
    if (found != watchpoints_.end()) {
      if (found->second.processor)
        engine::remove_watchpoint(session_, found->second.processor->state, *found->second.point);
      watchpoints_.erase(found);
    }
  } else if (CDBE_Value *value = dynamic_cast<CDBE_Value *>(item)) {
    values_.erase(value);
  } else if (CDBE_Interleave *interleave = dynamic_cast<CDBE_Interleave *>(item)) {
    interleaves_.erase(interleave);
  } else if (CDBE_File *file = dynamic_cast<CDBE_File *>(item)) {
    loose_files_.erase(file);
  }
  causes_.erase(std::remove(causes_.begin(), causes_.end(), item), causes_.end());
  forget(item);
  delete item;
  return Outcome();
}

void EngineCore::end_connection() {
  std::vector<CQuillet *> held;
  {
    std::lock_guard<std::mutex> hold(items_lock());
    held.assign(items_.begin(), items_.end());
  }
  for (CQuillet *item : held)
    if (!dynamic_cast<CDBE_Error *>(item)) delete_one(item);
  causes_.clear();
  for (auto &image : images_) free_image(*image);
  images_.clear();
  for (auto &record : processors_) {
    if (CDBE_CallStack *stack = record->thread->GetCallStack()) delete stack;
    delete record->scope;
    delete record->options;
    for (CDBE_RegBank *bank : record->bank_objects) delete bank;
    delete record->thread;
    delete record->memory;
    delete record->processor;
  }
  processors_.clear();
  delete target_;
  target_ = nullptr;
  delete global_options_;
  global_options_ = nullptr;
  delete connection_;
  connection_ = nullptr;
  if (session_.started()) session_.finish();
}

// ------------------------------------------------------------------ finding records

EngineCore::ProcessorRecord *EngineCore::processor_of(CDBE_Processor *processor) {
  for (auto &record : processors_)
    if (record->processor == processor) return record.get();
  return nullptr;
}

EngineCore::ProcessorRecord *EngineCore::processor_of_thread(CDBE_Thread *thread) {
  for (auto &record : processors_)
    if (record->thread == thread) return record.get();
  return nullptr;
}

EngineCore::ProcessorRecord *EngineCore::processor_of_context(CQuillet *context) {
  if (!context) return first_processor();
  if (CDBE_Thread *thread = dynamic_cast<CDBE_Thread *>(context)) return processor_of_thread(thread);
  for (auto &record : processors_)
    if (record->entry_levels.count(static_cast<CDBE_CallStackEntry *>(context))) return record.get();
  if (CDBE_Context *plain = dynamic_cast<CDBE_Context *>(context)) {
    if (ProcessorRecord *record = processor_of(plain->GetProcessor())) return record;
  }
  return nullptr;
}

EngineCore::ProcessorRecord *EngineCore::first_processor() {
  return processors_.empty() ? nullptr : processors_.front().get();
}

EngineCore::ImageRecord *EngineCore::image_of(CDBE_Image *image) {
  for (auto &record : images_)
    if (record->image == image) return record.get();
  return nullptr;
}

}  // namespace engine_control
