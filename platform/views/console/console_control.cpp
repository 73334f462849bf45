// The Console view's control.
#include "console_control.h"

#include "helpers.h"
#include "quillet.h"
#include "site_events.h"
#include "status_words.h"
#include "view_clsids.h"

// Shows the target's console output in a list box and hands lines typed in an edit box to the
// target's read requests. Site events bring IO event records: output text goes into the model, and
// ShowRows copies the model's rows to the list. Enter queues a line in the model, and GiveLine
// later moves the oldest one into a request. Input-done requests come on the engine's thread, so
// that path uses only the locked parts of the model and posts a message instead of touching a
// window.
IMPLEMENT_DYNCREATE(CConsoleViewControl, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CConsoleViewControl, view_clsid::kConsole)

BEGIN_MESSAGE_MAP(CConsoleViewControl, CQorViewControl)
ON_MESSAGE(CConsoleViewControl::WM_CONSOLE_REFRESH, OnRefresh)
END_MESSAGE_MAP()

namespace {

// The lines given to the target that are kept alive for it.
constexpr size_t kGivenKept = 16;
constexpr int kInputHeight = 22;

// The engine's request of an IO event record, when it is still there.
CDBEC_IORequest *RequestOf(LONG_PTR data) {
  // The record itself is read here without a check, so callers test the address with
  // MayBeRecordAddress first. Only the request it points to is looked up, since that may already
  // be deleted.
  CTEV3IORequest *io = reinterpret_cast<CTEV3IORequest *>(data);
  CDBEC_IORequest *request = io->GetRequest();
  return CQuillet::IsLiveObject(request) ? request : nullptr;
}

}  // namespace

bool CConsoleViewControl::OnCreateView(CWnd *panel) {
  // LBS_NOINTEGRALHEIGHT keeps the list at the exact height OnLayout gives it; otherwise Windows
  // would trim it to whole rows and leave a gap above the input line.
  const DWORD list = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOSEL;
  if (!m_output.Create(list, CRect(0, 0, 10, 10), panel, kOutputId)) return false;
  const DWORD edit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
  if (!m_input.Create(edit, CRect(0, 10, 10, 20), panel, kInputId)) return false;
  m_output.SetFont(ViewFont(true));
  m_input.SetFont(ViewFont(true));
  return true;
}

void CConsoleViewControl::OnLayout(int cx, int cy) {
  if (!m_output.m_hWnd || !m_input.m_hWnd) return;
  // The input line keeps its height and the list takes the rest: cy 100 gives 78 and 22. With cy
  // 15 the list gets 0 and the input line all 15, so no height goes negative.
  int output = cy > kInputHeight ? cy - kInputHeight : 0;
  m_output.MoveWindow(0, 0, cx, output);
  m_input.MoveWindow(0, output, cx, cy - output);
}

long CConsoleViewControl::OnInit(const ViewInit &) {
  if (m_output.m_hWnd) m_output.SetFont(ViewFont(true));
  if (m_input.m_hWnd) m_input.SetFont(ViewFont(true));
  return VIEWCTL_Ok;
}

bool CConsoleViewControl::OnKey(const MSG &message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
  // Enter counts only in the input line; false leaves the key to others.
  if (message.hwnd != m_input.m_hWnd) return false;
  EnterLine();
  return true;
}

void CConsoleViewControl::EnterLine() {
  if (!m_input.m_hWnd) return;
  CString text;
  m_input.GetWindowText(text);
  m_input.SetWindowText("");
  m_model.Type(static_cast<const char *>(text));
  ShowRows();
}

bool CConsoleViewControl::GiveLine(CDBEC_IORequest *request) {
  std::string line;
  if (!m_model.TakeLine(line)) return false;
  // GiveLine runs on the GUI thread for SITE_ConsoleInput and on the engine's thread for
  // SITE_Update, so m_given needs its own lock.
  std::lock_guard<std::mutex> hold(m_givenLock);
  m_given.push_back(line);
  if (m_given.size() > kGivenKept) m_given.pop_front();
  // The request gets a pointer into this string, not a copy. Adding or removing at the ends of a
  // deque does not move the other elements, so the pointer holds until 16 further lines have been
  // given.
  std::string &kept = m_given.back();
  request->SetBuffer(&kept[0]);
  // The length is 16 bits wide: a line of 70000 characters is given as 65535, where a plain cast
  // would wrap to 4464.
  request->SetLength(static_cast<unsigned short>(kept.size() < 0xFFFF ? kept.size() : 0xFFFF));
  request->SetAnswer(kLineGiven);
  request->SetIncomplete(false);
  m_model.SetWaiting(false);
  return true;
}

long CConsoleViewControl::OnSiteEvent(long code, LONG_PTR data, long argument) {
  switch (code) {
    case SITE_Add: {
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      CDBEC_IORequest *request = RequestOf(data);
      if (!request) return VIEWCTL_Ok;  // the engine's request is gone
      if (request->GetKind() != 2 && request->GetKind() != 4) return VIEWCTL_Ok;
      const char *buffer = request->GetBuffer();
      // The text is taken by its length, not up to a terminating zero; a null buffer counts as
      // empty output.
      m_model.Output(buffer ? std::string(buffer, request->GetLength()) : std::string());
      ShowRows();
      return VIEWCTL_Ok;
    }
    case SITE_ConsoleInput: {
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      CTEV3IORequest *io = reinterpret_cast<CTEV3IORequest *>(data);
      CDBEC_IORequest *request = RequestOf(data);
      // The kind is read before the record is released or deleted below. It stays 0 for a request
      // that is gone, so neither branch then runs.
      int kind = request ? request->GetKind() : 0;
      bool given = request && GiveLine(request);
      if (!given && request) m_model.SetWaiting(true);
      if (kind == 3 || kind == 5) {
        // The engine's thread waits for this request's answer.
        io->Release();
      } else if (kind == 10 || kind == 11) {
        // The view keeps these records; the answer goes with the engine's
        // later request (22), so nothing of the record is needed.
        delete io;
      }
      ShowRows();
      return VIEWCTL_Ok;
    }
    case SITE_Update: {
      // On the engine's thread: no window is touched here.
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      CDBEC_IORequest *request = RequestOf(data);
      if (request && request->GetKind() == 12 && GiveLine(request)) PostMessage(WM_CONSOLE_REFRESH);
      return VIEWCTL_Ok;
    }
    case SITE_ConsoleStopped:
      // Only the flag is cleared; lines still queued stay for a later read.
      m_model.SetWaiting(false);
      ShowRows();
      return VIEWCTL_Ok;
    default: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
}

LRESULT CConsoleViewControl::OnRefresh(WPARAM, LPARAM) {
  ShowRows();
  return 0;
}

void CConsoleViewControl::ShowRows() {
  if (!m_output.m_hWnd) return;
  std::vector<std::string> rows = m_model.Rows();
  // Rows are only added or the last one grows: the list follows.
  int count = m_output.GetCount();
  // The last row shown may have been open, so it is replaced along with adding the new ones. With
  // "counter = 1" and "counter" shown, output " = 2" deletes row 1 and adds it again as "counter =
  // 2".
  int first_changed = count > 0 ? count - 1 : 0;
  if (static_cast<size_t>(count) > rows.size()) {
    m_output.ResetContent();
    first_changed = 0;
  } else if (count > 0) {
    m_output.DeleteString(static_cast<UINT>(count - 1));
  }
  for (size_t i = static_cast<size_t>(first_changed); i < rows.size(); ++i) m_output.AddString(rows[i].c_str());
  if (m_output.GetCount() > 0) m_output.SetTopIndex(m_output.GetCount() - 1);
}
