// A toolbox processor state over the scripted agent, wired as a debugger
// session wires it, for the benchmarks that load images through
// Dbg_LoadFile: one controller, one task and one processor state on the
// agent's first module, whose PC reads as the given address.
#ifndef BENCH_AGENT_SESSION_H
#define BENCH_AGENT_SESSION_H

#include <cstdint>

#include "controller_internal.h"
#include "scripted_agent.h"
#include "target_records.h"

class BenchAgentSession {
 public:
  explicit BenchAgentSession(uint32_t pc) {
    bench_pc() = pc;
    agent.add_module(testkit::ModuleSetup{});
    controller.first_task = &task;
    controller.fp_kind = 1;
    controller.agent = agent.vector();
    controller.agent_handle = agent.handle();
    task.controller = &controller;
    task.first_state = &state;
    task.download_block_size = 0x4000;
    state.task = &task;
    state.controller = &controller;
    state.rdi = agent.module_entry(0).rdi ? agent.module_entry(0).rdi : agent.vector();
    state.handle = agent.module_handle(0);
    state.ops.current_pc = [](DbgProcessorState *) { return bench_pc(); };
    state.ops.discard_calls = [](DbgProcessorState *) { return 0; };
  }
  BenchAgentSession(const BenchAgentSession &) = delete;
  BenchAgentSession &operator=(const BenchAgentSession &) = delete;

  testkit::ScriptedAgent agent;
  DbgController controller{};
  DbgTask task{};
  DbgProcessorState state{};

 private:
  static uint32_t &bench_pc() {
    static uint32_t pc = 0;
    return pc;
  }
};

#endif
