// The message-box sink.
#include <gtest/gtest.h>

#include "test_doubles.h"

namespace testkit {

namespace {
// Show is static and gets no object, so the script and the log live here, shared by all instances
// and guarded by box_lock.
std::mutex box_lock;
std::deque<int> box_answers;
std::vector<MessageBoxSink::Box> box_log;
}  // namespace

MessageBoxSink::MessageBoxSink(std::deque<int> answers) {
  std::lock_guard<std::mutex> hold(box_lock);
  // The old answers and log are replaced before the hook goes in, so the first box already meets
  // the new script.
  box_answers = std::move(answers);
  box_log.clear();
  before_ = AfxSetMessageBoxSink(&MessageBoxSink::Show);
}

MessageBoxSink::~MessageBoxSink() {
  AfxSetMessageBoxSink(before_);
  std::lock_guard<std::mutex> hold(box_lock);
  box_answers.clear();
}

void MessageBoxSink::expect(int answer) {
  std::lock_guard<std::mutex> hold(box_lock);
  box_answers.push_back(answer);
}

std::vector<MessageBoxSink::Box> MessageBoxSink::boxes() const {
  std::lock_guard<std::mutex> hold(box_lock);
  return box_log;
}

size_t MessageBoxSink::unused_answers() const {
  std::lock_guard<std::mutex> hold(box_lock);
  return box_answers.size();
}

int MessageBoxSink::Show(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  std::unique_lock<std::mutex> hold(box_lock);
  // Logged before the answer is chosen, so an unscripted box still appears in boxes().
  box_log.push_back({text ? text : "", caption ? caption : "", type, ::GetCurrentThreadId()});
  if (box_answers.empty()) {
    // The failure is reported without the lock held.
    hold.unlock();
    ADD_FAILURE() << "a message box nobody scripted: " << (text ? text : "");
    return IDCANCEL;
  }
  int answer = box_answers.front();
  box_answers.pop_front();
  return answer;
}

std::string dump_log_path() {
  char path[MAX_PATH] = "";
  DWORD length = ::GetEnvironmentVariableA("VYX_DUMP_LOG", path, MAX_PATH);
  // On success the length excludes the terminator; for a value that doesn't fit it is the needed
  // size, at least MAX_PATH. Unset, empty and overlong values all give an empty string.
  return length && length < MAX_PATH ? std::string(path) : std::string();
}

}  // namespace testkit
