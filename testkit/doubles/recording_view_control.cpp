// The recording view control.
#include <cstring>
#include <map>

#include "test_doubles.h"

namespace testkit {

namespace {
std::mutex view_lock;
std::vector<ViewRequest> view_log;
std::map<long, long> view_answers;
std::function<void(long, LONG_PTR, long)> view_hook;
RecordingViewControl *last_view = nullptr;
thread_local HWND request_window = nullptr;

// The sizes of the records the control copies.
const long kInitRecordSize = 108;
const long kObjectRecordSize = 304;
// Many requests carry a plain number (a state, a size, an address in the
// target, -1) in place of a record's address.  No record lives in the
// lowest or the highest 64 KB of the address space, which the system never
// maps, so such a word is never read.
bool MayBeRecordAddress(LONG_PTR data) {
  const ULONG_PTR word = static_cast<ULONG_PTR>(data);
  return word >= 0x10000 && word <= ~ULONG_PTR(0xFFFF);
}
}  // namespace

IMPLEMENT_DYNCREATE(RecordingViewControl, COleControl)

BEGIN_DISPATCH_MAP(RecordingViewControl, COleControl)
DISP_FUNCTION_ID(RecordingViewControl, "Request", 1, Request, VT_I4, VTS_I4 VTS_ADDRESS VTS_I4)
END_DISPATCH_MAP()

void RecordingViewControl::Register(const char *clsid_text) {
  new AFX_CONTROLCLASS(clsid_text ? clsid_text : RECORDING_VIEW_CLSID, RUNTIME_CLASS(RecordingViewControl));
}

void RecordingViewControl::Answer(long code, long answer) {
  std::lock_guard<std::mutex> hold(view_lock);
  view_answers[code] = answer;
}

std::vector<ViewRequest> RecordingViewControl::Log() {
  std::lock_guard<std::mutex> hold(view_lock);
  return view_log;
}

void RecordingViewControl::Reset() {
  std::lock_guard<std::mutex> hold(view_lock);
  view_log.clear();
  view_answers.clear();
  view_hook = nullptr;
}

void RecordingViewControl::OnRequest(std::function<void(long, LONG_PTR, long)> hook) {
  std::lock_guard<std::mutex> hold(view_lock);
  view_hook = std::move(hook);
}

RecordingViewControl *RecordingViewControl::Last() { return last_view; }

HWND RecordingViewControl::RequestWindow() { return request_window; }

RecordingViewControl::RecordingViewControl() { last_view = this; }

RecordingViewControl::~RecordingViewControl() {
  if (last_view == this) last_view = nullptr;
}

long RecordingViewControl::Request(long code, LONG_PTR data, long argument) {
  ViewRequest request;
  request.code = code;
  request.data = data;
  request.argument = argument;
  request.window = m_hWnd;
  if (MayBeRecordAddress(data)) {
    const unsigned char *record = reinterpret_cast<const unsigned char *>(data);
    long first = 0;
    std::memcpy(&first, record, sizeof first);
    if (code == 0 && first == kInitRecordSize) {
      request.record.assign(record, record + kInitRecordSize);
    } else if (first == kObjectRecordSize) {
      request.record.assign(record, record + kObjectRecordSize);
    } else if (code == 17) {
      // The Output record: the kind, then the text's address and the value,
      // pointer-sized and aligned.
      const size_t word = sizeof(void *);
      const char *text = nullptr;
      std::memcpy(&text, record + word, sizeof text);
      std::memcpy(&request.output_value, record + 2 * word, sizeof request.output_value);
      request.output_kind = first;
      request.output_text = text ? text : "";
      request.record.assign(record, record + 3 * word);
    }
  }
  std::function<void(long, LONG_PTR, long)> hook;
  {
    std::lock_guard<std::mutex> hold(view_lock);
    hook = view_hook;
  }
  if (hook) {
    // A request inside the hook's own work is another control's (or this
    // one's again): the outer window is put back after it.
    HWND outer = request_window;
    request_window = m_hWnd;
    hook(code, data, argument);
    request_window = outer;
  }
  std::lock_guard<std::mutex> hold(view_lock);
  view_log.push_back(request);
  auto answer = view_answers.find(code);
  return answer == view_answers.end() ? 0 : answer->second;
}

void RecordingViewControl::Fire(int event, long target, long code, LONG_PTR block, long extra) {
  if (event == VIEWEVENT_Focus) {
    FireEvent(VIEWEVENT_Focus, reinterpret_cast<const BYTE *>(VTS_I4), target);
  } else {
    FireEvent(event, reinterpret_cast<const BYTE *>(VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4), target, code, block, extra);
  }
}

}  // namespace testkit
