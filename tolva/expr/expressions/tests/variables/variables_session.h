// The debugger-variable tests' controller: the toolbox over the scripted
// agent with the Qor core kind, the "$" table asked for as a client asks,
// and the variables read, written and printed as a client reaches them.
#ifndef TOLVA_VARIABLES_TESTS_VARIABLES_SESSION_H
#define TOLVA_VARIABLES_TESTS_VARIABLES_SESSION_H

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "dbg_value.h"
#include "target_session.h"
#include "tolva/records.h"

namespace variables_test {

// What the agent saw of one Info request: the module (or testkit::kAgentTarget),
// the code, the first argument as a word (pointer value), and the words the
// two arguments pointed to when the request arrived (0 for a null pointer).
struct SeenInfo {
  int module;
  unsigned code;
  uintptr_t arg1;
  uint32_t arg1_word;
  uint32_t arg2_word;
};

class VariablesSession {
 public:
  VariablesSession();
  ~VariablesSession();
  VariablesSession(const VariablesSession &) = delete;
  VariablesSession &operator=(const VariablesSession &) = delete;

  TargetSession session;
  testkit::ScriptedAgent &agent() { return session.agent; }

  // Answers each code with 0 (a probe that passes) for any module.
  void answer(const std::vector<unsigned> &codes);
  // Answers a code with `result` (changeable later through `results`),
  // writing the words given through the arguments, and records each request.
  void watch(unsigned code, int result, const std::vector<uint32_t> &arg1_out = {},
             const std::vector<uint32_t> &arg2_out = {}, int module = testkit::kAnyTarget);
  int &result_of(unsigned code);

  // Starts the toolbox (one Qor module unless the test added others); then,
  // with `variables`, asks for the "$" table, which registers the variables.
  bool start(bool variables = true);
  Dbg_SymTable *make_variables();
  DbgProcessorState *state() const { return session.state(); }
  DbgController *controller() const { return state() ? state()->controller : nullptr; }

  // The value of an expression in the current environment.
  int value_of(const std::string &expression, Dbg_Value *value);
  bool exists(const std::string &name);
  int read(const std::string &expression, uint32_t *word);
  int read_text(const std::string &expression, std::string *text);
  int write(const std::string &expression, uint32_t word);
  int write_text(const std::string &expression, const char *text);
  // A store made straight through the variable's accessor (for variables
  // whose type no assignment of a word reaches).
  int store_through_accessor(const std::string &expression, uint32_t word);
  // The printed value, or "<error N>".
  std::string print(const std::string &expression);

  // The requests of the watched codes, and the object-write notices, since
  // the start or the last clear.
  std::vector<SeenInfo> seen;
  std::vector<SeenInfo> seen_of(unsigned code) const;
  std::vector<Dbg_WrittenObject> notices;
  void clear() {
    seen.clear();
    notices.clear();
  }

 private:
  std::map<unsigned, int> results_;
};

// The names of the variables of the "$" table, in the order they were entered.
std::vector<std::string> variable_names(Dbg_SymTable *table);

}  // namespace variables_test

#endif
