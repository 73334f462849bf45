// A host interface for tests that records all text written through it
// (formatted print, character and text writes) and counts pauses.  It offers
// no input: character reads answer -1 and line reads NULL.
#ifndef TESTKIT_AGENT_CAPTURING_HOSTIF_H
#define TESTKIT_AGENT_CAPTURING_HOSTIF_H

#include <mutex>
#include <string>

#include "hostif.h"

namespace testkit {

class CapturingHostIF {
 public:
  CapturingHostIF();
  CapturingHostIF(const CapturingHostIF &) = delete;
  CapturingHostIF &operator=(const CapturingHostIF &) = delete;

  // The record to hand to an open; its handle words lead back to this object.
  const HostIF *hostif() const { return &record_; }
  HostIF *hostif() { return &record_; }

  // Everything written so far, in the order it arrived.
  std::string text() const;
  int pauses() const;
  int resets() const;
  void clear();

 private:
  static void print(void *handle, const char *format, va_list args);
  static void pause(void *handle);
  static void write_char(void *handle, int character);
  static int read_char(void *handle);
  static int write_text(void *handle, const char *text, int length);
  static char *read_line(void *handle, char *buffer, int length);
  static void reset(void *handle);
  static int client_call(void *handle, uintptr_t value1, uintptr_t value2);
  void append(const std::string &text);

  HostIF record_;
  mutable std::mutex mutex_;
  std::string text_;
  int pauses_ = 0;
  int resets_ = 0;
};

}  // namespace testkit

#endif
