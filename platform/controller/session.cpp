// Starting and ending a session: the libraries, the configuration tree, the
// toolbox's start-up on the target's agent, and the stop request.
#include "session.h"

#include <stdlib.h>

#include <thread>

#include "configuration.h"
#include "toolbox_text.h"

namespace dbgctl {
namespace {

// Every agent and module call passes through here; the controller keeps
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
  if (!agent) {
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
  return true;
}

void Session::finish() {
  if (state_) toolbox_.get<Export::Dbg_Finalise>()(state_, 0);
  state_ = nullptr;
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

bool Session::interrupt() {
  if (!state_ || !toolbox_.has(Export::Dbg_Stop)) return false;
  // Between the start of a request and the moment the target runs the
  // toolbox answers that nothing executes yet: ask again until the target
  // takes the request or the request has ended.
  while (busy_.load()) {
    if (toolbox_.get<Export::Dbg_Stop>()(state_) != kNotExecuting) return true;
    std::this_thread::yield();
  }
  return false;
}

}  // namespace dbgctl
