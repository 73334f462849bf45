// The target the expression tests evaluate against: a controller, a task and
// one processor state built in code over the scripted agent, with registers,
// a stack pointer and a procedure-call operation the tests control.
#ifndef TOLVA_EXPR_TESTS_EXPR_TARGET_H
#define TOLVA_EXPR_TESTS_EXPR_TARGET_H

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "dbg_environment.h"
#include "dbg_expr.h"
#include "scripted_agent.h"
#include "symtab.h"
#include "target_records.h"
#include "toolconf.h"

namespace expr_test {

struct TargetOptions {
  int order = DbgOrder_Little;
  bool mixed_long_long = false;
  bool mixed_doubles = false;
  bool float_literals = true;  // the processor feature that lets numbers be doubles
};

// What the processor's call operation was handed.
struct TargetCall {
  uint32_t address;
  int return_kind;
  std::vector<uint32_t> words;
  int instruction_set;
  uint32_t restored_sp;  // the argument block's stack pointer
  uint32_t sp_at_call;   // the processor's stack pointer when called
};

class ExprTarget {
 public:
  explicit ExprTarget(const TargetOptions &options = TargetOptions());
  ~ExprTarget();
  ExprTarget(const ExprTarget &) = delete;
  ExprTarget &operator=(const ExprTarget &) = delete;

  DbgProcessorState *state() { return &state_; }
  DbgController *controller() { return &controller_; }
  DbgTask *task() { return &task_; }
  testkit::ScriptedAgent &agent() { return *agent_; }
  ToolConf *config() { return config_; }

  // Loads ELF image bytes through a file in the working directory; null
  // when the load fails, with its code in load_result.
  Dbg_SymTable *load(const std::vector<uint8_t> &elf);
  int load_result = 0;
  // An environment at the file scope of a table.
  Dbg_Environment file_scope(Dbg_SymTable *table);

  // Registers 0-15 of the processor and its stack pointer.
  uint32_t registers[16] = {};
  uint32_t sp = 0x80000;

  // The call operation: every call is recorded; it answers call_answer and
  // leaves call_results in the task's results record.  The floating-point
  // conversion takes an image's first two words as the bits of a double.
  int call_answer = 0;
  uint32_t call_results[8] = {};
  std::vector<TargetCall> calls;

 private:
  std::unique_ptr<testkit::ScriptedAgent> agent_;
  ToolConf *config_;
  DbgController controller_{};
  DbgTask task_{};
  DbgProcessorState state_{};
  std::vector<std::string> files_;
};

// Evaluates a text (copied, the parser writes into it) in an environment.
int eval_text(DbgProcessorState *state, Dbg_Environment *env, const std::string &text, Dbg_Value *value,
              int flags = 0);

}  // namespace expr_test

#endif
