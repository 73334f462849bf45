// One debugging session: the toolbox started on the target's agent, the
// processor state the commands work on, the texts of toolbox results, and the
// stop request another thread may make while the target runs.
#ifndef DBGCTL_SESSION_H
#define DBGCTL_SESSION_H

#include <atomic>
#include <string>

#include "console.h"
#include "host_services.h"
#include "target_library.h"
#include "toolbox_entries.h"

namespace dbgctl {

struct SessionOptions {
  std::string toolbox_library = "tolva.dll";
  std::string target_library = "skiv.dll";
  std::string config_file;  // empty: the simulator's defaults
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

  // Asks a running target to stop (or a running image load to give up); may
  // be called from any thread.  False when nothing runs.
  bool interrupt();

  // Marks a request that runs the target or loads an image, for interrupt().
  class Busy {
   public:
    explicit Busy(Session &session) : session_(session) { session_.busy_.store(true); }
    ~Busy() { session_.busy_.store(false); }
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
};

}  // namespace dbgctl

#endif
