// The Command Line Interface view's control.
#include "cli_control.h"

#include "cli_dispatch.h"
#include "engine_threads.h"
#include "site_events.h"
#include "status_words.h"
#include "view_clsids.h"

// Ties an output list box and an input edit box to the command interpreter: an entered line goes
// to the history and the interpreter, and what that prints comes back through AddLine.
// Initialisation supplies the automation root, and a command line record supplies the unit and the
// engine thread to follow. Site events are queued with their text and taken up one for each posted
// message. The root has to be let go on closing, before the debugger releases its own.
IMPLEMENT_DYNCREATE(CCommandLineViewControl, CQorViewControl)
IMPLEMENT_CONTROL_CLASS(CCommandLineViewControl, view_clsid::kCommandLine)

BEGIN_MESSAGE_MAP(CCommandLineViewControl, CQorViewControl)
ON_MESSAGE(CCommandLineViewControl::WM_CLI_EVENT, OnCliEvent)
END_MESSAGE_MAP()

CCommandLineViewControl::CCommandLineViewControl()
    : m_interpreter([this](const std::string &line) { AddLine(line); }) {
  // Both callbacks ask m_thread for the live thread at each call and keep no pointer. Without a
  // live thread the answer is false, so the end of a request is then reported as a stop.
  m_interpreter.SetProgramEnded([this] {
    CDBE_Thread *thread = m_thread.Live();
    return thread && thread->IsTerminated();
  });
  m_interpreter.SetProgramRunning([this] {
    CDBE_Thread *thread = m_thread.Live();
    return thread && thread->IsRunning();
  });
}

CCommandLineViewControl::~CCommandLineViewControl() { m_interpreter.SetRoot(nullptr); }

bool CCommandLineViewControl::OnCreateView(CWnd *panel) {
  // There is no LBS_SORT, since AddLine needs the lines kept in the order they were added.
  // LBS_NOINTEGRALHEIGHT stops the list box from shrinking to whole lines and leaving a gap above
  // the input line.
  const DWORD output_style =
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
  const DWORD input_style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  if (!m_output.Create(output_style, CRect(0, 0, 10, 10), panel, kOutputId)) return false;
  if (!m_input.Create(input_style, CRect(0, 10, 10, 30), panel, kInputId)) return false;
  m_output.SetFont(ViewFont(true));
  m_input.SetFont(ViewFont(true));
  return true;
}

// The input line takes a strip at the bottom, the font's height plus 8 pixels, and the output gets
// the rest. With a height of 16 and cy of 300 the strip is 24, so the output is 276 high and the
// input starts at 276.
void CCommandLineViewControl::OnLayout(int cx, int cy) {
  if (!m_output.m_hWnd || !m_input.m_hWnd) return;
  int line = 20;
  if (CDC *dc = m_input.GetDC()) {
    CFont *old = dc->SelectObject(ViewFont(true));
    TEXTMETRICA metrics = {};
    if (dc->GetTextMetrics(&metrics)) line = metrics.tmHeight + 8;
    dc->SelectObject(old);
    m_input.ReleaseDC(dc);
  }
  // In a very low panel the strip is cut to cy, so that the output's height ends at 0 and not
  // below it.
  if (line > cy) line = cy;
  m_output.MoveWindow(0, 0, cx, cy - line);
  m_input.MoveWindow(0, cy - line, cx, line);
}

// Works before or after the children are created: existing ones get the font again here, later
// ones get it in OnCreateView.
long CCommandLineViewControl::OnInit(const ViewInit &init) {
  if (m_output.m_hWnd) m_output.SetFont(ViewFont(true));
  if (m_input.m_hWnd) m_input.SetFont(ViewFont(true));
  m_interpreter.SetRoot(qor_views::MakeDispatchObject(init.automation));
  return VIEWCTL_Ok;
}

void CCommandLineViewControl::OnClosing() {
  // The debugger releases its automation root after this: let it go now.
  m_interpreter.SetRoot(nullptr);
  // Messages already posted for these events then find an empty queue and do nothing.
  m_pending.clear();
}

