// Running the program: go, a step (into or over calls, by statement or by
// instruction), a step out, a run to an address, and setting the program
// counter; each run ends with the toolbox's stop reason and its text.
#ifndef ENGINE_EXECUTION_H
#define ENGINE_EXECUTION_H

#include <stdint.h>

#include <atomic>
#include <string>

#include "model_support.h"

namespace engine {

enum class RunKind { go, step_into, step_over, step_out };

struct StopFacts {
  int result = 0;              // the request's result
  int32_t program_state = -1;  // the stop reason (DbgState_); -1 when the target did not run
  std::string stop_text;       // the toolbox's text of the stop reason
  uint32_t pc = 0;             // where the program stopped
  bool ran() const { return program_state >= 0; }
};

// Whether the processor can start a run now: 0, or the toolbox's refusal
// (a failed load or a target stopped for good leaves it unable to run until
// a load succeeds).  A toolbox that cannot tell lets the run find out.
int can_execute(const Session &session, DbgProcessorState *state);

// One run; the session is marked busy for its stop requests while it runs.
// instruction: steps by instruction rather than by statement.  stop_asked:
// a flag another thread sets before it asks the session to interrupt; a
// request that came before the session was marked busy (and so found
// nothing to interrupt) ends the run before the target moves, as
// interrupted.
int run_program(Session &session, DbgProcessorState *state, RunKind kind, bool instruction, StopFacts &out,
                const std::atomic<bool> *stop_asked = nullptr);

// Runs until the address is reached (or something else stops the program).
int run_to_address(Session &session, DbgProcessorState *state, uint32_t address, StopFacts &out,
                   const std::atomic<bool> *stop_asked = nullptr);

// Sets the program counter (and the current environment with it); with sp
// given, the stack pointer first.
int set_pc(const Session &session, DbgProcessorState *state, uint32_t pc, const uint32_t *sp = nullptr);

// Whether a stop reason is a processor exception or a caught vector, and
// the bit of its vector (0 reset, 1 undefined instruction, 2 software
// interrupt, 3 prefetch abort, 4 data abort, 5 address, 6 IRQ, 7 FIQ).
bool exception_vector(int32_t program_state, uint32_t &bit);

// Profiling: start sampling, stop, clear, write the profile file.
enum class ProfileAction { start, stop, clear, write };
int profile(const Session &session, DbgProcessorState *state, ProfileAction action, uint32_t interval,
            const std::string &path);

}  // namespace engine

#endif
