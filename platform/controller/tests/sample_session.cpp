// The controller session fixtures.
#include "sample_session.h"

namespace dbgctl {

// Starts a session with default options before a test and finishes it afterwards. Each run empties
// the console first, so the text it answers belongs to that one command, and leaves the command's
// status in last. The derived fixtures start the session and then load their image through
// load_caught.
void ControllerSession::SetUp() {
  std::string error;
  ASSERT_TRUE(session.start(SessionOptions(), error)) << error << "\n" << console.text();
  console.clear();
}

void ControllerSession::TearDown() { session.finish(); }

std::string ControllerSession::run(const std::string &line) {
  console.clear();
  last = runner.run_line(line);
  return console.text();
}

bool ControllerSession::available_for(const std::string &line, std::initializer_list<Export> needed) {
  for (Export e : needed) {
    if (session.toolbox().has(e)) continue;
    // The first missing export settles it: the command runs once, must end as not_available, and
    // false tells the caller to skip the rest.
    std::string shown = run(line);
    EXPECT_EQ(last, CommandStatus::not_available) << line;
    EXPECT_NE(shown.find("not available in this build"), std::string::npos) << shown;
    return false;
  }
  return true;
}

void BuiltProgramSession::SetUp() {
  ControllerSession::SetUp();
  // A fatal assertion in the base SetUp returns only from that function, so without this check the
  // load would run on a session that did not start.
  if (HasFatalFailure()) return;
  std::string shown = load_caught(image.name());
  EXPECT_EQ(shown.find("WARNING"), std::string::npos) << shown;
}

void SampleSession::SetUp() {
  ControllerSession::SetUp();
  if (HasFatalFailure()) return;
  load_caught("sample.elf");
}

std::string ControllerSession::load_caught(const std::string &name) {
  std::string shown = run("load " + name);
  EXPECT_EQ(last, CommandStatus::done) << shown;
  if (last == CommandStatus::done) catch_vectors(kCatchSoftwareInterrupt);
  return shown;
}

void ControllerSession::catch_vectors(uint32_t mask) {
  ASSERT_TRUE(session.toolbox().has(Export::Dbg_RDIInfo));
  ASSERT_EQ(session.toolbox().get<Export::Dbg_RDIInfo>()(session.state(), kVectorCatch, &mask, nullptr), 0);
}

}  // namespace dbgctl
