// A breakpoint on a source line with code in several places, through the
// engine: the optimised C++ program of the test kit (largest.cpp at -O2),
// whose template largest is compiled for two types, each instance a line
// sequence of its own.  Line 5 starts largest<int> at 0x8100 and
// largest<short int> at 0x8200; main calls the int instance first.  One
// point of the user's stops in both.  A point on a function with inlined
// copies stops in each: fib (fib.c) at 0x8400, inlined into itself at 0x8410
// and 0x8438; fib(3) stops at 0x8400, then 0x8410, then 0x8400 again (the
// copy's call of fib(1)).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine_fixture.h"
#include "optimised_program.h"
#include "scratch_file.h"

namespace engine_control_test {
namespace template_lines {
namespace {

constexpr unsigned long kVectorSoftwareInterrupt = 1ul << 2;
constexpr const char *kProgramFile = "engine_optimised.elf";

class EngineTemplateLines : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_NO_FATAL_FAILURE(load_program(program_.name()));
    thread()->SetExceptionCatchVector(kVectorSoftwareInterrupt, 0xFFFFFFFFul);
    ASSERT_NO_FATAL_FAILURE(accept(DBE_METHOD_SetData, thread()));
  }
  CDBE_File *largest_cpp() {
    for (CQuillet *file : image_files_)
      if (static_cast<CDBE_File *>(file)->GetName() == "largest.cpp") return static_cast<CDBE_File *>(file);
    return nullptr;
  }

  CDBE_Function *function_named(const char *name) {
    CDBE_Index index(0);
    while (CDBE_Function *function = image_->GetNextFunction(index))
      if (function->GetName() == name) return function;
    return nullptr;
  }
  // A point on a function as the windowed debugger asks for one: the
  // function, its data filled, is the position.
  CDBE_BreakPoint *break_at_function(const char *name) {
    CDBE_Function *function = function_named(name);
    EXPECT_NE(function, nullptr) << name;
    if (!function) return nullptr;
    accept(DBE_METHOD_GetData, function);
    return break_at(function);
  }
  // Each run stops at the point, at the next of the addresses.
  void expect_stops(CDBE_BreakPoint *point, std::initializer_list<unsigned long long> addresses) {
    for (unsigned long long address : addresses) {
      SCOPED_TRACE(address);
      RecordedEvent stop = run(DBE_METHOD_Go, thread());
      ASSERT_EQ(stop.causes.size(), 1u);
      EXPECT_EQ(stop.causes[0].object, point);
      EXPECT_EQ(thread()->GetAsmLine()->GetAddress(), address);
    }
  }

  testkit::ScratchFile program_{kProgramFile, program_bytes(testkit::sample::build_optimised_program())};
};

TEST_F(EngineTemplateLines, ALineBreakpointStopsInEveryInstanceOfTheTemplate) {
  ASSERT_NE(largest_cpp(), nullptr);
  CDBE_SourceLine source(5 - 1);
  CDBE_BreakPoint *point = nullptr;
  ASSERT_NO_FATAL_FAILURE(point = break_at(nullptr, largest_cpp(), &source));
  ASSERT_NE(point, nullptr);
  // The point stands at the line's lowest address.
  ASSERT_NE(point->GetPosition(), nullptr);
  ASSERT_NE(point->GetPosition()->GetAsmLine(), nullptr);
  EXPECT_EQ(point->GetPosition()->GetAsmLine()->GetAddress(), 0x8100u);

  expect_stops(point, {0x8100ull, 0x8200ull});
  hand_back(point);
}

TEST_F(EngineTemplateLines, AFunctionPointStopsInEveryCopyOfTheFunction) {
  CDBE_BreakPoint *point = break_at_function("fib");
  ASSERT_NE(point, nullptr);
  expect_stops(point, {0x8400ull, 0x8410ull, 0x8400ull});
  hand_back(point);
}

}  // namespace
}  // namespace template_lines
}  // namespace engine_control_test
