// The engine's plain tables: the options an environment's data carries, and
// the codes of its errors with their severities and texts.
#include <gtest/gtest.h>

#include "engine_codes.h"
#include "environment_options.h"
#include "tolva/records.h"

namespace engine_model_test {
namespace {

// Checks two tables by plain calls, with no session or target. Environment texts are parsed into
// session options and compared field by field, then options are written out and parsed again.
// Toolbox results are turned into engine codes and back, so the two conversions are held to be
// inverses of each other.
struct EnvironmentCase {
  const char *data;
  bool accepted;
  const char *target;
  const char *config;
  bool async;
};

// A refused text still leaves the defaults in the options, as the last three rows expect: a key
// without "=", an unknown key and a value of ASYNC that is not accepted.
const EnvironmentCase kEnvironments[] = {
    {"", true, "skiv.dll", "", false},
    {"TARGET=other.dll\n", true, "other.dll", "", false},
    {"CONFIG=corvel_b.cnf\nASYNC=1\n", true, "skiv.dll", "corvel_b.cnf", true},
    {"; a comment\n  TARGET = spaced.dll  \r\n\n", true, "spaced.dll", "", false},
    {"TARGET\n", false, "skiv.dll", "", false},
    {"SPEED=9\n", false, "skiv.dll", "", false},
    {"ASYNC=yes\n", false, "skiv.dll", "", false},
};

TEST(EnvironmentOptionsTest, DataGivesTheSessionsOptions) {
  for (const EnvironmentCase &c : kEnvironments) {
    debug_session::SessionOptions options;
    std::string error;
    EXPECT_EQ(engine::parse_environment(c.data, options, error), c.accepted) << c.data;
    EXPECT_EQ(options.target_library, c.target) << c.data;
    EXPECT_EQ(options.config_file, c.config) << c.data;
    EXPECT_EQ(options.async, c.async) << c.data;
    // The error text is set exactly when the data is refused.
    EXPECT_EQ(error.empty(), c.accepted) << c.data;
  }
}

TEST(EnvironmentOptionsTest, WrittenOptionsReadBack) {
  debug_session::SessionOptions options;
  options.target_library = "a.dll";
  options.config_file = "b.cnf";
  options.async = true;
  debug_session::SessionOptions back;
  std::string error;
  ASSERT_TRUE(engine::parse_environment(engine::environment_text(options), back, error)) << error;
  EXPECT_EQ(back.target_library, "a.dll");
  EXPECT_EQ(back.config_file, "b.cnf");
  EXPECT_TRUE(back.async);
}

struct CodeCase {
  // The result 163 is 0xA3: 0x100A3 shifted left by 8, with 0x40 and severity 2, gives 0x100A342.
  int toolbox_result;
  uint32_t code;
};

// ((0x10000 + result) << 8) | 0x40 | severity: warnings 1, every other result 2.
const CodeCase kCodes[] = {
    {ErrMess_Syntax, 0x1104442},
    {ErrMess_Internal, 0x1107D42},
    {ErrMess_DwarfForwardRef, 0x1108541},
    {163, 0x100A342},
};

TEST(EngineCodesTest, AToolboxResultKeepsItsNumberAndGetsItsSeverity) {
  for (const CodeCase &c : kCodes) {
    EXPECT_EQ(engine::engine_code_of(c.toolbox_result), c.code) << c.toolbox_result;
    EXPECT_EQ(engine::toolbox_result_of(c.code), c.toolbox_result);
  }
  // The engine's own failures carry no toolbox result, and 0 says so.
  EXPECT_EQ(engine::toolbox_result_of(engine::EngineFailure_NotSupported), 0);
  EXPECT_EQ(engine::toolbox_result_of(engine::EngineFailure_PointExists), 0) << "a code the callers compare";
  EXPECT_EQ(engine::EngineFailure_PointExists & 3, 2u) << "an error";
  EXPECT_STREQ(engine::engine_failure_text(engine::EngineFailure_NotSupported),
               "The debug engine does not support this method");
  // A number that is none of the engine's failures gives a null pointer, not an empty text.
  EXPECT_EQ(engine::engine_failure_text(0x104442), nullptr);
}

}  // namespace
}  // namespace engine_model_test
