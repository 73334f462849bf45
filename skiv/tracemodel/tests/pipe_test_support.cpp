// The in-process Corvel-C instance of the trace-model tests.
#include "pipe_test_support.h"

#include "asm/assembler.h"
#include "instance.h"
#include "processor.h"
#include "run_control.h"
#include "sordi_target.h"

namespace pipetest {

// Each entry in `lines` must end in its own newline, as "TM=pipe\n" does, or the closing brace
// would join the last value.
std::string corvel_c_section(const std::string &lines) {
  return ";; Vantor configuration file type 3\n{ PROCESSORS\n{ MYCORE\nHASMMU=FALSE\nVANTOR=Corvel-C\n" + lines +
         "}\n}\n";
}

PipeInstance::PipeInstance(const std::string &lines) : setup_(corvel_c_section(lines)) {
  state_ = Skiv_CreateInstance(0, setup_.config.tree(), host_.hostif(), nullptr);
  if (state_) Skiv_ResetCore(state_, 0);
  // Drops the start-up text, so a test can compare the whole console text with what its own calls
  // printed.
  host_.clear();
}

PipeInstance::~PipeInstance() {
  if (state_) Skiv_FreeInstance(state_);
  Sordi_ResetGlobals();
}

std::string PipeInstance::load(const std::string &source, bool lisk) {
  testkit::asm_::Options options;
  options.origin = Origin;
  const testkit::asm_::Result result = testkit::asm_::assemble((lisk ? ".lisk\n" : "") + source, options);
  std::string errors;
  for (const auto &error : result.errors) errors += std::to_string(error.line) + ": " + error.message + "\n";
  // Any error returns before memory, CPSR or PC is touched.
  if (!errors.empty()) return errors;
  for (const auto &section : result.sections) {
    uint32_t count = uint32_t(section.bytes.size());
    if (count) state_->OwnModule.rdi->write(state_, section.bytes.data(), section.address, &count, 0);
  }
  // For Lisk this gives 0x13 | 0x20 = 0x33.
  set_register(RegisterCPSR, CpsrSupervisor | (lisk ? CpsrLisk : 0u));
  set_register(15, Origin);
  return errors;
}

// The mask has one bit per register, so CPSR (17) is 0x20000; one bit matches the single word
// passed, and `reg` must stay below 32.
void PipeInstance::set_register(unsigned reg, uint32_t value) {
  state_->OwnModule.rdi->cpu_write(state_, RDIMode_Current, 1u << reg, &value);
}

uint32_t PipeInstance::get_register(unsigned reg) {
  uint32_t value = 0;
  state_->OwnModule.rdi->cpu_read(state_, RDIMode_Current, 1u << reg, &value);
  return value;
}

void PipeInstance::write_word(uint32_t address, uint32_t value) {
  // Lowest byte first whatever the host's order: 0xE3A0902A is stored as 2A 90 A0 E3.
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  uint32_t count = 4;
  state_->OwnModule.rdi->write(state_, bytes, address, &count, 0);
}

// Executes nothing itself; clearing StopReason lets a test tell a later fatal stop from an earlier
// one.
void PipeInstance::begin_run() {
  state_->RunState = SkivRun_Running;
  state_->StopReason = 0;
  Skiv_UpdateCheckLevel(state_);
  pipeline()->running = 1;
}

InstructionPacket *PipeInstance::issue(const TraceModelIssueRequest *request) {
  return TraceModel_IssuePacket(pipeline(), request, 0);
}

TraceModelIssueRequest next_of(const InstructionPacket *packet) {
  return TraceModelIssueRequest{packet->next_id_low, packet->next_id_high, packet->next_address,
                                packet->next_instruction_set};
}

// The cast comes before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t id_of(const InstructionPacket *packet) { return uint64_t(packet->id_high) << 32 | packet->id_low; }

}  // namespace pipetest
