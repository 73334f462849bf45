// Tests of the capturing host interface, called through its record as a
// target calls a controller's host interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <thread>

#include "capturing_hostif.h"

namespace testkit {
namespace {

// Calls word 0 with word 2 as its handle, as a target's formatted print does.
void host_printf(const HostIF *hostif, const char *format, ...) {
  va_list args;
  va_start(args, format);
  hostif->print(hostif->print_handle, format, args);
  va_end(args);
}

TEST(CapturingHostIF, RecordsFormattedCharacterAndTextOutputInOrder) {
  CapturingHostIF capture;
  const HostIF *hostif = capture.hostif();
  host_printf(hostif, "%s endian\n", "Little");
  hostif->write_char(hostif->console_handle, 'A');
  hostif->write_text(hostif->console_handle, "bcdef", 3);
  host_printf(hostif, "%d%%=0x%08lx", 50, 0xABCUL);
  hostif->pause(hostif->print_handle);

  EXPECT_EQ("Little endian\nAbcd50%=0x00000abc", capture.text());
  EXPECT_EQ(1, capture.pauses());
  EXPECT_EQ(-1, hostif->read_char(hostif->console_handle));
  char line[8];
  EXPECT_EQ(nullptr, hostif->read_line(hostif->console_handle, line, sizeof line));

  capture.clear();
  EXPECT_EQ("", capture.text());
  EXPECT_EQ(0, capture.pauses());
}

TEST(CapturingHostIF, KeepsEveryLineWrittenFromTwoThreads) {
  CapturingHostIF capture;
  const HostIF *hostif = capture.hostif();
  auto writer = [hostif](char letter) {
    for (int i = 0; i < 200; ++i) host_printf(hostif, "%c", letter);
  };
  std::thread other(writer, 'x');
  writer('y');
  other.join();
  std::string text = capture.text();
  EXPECT_EQ(400u, text.size());
  EXPECT_EQ(200, std::count(text.begin(), text.end(), 'x'));
}

}  // namespace
}  // namespace testkit
