// One debugging session: the toolbox started on the target's agent, the
// processor state the commands work on, the texts of toolbox results, and the
// stop request another thread may make while the target runs.
#ifndef DEBUG_SESSION_SESSION_H
#define DEBUG_SESSION_SESSION_H

#include <stdint.h>

#include <atomic>
#include <string>
#include <thread>

#include "console.h"
#include "library_host.h"
#include "target_library.h"
#include "toolbox_entries.h"

namespace debug_session {

// How the toolbox's questions to the user (may a breakpoint go into a literal
// pool?) are answered: asked on the console, or answered without asking.
enum class Questions { ask, refuse, accept };

struct SessionOptions {
  std::string toolbox_library = "tolva.dll";
  std::string target_library = "skiv.dll";
  std::string config_file;  // empty: the simulator's defaults
  bool async = false;       // the target's calls made through the asynchronous converter
};

class Session {
 public:
  explicit Session(Console &console);
  ~Session();
  Session(const Session &) = delete;
  Session &operator=(const Session &) = delete;

  // Loads both libraries and starts the toolbox; false with a text when the
  // session cannot be had.  A start-up that completes with a status left by
  // the toolbox is reported on the console and counts as started.
  bool start(const SessionOptions &options, std::string &error);
  // Finalises the toolbox and unloads both libraries.
  void finish();

  bool started() const { return state_ != nullptr; }
  DbgProcessorState *state() const { return state_; }
  const ToolboxEntries &toolbox() const { return toolbox_; }
  Console &console() { return console_; }
  TargetLibrary &target() { return target_; }

  // The toolbox's text for a result code, and for a stop reason.
  std::string error_text(int code) const;
  std::string stop_text(int program_state) const;

  // How questions are answered from now on (refused at first).
  void set_questions(Questions questions) { questions_ = questions; }
  Questions questions() const { return questions_; }
  // The answer to the toolbox's question whether a breakpoint may be set at
  // an address that holds data (a literal pool): true to set it.
  bool allow_break_in_literal_pool(uint32_t address);

  // Asks a running target to stop (or a running image load to give up); may
  // be called from any thread.  False when nothing runs.  Through the
  // asynchronous converter, whose vector only the session's own thread may
  // call, the request is made again on that thread while it waits for the
  // run.
  bool interrupt();
  bool asynchronous() const { return converter_ != nullptr; }

  // Marks a request that runs the target or loads an image, for interrupt().
  class Busy {
   public:
    explicit Busy(Session &session) : session_(session) { session_.busy_.store(true); }
    ~Busy() {
      session_.busy_.store(false);
      session_.stop_pending_.store(false);
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

   private:
    Session &session_;
  };

 private:
  Console &console_;
  ConsoleHostIF hostif_;
  host::LibraryHandle toolbox_library_ = nullptr;
  ToolboxEntries toolbox_;
  TargetLibrary target_;
  ToolConf *config_ = nullptr;
  DbgProcessorState *state_ = nullptr;
  std::atomic<bool> busy_{false};
  Questions questions_ = Questions::refuse;

  // The asynchronous converter: its service procedure (run by the target's
  // yield callback, so that a stop request reaches the running target), the
  // session's thread and a stop asked for on another thread.
  bool start_converter(const RDI_ProcVec *agent, const RDI_ProcVec **vector, std::string &error);
  static void converter_registered(RDIASyncConv_ServiceProc *service, RDIAsyncConverter *converter);
  static void converter_yield(void *session);
  static void target_yield(void *session);
  RDIAsyncConverter *converter_ = nullptr;
  RDIASyncConv_ServiceProc *service_ = nullptr;
  std::thread::id session_thread_;
  std::atomic<bool> stop_pending_{false};
};

}  // namespace debug_session

#endif
