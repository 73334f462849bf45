// The model tests' session.
#include "model_session.h"

#include "frames.h"
#include "images.h"
#include "points.h"

namespace engine_model_test {
namespace {

// Brings a test's session up and down and gives the tests their shortcuts into it. SetUp starts
// the session, loads sample.elf into table and only then asks for the catch that ends a run at the
// exit call; run_to and environment rely on all three.
constexpr unsigned kVectorCatch = 0x180;               // the vector-catch request
constexpr uint32_t kCatchSoftwareInterrupt = 1u << 2;  // the exit call's vector

}  // namespace

void ModelSession::SetUp() {
  std::string error;
  ASSERT_TRUE(session.start(options, error)) << error << "\n" << console.text();
  ASSERT_EQ(load_image(session, state(), "sample.elf", false, table), 0) << console.text();
  ASSERT_NE(table, nullptr);
  uint32_t mask = kCatchSoftwareInterrupt;
  ASSERT_EQ(session.toolbox().get<Export::Dbg_RDIInfo>()(state(), kVectorCatch, &mask, nullptr), 0);
}

void ModelSession::TearDown() { session.finish(); }

// The assertions end only this method, so a caller goes on after a failed run.
void ModelSession::run_to(uint32_t address) {
  StopFacts stop;
  ASSERT_EQ(run_to_address(session, state(), address, stop), 0) << stop.stop_text;
  ASSERT_EQ(stop.pc, address) << stop.stop_text;
}

Dbg_Environment ModelSession::environment() {
  Dbg_Environment env = {};
  EXPECT_EQ(current_environment(session, state(), env), 0);
  return env;
}

}  // namespace engine_model_test
