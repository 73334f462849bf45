// Starting and ending a session: the libraries, the configuration tree, the
// toolbox's start-up on the target's agent, and the stop request.
#include "session.h"

#include <stdlib.h>

#include <thread>

#include "configuration.h"
#include "toolbox_text.h"

namespace debug_session {
namespace {

// Every agent and module call passes through here; the session keeps
// each result as the target gave it.
int keep_result(int result, ...) { return result; }

// Exports without which no session can be started.
const Export kStartExports[] = {Export::ToolConf_New,     Export::ToolConf_Reset,
                                Export::ToolConf_Read,    Export::ToolConf_ReadFromFile,
                                Export::ToolConf_Lookup,  Export::ToolConf_UpdateTagged,
                                Export::Dbg_Initialise,   Export::Dbg_Finalise,
                                Export::Dbg_ErrorToChars, Export::Dbg_NewBuf,
                                Export::Dbg_FreeBuf};

// The answer of Dbg_Stop while the target is not yet (or no longer) running.
constexpr int kNotExecuting = 163;

// The session whose toolbox asks its questions here: the toolbox's question
// procedures carry no argument of the client's, and one toolbox serves one
// session at a time.
Session *questioned_session = nullptr;
// The session whose converter is being made: the registration procedure
// carries no argument of the client's.
Session *converting_session = nullptr;

int ask_break_in_literal_pool(DbgProcessorState *, uint32_t address) {
  return questioned_session && questioned_session->allow_break_in_literal_pool(address) ? 1 : 0;
}

}  // namespace

Session::Session(Console &console) : console_(console), hostif_(console) {}

Session::~Session() { finish(); }

bool Session::start(const SessionOptions &options, std::string &error) {
  finish();
  toolbox_library_ = host::load_library(options.toolbox_library.c_str());
  if (!toolbox_library_) {
    error = "cannot load the toolbox library '" + options.toolbox_library + "': " + host::last_error_text();
    return false;
  }
  host::LibraryHandle library = toolbox_library_;
  toolbox_.resolve([library](const char *name) { return host::library_symbol(library, name); });
  for (Export needed : kStartExports) {
    if (!toolbox_.has(needed)) {
      error = "'" + options.toolbox_library + "' has no " + export_name(needed);
      finish();
      return false;
    }
  }

  if (!target_.open(options.target_library, error)) {
    finish();
    return false;
  }
  ConfigurationPlan plan;
  plan.file = options.config_file;
  plan.target_directory = target_.directory();
  plan.files_directory = host::program_directory();
  const char *qorconf = getenv("QORCONF");
  plan.files_path_in_environment = qorconf && *qorconf;
  config_ = make_configuration(toolbox_, plan, error);
  if (!config_ || !target_.configure(config_, error)) {
    finish();
    return false;
  }
  const RDI_ProcVec *agent = target_.agent_vector(error);
  if (!agent || (options.async && !start_converter(agent, &agent, error))) {
    finish();
    return false;
  }

  uintptr_t state_word = 0;
  int result =
      toolbox_.get<Export::Dbg_Initialise>()(config_, hostif_.hostif(), keep_result, agent, &state_word, nullptr);
  state_ = reinterpret_cast<DbgProcessorState *>(state_word);
  if (!state_) {
    // A failed start-up leaves its text in the toolbox's last-error text.
    error = "the toolbox could not start on the target: " + error_text(result);
    finish();
    return false;
  }
  if (result != 0) console_.print("Warning: %s\n", error_text(result).c_str());
  // The debugger's own variables ($vector_catch and the others) live in the
  // "$" table, which the toolbox makes when a client first asks for it.
  if (toolbox_.has(Export::Dbg_NewSymTable)) toolbox_.get<Export::Dbg_NewSymTable>()(state_, "$");
  if (toolbox_.has(Export::Dbgcpp_Register_Ask_SetBPinLitPool)) {
    questioned_session = this;
    toolbox_.get<Export::Dbgcpp_Register_Ask_SetBPinLitPool>()(state_, ask_break_in_literal_pool);
  }
  return true;
}

void Session::finish() {
  if (questioned_session == this) questioned_session = nullptr;
  if (state_) toolbox_.get<Export::Dbg_Finalise>()(state_, 0);
  state_ = nullptr;
  if (converter_) {
    const SORDIVector *sordi = target_.sordi();
    if (sordi && sordi->RegisterYieldCallback) sordi->RegisterYieldCallback(nullptr, nullptr);
    toolbox_.get<Export::RDIASyncConv_Free>()(converter_);
  }
  converter_ = nullptr;
  service_ = nullptr;
  if (config_) toolbox_.get<Export::ToolConf_Reset>()(config_);
  config_ = nullptr;
  target_.close();
  toolbox_.clear();
  host::free_library(toolbox_library_);
  toolbox_library_ = nullptr;
}

std::string Session::error_text(int code) const {
  ToolboxText text(toolbox_);
  Dbg_Buf *buffer = text.empty();
  if (!buffer || !toolbox_.has(Export::Dbg_ErrorToChars)) return "toolbox result " + std::to_string(code);
  toolbox_.get<Export::Dbg_ErrorToChars>()(state_, code, buffer);
  std::string result = text.text();
  return result.empty() ? "toolbox result " + std::to_string(code) : result;
}

std::string Session::stop_text(int program_state) const {
  ToolboxText text(toolbox_);
  Dbg_Buf *buffer = text.empty();
  if (!buffer || !toolbox_.has(Export::Dbg_ProgramStateToChars))
    return "stop reason " + std::to_string(program_state);
  toolbox_.get<Export::Dbg_ProgramStateToChars>()(state_, program_state, buffer);
  return text.text();
}

bool Session::allow_break_in_literal_pool(uint32_t address) {
  switch (questions_) {
    case Questions::accept: return true;
    case Questions::refuse: return false;
    case Questions::ask: break;
  }
  for (;;) {
    console_.print("0x%08x holds data (a literal pool); a breakpoint there changes the data. Set it? (y/n) ",
                   unsigned(address));
    char answer[64];
    if (!console_.read_line(answer, sizeof answer)) {
      console_.print("\n");
      return false;
    }
    if (answer[0] == 'y' || answer[0] == 'Y') return true;
    if (answer[0] == 'n' || answer[0] == 'N') return false;
  }
}

bool Session::start_converter(const RDI_ProcVec *agent, const RDI_ProcVec **vector, std::string &error) {
  for (Export needed : {Export::RDIASyncConv_WINRDI_151ToASync, Export::RDIASyncConv_WINRDI_Register_YC,
                        Export::RDIASyncConv_Free}) {
    if (!toolbox_.has(needed)) {
      error = "the toolbox has no " + std::string(export_name(needed)) + " for -async";
      return false;
    }
  }
  converting_session = this;
  converter_ = toolbox_.get<Export::RDIASyncConv_WINRDI_151ToASync>()(agent, vector, converter_registered);
  converting_session = nullptr;
  if (!converter_) {
    error = "the asynchronous converter could not be made";
    return false;
  }
  session_thread_ = std::this_thread::get_id();
  toolbox_.get<Export::RDIASyncConv_WINRDI_Register_YC>()(converter_, converter_yield, this);
  // The simulator calls its yield callback as it runs, on the converter's
  // worker: there the queued stop request is run.
  const SORDIVector *sordi = target_.sordi();
  if (sordi && sordi->RegisterYieldCallback) sordi->RegisterYieldCallback(target_yield, this);
  return true;
}

void Session::converter_registered(RDIASyncConv_ServiceProc *service, RDIAsyncConverter *) {
  if (converting_session) converting_session->service_ = service;
}

// While the session's thread waits for a run: a stop asked for on another
// thread is asked again here, where the converter's vector may be called.
void Session::converter_yield(void *argument) {
  Session *session = static_cast<Session *>(argument);
  if (std::this_thread::get_id() != session->session_thread_) return;
  if (session->stop_pending_.exchange(false) && session->state_ && session->toolbox_.has(Export::Dbg_Stop))
    session->toolbox_.get<Export::Dbg_Stop>()(session->state_);
}

void Session::target_yield(void *argument) {
  Session *session = static_cast<Session *>(argument);
  if (session->converter_ && session->service_) session->service_(session->converter_);
}

bool Session::interrupt() {
  if (!state_ || !toolbox_.has(Export::Dbg_Stop)) return false;
  if (converter_) {
    // The flag is set at once (an image load gives up); the target is asked
    // from the session's thread.
    if (!busy_.load()) return false;
    stop_pending_.store(true);
    toolbox_.get<Export::Dbg_Stop>()(state_);
    return true;
  }
  // Between the start of a request and the moment the target runs the
  // toolbox answers that nothing executes yet: ask again until the target
  // takes the request or the request has ended.
  while (busy_.load()) {
    if (toolbox_.get<Export::Dbg_Stop>()(state_) != kNotExecuting) return true;
    std::this_thread::yield();
  }
  return false;
}

}  // namespace debug_session
