// The program's exit call ends a run without the user's catch of the
// software-interrupt vector, in either byte order of the target and from
// either instruction state: the sample with its exit call made in the Qor
// state or, after an exchange, in the Lisk state, written in the target's
// byte order.  An interrupt of another number is no exit call: the run
// goes on into its handler, where a breakpoint on the vector's loop stops it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine_fixture.h"
#include "sample_image.h"
#include "sample_texts.h"
#include "scratch_file.h"

namespace engine_control_test {
namespace exit_call {
namespace {

using testkit::ScratchFile;
using testkit::image::ByteOrder;

enum class State { qor, lisk };

struct ExitCase {
  const char *name;
  ByteOrder order;
  State state;
  const char *number;  // the software interrupt's number, as the assembly writes it
  bool ends;           // the interrupt is the exit call
};

void PrintTo(const ExitCase &c, std::ostream *out) { *out << c.name; }

// The usual semihosting numbers are 0x123456 in the Qor state and 0xAB in
// the Lisk state.
const ExitCase kExitCases[] = {
    {"QorLittle", ByteOrder::little, State::qor, "0x123456", true},
    {"QorBig", ByteOrder::big, State::qor, "0x123456", true},
    {"QorBigOtherNumber", ByteOrder::big, State::qor, "0x123457", false},
    {"LiskLittle", ByteOrder::little, State::lisk, "0xAB", true},
    {"LiskBig", ByteOrder::big, State::lisk, "0xAB", true},
    {"LiskOtherNumber", ByteOrder::little, State::lisk, "0xAC", false},
};

constexpr const char *kExitCall = "        SWI     0x123456\n";

// The sample's assembly with its exit call's interrupt made as the case
// says.  In the Lisk state the start-up exchanges into Lisk code (the pc
// reads 8 ahead of the ADD, so r2 is the address after the BX with the
// state bit set) that holds the interrupt and a loop of its own, four bytes
// in all, so that the Qor code after it stays word-aligned.
std::string exit_assembly(const ExitCase &c) {
  std::string assembly = testkit::sample::sample_assembly();
  const size_t at = assembly.find(kExitCall);
  if (at == std::string::npos) return std::string();
  std::string call;
  if (c.state == State::qor) {
    call = std::string("        SWI     ") + c.number + "\n";
  } else {
    call = std::string(
               "        ADD     r2, pc, #1\n"
               "        BX      r2\n"
               "        .lisk\n"
               "        SWI     ") +
           c.number +
           "\n"
           "lisk_halt:\n"
           "        B       lisk_halt\n"
           "        .qor\n";
  }
  return assembly.replace(at, std::string(kExitCall).size(), call);
}

constexpr const char *kProgramFile = "engine_exit_call.elf";
constexpr const char *kConfigurationFile = "engine_exit_call.cnf";
// A big-endian target: the debugger's byte order and the memory's.
constexpr const char *kBigEndianConfiguration = "BYTESEX=B\nENDIANNESS=B\n";

class EngineExitCall : public EngineFixture, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(EngineExitCall, TheExitCallEndsTheRunInEitherOrderAndState) {
  const ExitCase &c = GetParam();
  const std::string assembly = exit_assembly(c);
  ASSERT_FALSE(assembly.empty()) << "the sample's exit call was not found";
  const testkit::sample::SampleImage sample = testkit::sample::build_sample_from(assembly, c.order);
  ASSERT_TRUE(sample.ok()) << sample.error;
  ScratchFile program(kProgramFile, sample.elf.data(), sample.elf.size());
  // A little-endian target is the simulator's default configuration.
  const bool big = c.order == ByteOrder::big;
  std::unique_ptr<ScratchFile> configuration;
  if (big) {
    configuration = std::make_unique<ScratchFile>(kConfigurationFile, kBigEndianConfiguration);
    const std::string data = std::string("CONFIG=") + kConfigurationFile + "\n";
    environment_.Reinstate(0x151, data.c_str(), int(data.size()));
  }
  ASSERT_NO_FATAL_FAILURE(connect());
  CDBE_Index banks(0);
  CDBE_MemBank *bank = processor()->GetNextMemBank(banks);
  ASSERT_NE(bank, nullptr);
  ASSERT_EQ(bank->IsBigEndian(), big) << "the target's byte order";
  ASSERT_NO_FATAL_FAILURE(load_program(kProgramFile));

  // No catch of the user's; a breakpoint on the vector's loop at 0x8.
  thread()->SetExceptionCatchVector(0, 0xFFFFFFFFul);
  ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, thread()));
  CQuillet *point = break_at_address(0x8);
  ASSERT_NE(point, nullptr);

  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  ASSERT_EQ(stop.causes.size(), 1u);
  if (c.ends) {
    EXPECT_EQ(stop.causes[0].type, QC_Position);
    EXPECT_EQ(stop.causes[0].address, 0x8u);
  } else {
    EXPECT_EQ(stop.causes[0].object, point);
  }
  EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), 0x8u);
  EXPECT_EQ(thread()->IsTerminated(), c.ends);
  hand_back(point);
}

INSTANTIATE_TEST_SUITE_P(Cases, EngineExitCall, ::testing::ValuesIn(kExitCases),
                         [](const ::testing::TestParamInfo<ExitCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace exit_call
}  // namespace engine_control_test
