// A controller session on the simulator, as dbgctl makes one, with what it
// prints kept; the sample program (sample.elf beside the tests) is the image.
#ifndef DBGCTL_TESTS_SAMPLE_SESSION_H
#define DBGCTL_TESTS_SAMPLE_SESSION_H

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "command_runner.h"
#include "command_support.h"
#include "console.h"
#include "scratch_file.h"
#include "session.h"
#include "text_lines.h"

namespace dbgctl {

// The lines of a text, without their line ends; whether a text holds a part.
using testkit::contains;
using testkit::lines_of;

class ControllerSession : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs one command line and answers what it printed.
  std::string run(const std::string &line);
  // Whether this build's toolbox has every export named; when not, checks
  // that the command says so instead of running, and answers false.
  bool available_for(const std::string &line, std::initializer_list<Export> needed);
  // Loads an image with its end caught (see catch_vectors) and answers what
  // the load printed; a load that fails is a test failure.
  std::string load_caught(const std::string &name);

  static constexpr unsigned kVectorCatch = 0x180;               // the vector-catch request
  static constexpr uint32_t kCatchSoftwareInterrupt = 1u << 2;  // the software-interrupt vector
  // Sets the target's vector-catch mask.
  void catch_vectors(uint32_t mask);

  StringConsole console;
  Session session{console};
  CommandRunner runner{session, console};
  CommandStatus last = CommandStatus::done;
};

// The same, with a program the test kit builds in code written into a
// scratch file and loaded with its end caught; a load that warns about the
// image is a test failure.
class BuiltProgramSession : public ControllerSession {
 protected:
  BuiltProgramSession(const std::string &name, const std::vector<std::uint8_t> &elf)
      : image(name, elf.data(), elf.size()) {}
  // A program of the test kit's; one it could not build is a test failure.
  template <class Program>
  BuiltProgramSession(const std::string &name, const Program &program) : BuiltProgramSession(name, program.elf) {
    EXPECT_TRUE(program.ok()) << program.error;
  }
  void SetUp() override;

  testkit::ScratchFile image;
};

// The same, with the sample program loaded and its end caught: the program
// ends with a software interrupt, and the vector catch of that vector stops
// the run there, so that no run of a test goes on for ever.
class SampleSession : public ControllerSession {
 protected:
  void SetUp() override;
};

}  // namespace dbgctl

#endif
