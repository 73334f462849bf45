// The capturing host interface: every output entry appends to one text.
#include "capturing_hostif.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace testkit {

// Fills a HostIF record with static callbacks and stores this object's address in the handle
// words, so each callback can cast its handle back and reach the captured state. Text from print,
// write_char and write_text ends in append, while pause and reset just count. One mutex guards the
// text and both counters, so callbacks and queries may come from different threads. The record
// must not be used after this object is gone.
CapturingHostIF::CapturingHostIF() {
  record_.print = &CapturingHostIF::print;
  record_.pause = &CapturingHostIF::pause;
  record_.print_handle = this;
  record_.write_char = &CapturingHostIF::write_char;
  record_.read_char = &CapturingHostIF::read_char;
  record_.write_text = &CapturingHostIF::write_text;
  record_.read_line = &CapturingHostIF::read_line;
  record_.console_handle = this;
  record_.reset = &CapturingHostIF::reset;
  record_.reset_handle = this;
  record_.client_call = &CapturingHostIF::client_call;
  record_.client_call_handle = this;
}

void CapturingHostIF::append(const std::string &text) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_ += text;
}

std::string CapturingHostIF::text() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

int CapturingHostIF::pauses() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pauses_;
}

int CapturingHostIF::resets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return resets_;
}

void CapturingHostIF::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
  pauses_ = 0;
  resets_ = 0;
}

void CapturingHostIF::print(void *handle, const char *format, va_list args) {
  if (!handle || !format) return;
  // vsnprintf consumes the list it is given, so the measuring pass works on a copy and leaves args
  // fresh for the pass that writes.
  va_list measure;
  va_copy(measure, args);
  int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return;
  // The measured length leaves out the terminator: "ab" measures 2, needs 3 bytes here, and 2
  // characters are appended.
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  static_cast<CapturingHostIF *>(handle)->append(std::string(buffer.data(), static_cast<size_t>(length)));
}

void CapturingHostIF::pause(void *handle) {
  if (!handle) return;
  auto *self = static_cast<CapturingHostIF *>(handle);
  std::lock_guard<std::mutex> lock(self->mutex_);
  ++self->pauses_;
}

void CapturingHostIF::write_char(void *handle, int character) {
  if (handle) static_cast<CapturingHostIF *>(handle)->append(std::string(1, static_cast<char>(character)));
}

int CapturingHostIF::read_char(void *) { return -1; }

int CapturingHostIF::write_text(void *handle, const char *text, int length) {
  // Nothing is appended for a length of zero or less; otherwise exactly length bytes are taken,
  // zero bytes included.
  if (!handle || !text || length <= 0) return 0;
  static_cast<CapturingHostIF *>(handle)->append(std::string(text, static_cast<size_t>(length)));
  return length;
}

char *CapturingHostIF::read_line(void *, char *, int) { return nullptr; }

void CapturingHostIF::reset(void *handle) {
  if (!handle) return;
  auto *self = static_cast<CapturingHostIF *>(handle);
  std::lock_guard<std::mutex> lock(self->mutex_);
  ++self->resets_;
}

int CapturingHostIF::client_call(void *, uintptr_t, uintptr_t) { return 0; }

}  // namespace testkit
