// The asynchronous converter tests' fixture.
#include "async_fixture.h"

#include <chrono>

#include "rdi_info.h"

namespace async_test {

namespace {
// Builds a converter over a scripted agent for each test and tears it down afterwards. The
// registration procedure has no user argument, so it finds the fixture through this pointer, while
// notify gets the fixture as its argument. Notices are collected under a mutex, and tests wait for
// them on the condition variable.
AsyncFixture *current = nullptr;  // the fixture the registration procedure reports to
}

AsyncFixture::AsyncFixture() {
  agent.add_module({});
  // Set before the converter is made, because registration is called during that call and ignores
  // reports while this is null.
  current = this;
  converter = RDIASyncConv_WINRDI_151ToASync(agent.vector(), &vector, registration);
}

AsyncFixture::~AsyncFixture() {
  // Runs before the members are destroyed, so the worker is stopped while the agent still exists.
  // A test that frees the converter itself must null the pointer.
  if (converter) RDIASyncConv_Free(converter);
  current = nullptr;
}

void AsyncFixture::registration(RDIASyncConv_ServiceProc *service, RDIAsyncConverter *converter) {
  if (!current) return;
  current->service = service;
  current->registered = converter;
}

void AsyncFixture::notify(void *argument, RDI_ModuleHandle module, int result, RDI_PointHandle point) {
  AsyncFixture *self = static_cast<AsyncFixture *>(argument);
  std::lock_guard<std::mutex> lock(self->mutex_);
  self->notices_.push_back({module, result, point});
  self->changed_.notify_all();
}

int AsyncFixture::open_agent() { return vector->open_agent(&handle, 0, config, host.hostif(), nullptr); }

int AsyncFixture::register_notifier() {
  return vector->info(handle, RDIASyncInfo_SetNotifier, reinterpret_cast<void *>(notify), this);
}

bool AsyncFixture::wait_for_notices(size_t count, int timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is tested first, so notices that arrived earlier count too.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return notices_.size() >= count; });
}

std::vector<Notice> AsyncFixture::notices() {
  std::lock_guard<std::mutex> lock(mutex_);
  return notices_;
}

int AsyncFixture::request_stop() {
  uint32_t signal = RDISignal_Stop;
  return vector->info(handle, RDIInfo_Signal, &signal, nullptr);
}

std::vector<std::string> AsyncFixture::calls_of(const std::string &entry) const {
  std::vector<std::string> texts;
  for (const testkit::CallRecord &record : agent.log().records_of(entry)) texts.push_back(record.text());
  return texts;
}

}  // namespace async_test
