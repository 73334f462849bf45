// Raising the engine's events: each is handed to the event thread, which
// calls the handler of the sink bound to the control and destroys the event
// container once the handler has returned; and the console requests of the
// toolbox and the target.
#include <string.h>

#include <vector>

#include "engine_core.h"

namespace engine_control {
namespace {

// The console request kinds the engine raises: output its host shows before
// it lets the engine go on, output of a running thread, and a line of
// typed-ahead input taken at once.
constexpr int kConsoleOutput = 6;
constexpr int kRunningOutput = 2;
constexpr int kConsoleReadLine = 9;
// The answer of a read-line request that found a line.
constexpr unsigned long kLineTaken = 4;
// The longest text one console request carries (its length is 16-bit).
constexpr size_t kMaxRequestText = 0xFFFF;

void call_handler(CDBEX_EventSink *sink, EngineEvent event, CDBE_Param error, CDBE_Param container) {
  switch (event) {
    case EngineEvent::image_loaded: sink->DBEE_ImageLoaded(error, container); break;
    case EngineEvent::memory_loaded: sink->DBEE_MemoryLoaded(error, container); break;
    case EngineEvent::memory_dumped: sink->DBEE_MemoryDumped(error, container); break;
    case EngineEvent::execution_stopped: sink->DBEE_ExecutionStopped(error, container); break;
    case EngineEvent::thread_created: sink->DBEE_ThreadCreated(error, container); break;
    case EngineEvent::thread_terminated: sink->DBEE_ThreadTerminated(error, container); break;
    case EngineEvent::watchpoint_left_scope: sink->DBEE_WatchPointLeftScope(error, container); break;
    case EngineEvent::target_reset: sink->DBEE_TargetReset(error, container); break;
    case EngineEvent::processor_panicked: sink->DBEE_ProcessorPanicked(error, container); break;
    case EngineEvent::remote_breakpoint_set: sink->DBEE_RemoteBreakPointSet(error, container); break;
    case EngineEvent::remote_breakpoint_deleted: sink->DBEE_RemoteBreakPointDeleted(error, container); break;
    case EngineEvent::execution_started: sink->DBEE_ExecutionStarted(error, container); break;
    case EngineEvent::panic: sink->DBEE_Panic(error, container); break;
    case EngineEvent::io_request: sink->DBEE_IORequest(error, container); break;
    case EngineEvent::got_target_config: sink->DBEE_GotTargetConfig(error, container); break;
    case EngineEvent::interrupted: sink->DBEE_Interrupted(error, container); break;
    case EngineEvent::trace_buffer_changed: sink->DBEE_TraceBufferChanged(error, container); break;
    case EngineEvent::trace_packets_read: sink->DBEE_TracePacketsRead(error, container); break;
  }
}

}  // namespace

void EngineCore::raise(EngineEvent event, CDBE_Error *error, CDBEC_Event *container) {
  // Console requests held before this event: its host has taken them once
  // it has handled this event (it takes what it is handed in order).
  const bool engine_thread = thread_.on_engine_thread();
  const unsigned long held_before = engine_thread ? next_held_serial_ : 0;
  thread_.raise([this, event, error, container] {
    CDBEX_EventSink *sink = sink_ ? sink_() : nullptr;
    // A handler's failure ends in its own call: the engine goes on.
    try {
      if (sink) call_handler(sink, event, error, container);
    } catch (...) {
    }
    delete container;
  });
  if (engine_thread)
    while (!held_requests_.empty() && held_requests_.front().serial < held_before) held_requests_.pop_front();
}

void EngineCore::raise_from_toolbox(EngineEvent event, CDBE_Error *error, CDBEC_Event *container) {
  thread_.raise_inside_call([this, event, error, container] {
    CDBEX_EventSink *sink = sink_ ? sink_() : nullptr;
    try {
      if (sink) call_handler(sink, event, error, container);
    } catch (...) {
    }
  });
}

CDBEC_IORequest *EngineCore::held_request(int kind, const std::string &text) {
  ProcessorRecord *processor = first_processor();
  HeldRequest held;
  held.request.reset(new CDBEC_IORequest(processor ? processor->thread : nullptr, kind));
  held.buffer.assign(text.begin(), text.end());
  held.buffer.push_back('\0');
  held.serial = next_held_serial_++;
  held.request->SetBuffer(held.buffer.data());
  held.request->SetLength(static_cast<unsigned short>(text.size()));
  held_requests_.push_back(std::move(held));
  return held_requests_.back().request.get();
}

void EngineCore::console_output(const std::string &text) {
  // The program prints while it runs; a job served in a pause of the run
  // prints as any job does, and its output is raised when the jobs of the
  // pause have been served (serve_callers_in_run).
  if (!in_run_ || pausing_) {
    kept_output_ += text;
    if (!pausing_ && !output_raise_queued_) {
      output_raise_queued_ = true;
      thread_.post([this] { raise_kept_output(); });
    }
    return;
  }
  for (size_t at = 0; at < text.size(); at += kMaxRequestText)
    raise_from_toolbox(EngineEvent::io_request, nullptr,
                       held_request(kRunningOutput, text.substr(at, std::min(kMaxRequestText, text.size() - at))));
}

void EngineCore::raise_kept_output() {
  output_raise_queued_ = false;
  std::string text;
  text.swap(kept_output_);
  ProcessorRecord *processor = first_processor();
  for (size_t at = 0; at < text.size(); at += kMaxRequestText) {
    // The buffer lives until the handler has returned, when the engine
    // destroys the request.
    std::vector<char> buffer(text.begin() + long(at),
                             text.begin() + long(at + std::min(kMaxRequestText, text.size() - at)));
    buffer.push_back('\0');
    CDBEC_IORequest *request = new CDBEC_IORequest(processor ? processor->thread : nullptr, kConsoleOutput);
    request->SetBuffer(buffer.data());
    request->SetLength(static_cast<unsigned short>(buffer.size() - 1));
    raise(EngineEvent::io_request, nullptr, request);
  }
}

bool EngineCore::console_input(std::string &line) {
  // The host answers at once from the lines typed ahead, but may look at
  // the request again later: it is held.
  CDBEC_IORequest *request = held_request(kConsoleReadLine, std::string());
  raise_from_toolbox(EngineEvent::io_request, nullptr, request);
  if (request->GetAnswer() != kLineTaken || !request->GetBuffer()) return false;
  line = request->GetBuffer();
  return true;
}

}  // namespace engine_control
