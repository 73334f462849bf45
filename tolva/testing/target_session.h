// A debug controller for the target-control tests: a scripted agent, a
// capturing host interface, a configuration tree and a result hook that
// records the calls it sees, driving the toolbox's start-up and shut-down.
#ifndef TOLVA_TARGET_SESSION_H
#define TOLVA_TARGET_SESSION_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "capturing_hostif.h"
#include "scripted_agent.h"
#include "target_records.h"
#include "tolva/target.h"
#include "toolconf.h"

// What the result hook saw of one call: the call's result and its arguments
// after the result, each as a pointer-sized word.
struct HookCall {
  int result;
  std::vector<uintptr_t> words;
};

// The result hook handed to every start-up.  It records calls only while a
// test has set the kinds of the argument words to take (one operation at a
// time), and answers through `change` when one is set.  The hook receives the
// call's arguments with their own types, so each is taken by its kind: 'w' a
// 32-bit word (a number or target address), 'p' a pointer or handle, 'h' a
// point handle.  Where calls of several entries are recorded, `then` may give
// the kinds of further arguments by the last word taken (an Info code or a
// mode, say).
struct HookRecorder {
  const char *kinds = nullptr;
  std::function<const char *(uintptr_t last)> then;
  std::vector<HookCall> calls;
  std::function<int(int)> change;
  int seen = 0;
  void reset() {
    kinds = nullptr;
    then = nullptr;
    calls.clear();
    change = nullptr;
    seen = 0;
  }
};
extern HookRecorder hook_recorder;
extern "C" int recording_result_hook(int result, ...);

class TargetSession {
 public:
  TargetSession();
  ~TargetSession();
  TargetSession(const TargetSession &) = delete;
  TargetSession &operator=(const TargetSession &) = delete;

  testkit::ScriptedAgent agent;
  testkit::CapturingHostIF host;
  ToolConf *config;

  // Adds a module of the test core kind (or of the given type and name).
  int add_module(const std::string &type = "Qor", const std::string &name = std::string());
  void set(const char *tag, const char *value) { ToolConf_UpdateTagged(config, tag, value); }
  std::string setting(const char *tag) const;

  // Starts the toolbox; `open_bits` go in bits 8-15 of the in/out word.
  int start(unsigned open_bits = 0, void *extra = nullptr);
  // The first processor state after a start (null after a failed one).
  DbgProcessorState *state() const { return state_; }
  uintptr_t inout() const { return inout_; }
  // Makes another state the one shut down through (after its task was kept).
  void shut_down_through(DbgProcessorState *state) { state_ = state; }
  void finish(int target_dead = 0);

  // The calls of an entry in the agent's log, as text.
  std::vector<std::string> calls_of(const std::string &entry) const;
  // The codes of every RDI_Info call logged since `from`.
  std::vector<uint32_t> info_codes(size_t from = 0) const;

 private:
  DbgProcessorState *state_ = nullptr;
  uintptr_t inout_ = 0;
};

// The text of a result code as the client reads it.
std::string error_text(DbgProcessorState *state, int code);

#endif