long CCommandLineViewControl::OnCommandLine(const ViewCommandLine &record) {
  // The unit is one of the debugger's target objects, each a command target
  // of the framework with automation.
  CCmdTarget *unit = reinterpret_cast<CCmdTarget *>(record.unit);
  if (!unit) return VIEWCTL_BadRequest;
  m_thread.Follow(LiveThread(record.engine));
  // The wrapper only serves to read the unit's id. The interpreter keeps that number and not the
  // object.
  return m_interpreter.SetUnit(qor_views::MakeDispatchObject(unit)) ? VIEWCTL_Ok : VIEWCTL_BadRequest;
}

long CCommandLineViewControl::OnSiteEvent(long code, LONG_PTR data, long argument) {
  switch (code) {
    case SITE_RequestDone:
    case SITE_SessionLoadFailed: Post(code, std::string()); return VIEWCTL_Ok;
    case SITE_SessionLoaded:
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      // The text is copied into the queue here, so the sender's buffer need not outlive this call.
      Post(code, reinterpret_cast<const char *>(data));
      return VIEWCTL_Ok;
    default: return CQorViewControl::OnSiteEvent(code, data, argument);
  }
}

void CCommandLineViewControl::Post(long code, const std::string &text) {
  m_pending.emplace_back(code, text);
  if (m_hWnd) PostMessage(WM_CLI_EVENT);
}

LRESULT CCommandLineViewControl::OnCliEvent(WPARAM, LPARAM) {
  if (m_pending.empty() || IsEnded()) return 0;
  // The event leaves the queue before it is handled, so a message loop run by a command cannot
  // take the same event up twice.
  std::pair<long, std::string> event = m_pending.front();
  m_pending.pop_front();
  switch (event.first) {
    case SITE_RequestDone: m_interpreter.RequestDone(); break;
    case SITE_SessionLoadFailed: m_interpreter.SessionLoadFailed(); break;
    case SITE_SessionLoaded: m_interpreter.RunScriptFile(event.second); break;
    default: break;
  }
  return 0;
}

bool CCommandLineViewControl::OnKey(const MSG &message) {
  if (message.message != WM_KEYDOWN || !m_input.m_hWnd || message.hwnd != m_input.m_hWnd) return false;
  std::string text;
  switch (message.wParam) {
    case VK_RETURN: EnterInputLine(); return true;
    case VK_UP: {
      CString typed;
      m_input.GetWindowText(typed);
      // The typed text goes along so that the history can keep it when the walk starts and give it
      // back to Down.
      if (m_history.Back(static_cast<const char *>(typed), text)) ShowInHistory(text);
      return true;
    }
    case VK_DOWN:
      if (m_history.Forward(text)) ShowInHistory(text);
      return true;
    default: return false;
  }
}

// The input is cleared before the line runs, so it is already empty while the command prints. A
// blank line is still echoed, though the history does not keep it.
void CCommandLineViewControl::EnterInputLine() {
  CString typed;
  m_input.GetWindowText(typed);
  std::string line = static_cast<const char *>(typed);
  m_input.SetWindowText("");
  m_history.Add(line);
  m_interpreter.Enter(line);
}

void CCommandLineViewControl::ShowInHistory(const std::string &text) {
  m_input.SetWindowText(text.c_str());
  int end = static_cast<int>(text.size());
  // Setting the text leaves the caret at the start, so it is moved to the end for further typing.
  m_input.SetSel(end, end);
}

void CCommandLineViewControl::AddLine(const std::string &text) {
  if (!m_output.m_hWnd) return;
  // The list box would show a tab as a box.
  const std::string line = qor_views::ExpandCliTabs(text);
  m_output.AddString(line.c_str());
  m_output.SetTopIndex(m_output.GetCount() - 1);
  // The pane scrolls sideways as far as its widest line.
  if (CDC *dc = m_output.GetDC()) {
    CFont *old = dc->SelectObject(ViewFont(true));
    int width = dc->GetTextExtent(line.c_str(), static_cast<int>(line.size())).cx + 8;
    dc->SelectObject(old);
    m_output.ReleaseDC(dc);
    if (width > m_nWidest) {
      m_nWidest = width;
      m_output.SetHorizontalExtent(width);
    }
  }
}

std::vector<std::string> CCommandLineViewControl::OutputLines() const {
  std::vector<std::string> lines;
  if (!m_output.m_hWnd) return lines;
  CListBox &output = const_cast<CListBox &>(m_output);
  for (int i = 0; i < output.GetCount(); ++i) {
    CString text;
    output.GetText(i, text);
    lines.push_back(static_cast<const char *>(text));
  }
  return lines;
}
