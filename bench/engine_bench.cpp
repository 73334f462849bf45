// Benchmark of the debug engine.  In every configuration, its model on the
// simulator through the toolbox: evaluations of the sample's `pt` at line 30
// of fill, the source lines of a generated 10,000-line file, and runs that
// end at a breakpoint one instruction on.  In the Windows configurations
// also the engine control itself, called through its dispatch interface as
// the debugger calls it (engine_bench_control.cpp): method round trips from
// the calling thread to the engine thread and back, the same evaluations,
// GetLines of the whole file, and the time from a breakpoint hit to the
// ExecutionStopped event at the sink.  The control is a window: run the
// Windows builds under a display (testkit/window/with-display).
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_configuration.h"
#include "console.h"
#include "engine_bench_figures.h"
#include "engine_bench_lines.h"
#include "execution.h"
#include "frames.h"
#include "images.h"
#include "points.h"
#include "rdi_info.h"
#include "source_lines.h"
#include "values.h"

namespace engine_bench {

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void print_spread(const char *what, std::vector<double> seconds) {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  double total = 0;
  for (double s : seconds) total += s;
  printf("%-44s median %8.1f us, mean %8.1f us, slowest %8.1f us (%zu runs)\n", what,
         seconds[seconds.size() / 2] * 1e6, total / double(seconds.size()) * 1e6, seconds.back() * 1e6,
         seconds.size());
}

namespace {

using namespace engine;

// A session with an image loaded; false with the reason printed.
bool start(debug_session::Session &session, debug_session::StringConsole &console, const char *image,
           Dbg_SymTable *&table) {
  std::string error;
  if (!session.start(debug_session::SessionOptions(), error)) {
    printf("model: no session: %s\n", error.c_str());
    return false;
  }
  if (int result = load_image(session, session.state(), image, false, table)) {
    printf("model: cannot load %s: %s\n%s", image, session.error_text(result).c_str(), console.text().c_str());
    return false;
  }
  return true;
}

// Each part answers false when it could not measure what it should.
bool model_evaluations() {
  debug_session::StringConsole console;
  debug_session::Session session(console);
  Dbg_SymTable *table = nullptr;
  if (!start(session, console, kSampleImage, table)) return false;
  DbgProcessorState *state = session.state();
  StopFacts stop;
  if (run_to_address(session, state, kFillLine30, stop) != 0 || stop.pc != kFillLine30) {
    printf("model: the sample does not stop at line 30 of fill: %s\n", stop.stop_text.c_str());
    session.finish();
    return false;
  }
  Dbg_Environment env = {};
  current_environment(session, state, env);
  ValueFacts facts;
  Clock::time_point start_time = Clock::now();
  for (int i = 0; i < kEvaluations; ++i) {
    if (evaluate(session, state, env, "pt", facts) != 0 || facts.child_count != 2) {
      printf("model: pt does not evaluate (%d): %s\n", i, facts.text.c_str());
      session.finish();
      return false;
    }
  }
  double seconds = seconds_since(start_time);
  printf("%-44s %10.0f /s (%d in %.1f ms)\n", "model: evaluations of pt", kEvaluations / seconds, kEvaluations,
         seconds * 1e3);

  // Runs from the start-up's endless loop to its own breakpoint: one
  // instruction each.
  BreakpointRecord point;
  point.address = kHalt;
  if (set_pc(session, state, kHalt) != 0 || set_breakpoint(session, state, point) != 0) {
    printf("model: cannot set the breakpoint at the loop\n");
    session.finish();
    return false;
  }
  // The simulator's count of instructions, first of its counters.
  auto instructions = [&] {
    uint32_t counters[64] = {};
    uint32_t words = 0;
    session.toolbox().get<Export::Dbg_RDIInfo>()(state, RDIInfo_Cycles, counters, &words);
    return uint64_t(counters[0]) << 32 | counters[1];
  };
  uint64_t before = instructions();
  std::vector<double> runs;
  for (int i = 0; i < kBreakpointRuns; ++i) {
    Clock::time_point run_start = Clock::now();
    if (run_program(session, state, RunKind::go, false, stop) != 0 || stop.program_state != DbgState_Breakpoint) {
      printf("model: the run did not stop at the breakpoint: %s\n", stop.stop_text.c_str());
      session.finish();
      return false;
    }
    runs.push_back(seconds_since(run_start));
  }
  print_spread("model: run to a breakpoint one step on", runs);
  printf("%-44s %10.2f\n", "model: instructions per run", double(instructions() - before) / double(kBreakpointRuns));
  session.finish();
  return true;
}

bool model_lines() {
  debug_session::StringConsole console;
  debug_session::Session session(console);
  Dbg_SymTable *table = nullptr;
  if (!start(session, console, engine_bench_lines::kImageName, table)) return false;
  DbgProcessorState *state = session.state();
  LineMap map;
  Clock::time_point start_time = Clock::now();
  int built = map.build(session, state, table);
  double build_seconds = seconds_since(start_time);
  std::vector<SourceLineFacts> lines;
  start_time = Clock::now();
  int read = read_source_lines(session, state, table, engine_bench_lines::kSourceName, 1,
                               engine_bench_lines::kLineCount, map, lines);
  double read_seconds = seconds_since(start_time);
  const bool measured =
      built == 0 && read == 0 && lines.size() == size_t(engine_bench_lines::kLineCount) && lines[2].code_starts;
  if (!measured) {
    printf("model: the source lines were not read: %s\n", session.error_text(built ? built : read).c_str());
  } else {
    printf("%-44s %10.2f ms (once per image)\n", "model: map of the lines with code", build_seconds * 1e3);
    printf("%-44s %10.2f ms\n", "model: 10,000 source lines read and marked", read_seconds * 1e3);
  }
  session.finish();
  return measured;
}

}  // namespace
}  // namespace engine_bench

int main() {
  bench_print_configuration();
  std::string error;
  if (!engine_bench_lines::write_image(error)) {
    printf("engine_bench: %s\n", error.c_str());
    return 1;
  }
  // A part whose input is missing, or that does not run as it should,
  // measured nothing: the benchmark fails.
  bool measured = engine_bench::model_evaluations();
  measured = engine_bench::model_lines() && measured;
#ifdef _WIN32
  measured = engine_bench::control_figures() && measured;
#endif
  return measured ? 0 : 1;
}
