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

#include <cstdio>
#include <initializer_list>
#include <string>

#include "engine_fixture.h"
#include "optimised_program.h"
#include "scratch_file.h"
#include "template_program.h"

namespace engine_control_test {
namespace template_lines {
namespace {

constexpr unsigned long kVectorSoftwareInterrupt = 1ul << 2;
constexpr const char *kProgramFile = "engine_optimised.elf";
// The engine's answers: a point at an address another point has, and a
// position that names no code.
constexpr unsigned long kPointExists = 17730;
constexpr unsigned long kNoPosition = 0x200942;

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
  // The same with a count, as the debugger asks for it: the engine's point,
  // or null and the engine's error codes when it made none.
  CDBE_BreakPoint *break_at_function(const char *name, unsigned long count, ErrorFacts *refused) {
    CDBE_Function *function = function_named(name);
    EXPECT_NE(function, nullptr) << name;
    if (!function) return nullptr;
    accept(DBE_METHOD_GetData, function);
    CDBE_BreakPoint asked;
    asked.SetPosition(function, 0);
    asked.SetThread(thread());
    asked.SetTargetCount(count);
    CDBEC_List made;
    long answer = engine_.Call(DBE_METHOD_ModifyItem, &asked, &made);
    if (answer != 0) {
      ErrorFacts facts = error_of(answer);
      if (refused) *refused = facts;
      return nullptr;
    }
    CDBE_Index index(0);
    return static_cast<CDBE_BreakPoint *>(made.GetNextValue(index).GetObject());
  }
  // Writes a file with a program's bytes.
  static void write_file(const std::string &name, const std::string &bytes) {
    FILE *file = fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr) << name;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }
  // Waits for the next image-loaded event after `before` of them.
  RecordedEvent image_loaded(size_t before) {
    EXPECT_TRUE(sink_.wait_for(EV_ImageLoaded, before + 1));
    std::vector<RecordedEvent> events = sink_.events();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->kind == EV_ImageLoaded) return *it;
    return RecordedEvent();
  }
  // Functions of an image by name.
  static CDBE_Function *function_of(CDBE_Image *image, const char *name) {
    CDBE_Index index(0);
    while (CDBE_Function *function = image->GetNextFunction(index))
      if (function->GetName() == name) return function;
    return nullptr;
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

// One toolbox breakpoint at every copy, its hits counted as one: fib(3)'s
// hits are at 0x8400, 0x8410, 0x8400, 0x8400 and 0x8438, so count 2 stops
// at the second and the fourth, and the fifth lets the program end.
TEST_F(EngineTemplateLines, AFunctionPointCountsItsHitsInEveryCopyAsOne) {
  CDBE_BreakPoint *point = break_at_function("fib", 2, nullptr);
  ASSERT_NE(point, nullptr);
  expect_stops(point, {0x8410ull, 0x8400ull});
  accept(DBE_METHOD_GetData, point);
  EXPECT_EQ(point->GetCurrentCount(), 2u);
  RecordedEvent end = run(DBE_METHOD_Go, thread());
  for (const auto &cause : end.causes) EXPECT_NE(cause.object, point);
  EXPECT_NE(thread()->GetAsmLine()->GetAddress(), 0x8438u);
  hand_back(point);
}

// A point on fib would be spread over 0x8410, where the user has a point:
// it is refused, and the point at 0x8410 stays whole.
TEST_F(EngineTemplateLines, APointSpreadOverAnotherPointsAddressIsRefused) {
  CQuillet *at_copy = break_at_address(0x8410);
  ASSERT_NE(at_copy, nullptr);
  ErrorFacts refused;
  EXPECT_EQ(break_at_function("fib", 1, &refused), nullptr);
  EXPECT_EQ(refused.codes, std::vector<unsigned long>{kPointExists});
  RecordedEvent stop = run(DBE_METHOD_Go, thread());
  EXPECT_TRUE(stopped_at(stop, at_copy, 0x8410));
  hand_back(at_copy);
}

// The symbols of the program (its code loaded from another file, whose
// image is then handed back) read on their own, and a point on fib; the file rebuilt without fib and its
// symbols reloaded: the point is set nowhere, shown not set, and the load's
// event names it with the reason.  Rebuilt with fib again, the point is set
// where fib is and stops there.
TEST_F(EngineTemplateLines, AReloadSetsAFunctionPointWhereItsFunctionIsOrShowsItNotSet) {
  testkit::ScratchFile rebuilt{"engine_rebuilt.elf", program_bytes(testkit::sample::build_optimised_program())};
  // Symbols are not loaded over an image that holds their addresses: the
  // program's image is handed back first (its code stays in memory).
  unload_image();
  CDBEC_FileRequest request(rebuilt.name().c_str());
  request.AddProcessor(processor());
  size_t before = sink_.count(EV_ImageLoaded);
  accept(DBE_METHOD_LoadSymbols, &request);
  RecordedEvent loaded = image_loaded(before);
  ASSERT_FALSE(loaded.values.empty());
  CDBE_Image *symbols = static_cast<CDBE_Image *>(loaded.values[0]);
  CDBE_Function *fib = function_of(symbols, "fib");
  ASSERT_NE(fib, nullptr);
  accept(DBE_METHOD_GetData, fib);
  CDBE_BreakPoint *point = break_at(fib);
  ASSERT_NE(point, nullptr);

  ASSERT_NO_FATAL_FAILURE(write_file(rebuilt.name(), program_bytes(testkit::sample::build_template_program())));
  before = sink_.count(EV_ImageLoaded);
  accept(DBE_METHOD_ReloadImage, symbols);
  loaded = image_loaded(before);
  EXPECT_EQ(loaded.error_codes, std::vector<unsigned long>{kNoPosition});
  EXPECT_EQ(loaded.error_reasons, std::vector<CQuillet *>{point});
  EXPECT_EQ(point->GetState(), 3u);  // not set

  ASSERT_NO_FATAL_FAILURE(write_file(rebuilt.name(), program_bytes(testkit::sample::build_optimised_program())));
  before = sink_.count(EV_ImageLoaded);
  accept(DBE_METHOD_ReloadImage, symbols);
  loaded = image_loaded(before);
  EXPECT_TRUE(loaded.error_codes.empty());
  EXPECT_EQ(point->GetState(), 0u);  // enabled
  expect_stops(point, {0x8400ull, 0x8410ull});
  hand_back(point);
}

// A new count and a condition that cannot be parsed: the update is refused,
// and the point keeps its count and (empty) condition, shows them again,
// and stops where it did.
TEST_F(EngineTemplateLines, AnUpdateThatCannotBeSetLeavesThePointAsItWas) {
  CDBE_BreakPoint *point = break_at_function("fib", 2, nullptr);
  ASSERT_NE(point, nullptr);
  point->SetTargetCount(1);
  point->SetCondition("(n");
  EXPECT_FALSE(error_of(engine_.Call(DBE_METHOD_SetData, point)).codes.empty());
  EXPECT_EQ(point->GetTargetCount(), 2u);
  EXPECT_EQ(std::string(static_cast<const char *>(point->GetCondition())), "");
  EXPECT_EQ(point->GetState(), 0u);  // enabled
  expect_stops(point, {0x8410ull, 0x8400ull});
  hand_back(point);
}

}  // namespace
}  // namespace template_lines
}  // namespace engine_control_test
