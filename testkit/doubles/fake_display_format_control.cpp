// The fake display-format control.
#include <map>

#include "test_doubles.h"

namespace testkit {

namespace {
// Stands in for a display-format control: it logs each call, draws or edits a value in a fixed
// way, then runs a script if one is set for that dispatch id. Log, scripts and answers live at
// file level, so all instances share them, and format_lock guards every access. Tests set the
// answers beforehand, read the log afterwards and call Reset to return to the starting values.
std::mutex format_lock;
std::vector<DisplayFormatCall> format_log;
std::map<long, std::function<void(LONG_PTR, LONG_PTR)>> format_scripts;
// These three starting values are repeated in Reset, so a change here must be made there too.
long format_status = 32;
long edit_result = 533;
unsigned long long edit_data = 0;
}  // namespace

IMPLEMENT_DYNCREATE(FakeDisplayFormatControl, COleControl)

#define FAKE_FORMAT(name) \
  DISP_FUNCTION_ID(FakeDisplayFormatControl, #name, EDM_##name, Call<EDM_##name>, VT_EMPTY, VTS_ADDRESS VTS_ADDRESS)
BEGIN_DISPATCH_MAP(FakeDisplayFormatControl, COleControl)
FAKE_FORMAT(FormatValue)
FAKE_FORMAT(QueryFormat)
FAKE_FORMAT(QueryDefFormat)
FAKE_FORMAT(EditValue)
FAKE_FORMAT(Request96)
FAKE_FORMAT(EnumDisplayFormats)
FAKE_FORMAT(SetDefaultStyle)
FAKE_FORMAT(Request104)
FAKE_FORMAT(ImportFormats)
FAKE_FORMAT(GetExternalFormat)
END_DISPATCH_MAP()
#undef FAKE_FORMAT

void FakeDisplayFormatControl::Register(const char *clsid_text) {
  // A null text picks the default class id. Each call makes another class object.
  new AFX_CONTROLCLASS(clsid_text ? clsid_text : FAKE_DISPLAY_FORMAT_CLSID, RUNTIME_CLASS(FakeDisplayFormatControl));
}

void FakeDisplayFormatControl::Reset() {
  std::lock_guard<std::mutex> hold(format_lock);
  format_log.clear();
  format_scripts.clear();
  format_status = 32;
  edit_result = 533;
  edit_data = 0;
}

std::vector<DisplayFormatCall> FakeDisplayFormatControl::Log() {
  std::lock_guard<std::mutex> hold(format_lock);
  return format_log;
}

void FakeDisplayFormatControl::SetFormatStatus(long status) {
  std::lock_guard<std::mutex> hold(format_lock);
  format_status = status;
}

void FakeDisplayFormatControl::SetEdit(long result, unsigned long long data) {
  std::lock_guard<std::mutex> hold(format_lock);
  edit_result = result;
  edit_data = data;
}

void FakeDisplayFormatControl::Script(long dispid, std::function<void(LONG_PTR, LONG_PTR)> script) {
  std::lock_guard<std::mutex> hold(format_lock);
  // One script is kept per dispatch id, so a later one replaces the earlier.
  format_scripts[dispid] = std::move(script);
}

void FakeDisplayFormatControl::Dispatch(long dispid, LONG_PTR first, LONG_PTR second) {
  std::function<void(LONG_PTR, LONG_PTR)> script;
  long status, result;
  unsigned long long data;
  {
    // Answers and script are copied under the lock and used after it is released, so a script may
    // itself call Log or Script without deadlocking.
    std::lock_guard<std::mutex> hold(format_lock);
    format_log.push_back({dispid, first, second, static_cast<UINT>(GetDlgCtrlID())});
    auto found = format_scripts.find(dispid);
    if (found != format_scripts.end()) script = found->second;
    status = format_status;
    result = edit_result;
    data = edit_data;
  }
  DisplayRecordView *record = reinterpret_cast<DisplayRecordView *>(first);
  if (dispid == EDM_FormatValue && record) {
    unsigned long long value = 0;
    // An object of neither type, or none, is drawn as "v=0".
    if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(record->object)) value = reg->GetData();
    if (CDBE_Value *v = dynamic_cast<CDBE_Value *>(record->object)) value = v->GetData();
    char text[40];
    // The value prints as signed, so data with all 64 bits set shows as "v=-1".
    wsprintfA(text, "v=%I64d", static_cast<long long>(value));
    RECT rect = record->rect;
    // The device context is the caller's, so its background mode is put back after drawing.
    int mode = ::SetBkMode(record->dc, TRANSPARENT);
    ::DrawTextA(record->dc, text, -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    ::SetBkMode(record->dc, mode);
    record->status = status;
  } else if (dispid == EDM_EditValue && record) {
    record->status = result;
    if (CDBE_Reg *reg = dynamic_cast<CDBE_Reg *>(record->object)) reg->SetData(data);
    if (CDBE_Value *v = dynamic_cast<CDBE_Value *>(record->object)) v->SetData(data);
  }
  // Running last lets the script overwrite the status or the data set above.
  if (script) script(first, second);
}

}  // namespace testkit
