// A debug session on the simulator with the sample program (sample.elf
// beside the tests) loaded and its end caught, for the tests of the
// engine's model.
#ifndef ENGINE_MODEL_TESTS_MODEL_SESSION_H
#define ENGINE_MODEL_TESTS_MODEL_SESSION_H

#include <gtest/gtest.h>

#include <string>

#include "console.h"
#include "execution.h"
#include "model_support.h"
#include "session.h"

namespace engine_model_test {

using namespace engine;

// The sample program's facts, hand-worked from sample.s and sample.c: code
// addresses of its procedures and lines.
constexpr uint32_t kFill = 0x8060;
constexpr uint32_t kFillLine30 = 0x8088;
constexpr uint32_t kMainAfterFill = 0x80c8;  // main at line 38, after the call of fill
constexpr uint32_t kHalt = 0x8020;           // _start's endless loop after the exit call
constexpr uint32_t kCounter = 0xa000;
constexpr uint32_t kTable = 0xa004;

class ModelSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  DbgProcessorState *state() { return session.state(); }
  // Breaks at an address and runs there from the start.
  void run_to(uint32_t address);
  Dbg_Environment environment();

  debug_session::SessionOptions options;  // the session's options, set before SetUp
  debug_session::StringConsole console;
  debug_session::Session session{console};
  Dbg_SymTable *table = nullptr;
};

}  // namespace engine_model_test

#endif
