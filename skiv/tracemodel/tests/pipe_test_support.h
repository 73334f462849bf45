// Support for the trace-model tests: a Corvel-C instance made in this process
// on a processor table built in code, with programs from the test kit's
// assembler written into its memory, so that a test can act as the model
// (issuing and retiring packets itself) and look into the packets.
#ifndef SKIV_TRACEMODEL_TESTS_PIPE_TEST_SUPPORT_H
#define SKIV_TRACEMODEL_TESTS_PIPE_TEST_SUPPORT_H

#include <stdint.h>

#include <string>

#include "skiv_state.h"
#include "test_support.h"
#include "trace_model.h"

namespace pipetest {

enum : uint32_t {
  Origin = 0x8000,
  CpsrSupervisor = 0x13,
  CpsrIRQ = 0x12,
  CpsrLisk = 0x20,
  CpsrZ = 1u << 30,
  CpsrC = 1u << 29,
  RegisterCPSR = 17
};

// The processor table of a Corvel-C core with the given lines (TM, MaxInPipe...).
std::string corvel_c_section(const std::string &lines = "");

class PipeInstance {
 public:
  explicit PipeInstance(const std::string &lines = "");
  ~PipeInstance();
  PipeInstance(const PipeInstance &) = delete;
  PipeInstance &operator=(const PipeInstance &) = delete;

  SkivState *state() const { return state_; }
  TraceModelPipeline *pipeline() const { return static_cast<TraceModelPipeline *>(state_->TraceModel); }
  TraceModelInstance *instance() const { return TraceModel_OfState(state_); }
  testkit::CapturingHostIF &host() { return host_; }

  // Assembles Qor (or Lisk) text at the origin, writes it into memory and
  // points the PC at it in Supervisor mode; answers the assembler's errors.
  std::string load(const std::string &source, bool lisk = false);
  void set_register(unsigned reg, uint32_t value);
  uint32_t get_register(unsigned reg);
  void write_word(uint32_t address, uint32_t value);
  // Starts a run as the run control does, without a model: the pipeline's
  // running flag set, so that a test can issue and retire as the model would.
  void begin_run();
  InstructionPacket *issue(const TraceModelIssueRequest *request = nullptr);

 private:
  skivtest::WorkingSetup setup_;
  testkit::CapturingHostIF host_;
  SkivState *state_ = nullptr;
};

// A request for the instruction a packet says comes next, or for another address.
TraceModelIssueRequest next_of(const InstructionPacket *packet);
uint64_t id_of(const InstructionPacket *packet);

}  // namespace pipetest

#endif
