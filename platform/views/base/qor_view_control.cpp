// The base of the view controls: the request entry with its record checks,
// the initialisation and command line records read, and the four events.
#include "qor_view_control.h"

#include <cstring>

#include "status_words.h"
#include "view_control_requests.h"

namespace {

// A record's first word: its size.
long SizeWord(const void *record) {
  long size = 0;
  // The size is read straight from the pointer, so both record readers test the address before
  // they call this. Copying the bytes makes no demand on the record's alignment.
  std::memcpy(&size, record, sizeof size);
  return size;
}

// Building a std::string from a null pointer is undefined, so a null text becomes an empty one.
// Afterwards a missing text and an empty text look the same to the view.
std::string TextOf(const char *text) { return text ? std::string(text) : std::string(); }

}  // namespace

bool MayBeRecordAddress(LONG_PTR data) {
  // The unsigned cast lets one range test cover negative numbers too: -1 becomes the largest word
  // and fails the upper bound. At the low end 0 and 0xFFFF are refused, and 0x10000 is the first
  // value accepted.
  const ULONG_PTR word = static_cast<ULONG_PTR>(data);
  return word >= 0x10000 && word <= ~ULONG_PTR(0xFFFF);
}

bool ReadViewInitRecord(const void *data, ViewInit &out) {
  if (!MayBeRecordAddress(reinterpret_cast<LONG_PTR>(data))) return false;
  // Casting sizeof to long keeps the comparison signed. Otherwise a size word of -1 would convert
  // to a huge unsigned number and pass. A record longer than the known one is accepted and its
  // extra tail ignored.
  if (SizeWord(data) < static_cast<long>(sizeof(tagVIEW_INIT_RECORD))) return false;
  const tagVIEW_INIT_RECORD &record = *static_cast<const tagVIEW_INIT_RECORD *>(data);
  // The fields are gathered in a local and moved to the caller at the end, so an exception while
  // copying texts or lists leaves the caller's earlier values whole.
  ViewInit init;
  init.target = record.target;
  init.view_number = record.view_number;
  init.scope = record.scope;
  init.instance = record.instance;
  init.naming_flag = record.naming_flag;
  init.capability_flag = record.capability_flag;
  init.engine = record.engine;
  init.automation = record.automation;
  init.default_format_host = record.default_format_host;
  if (record.general_font) {
    init.has_general_font = true;
    init.general_font = *record.general_font;
  }
  if (record.fixed_font) {
    init.has_fixed_font = true;
    init.fixed_font = *record.fixed_font;
  }
  init.start_directory = TextOf(record.start_directory);
  init.registry_key = TextOf(record.registry_key);
  init.profile_name = TextOf(record.profile_name);
  init.instance_name = TextOf(record.instance_name);
  // The two lists are copied in order, but their elements are pointers: the objects they name are
  // not duplicated.
  for (int i = 0; i < record.breakpoints.GetSize(); ++i) init.breakpoints.push_back(record.breakpoints.GetAt(i));
  for (int i = 0; i < record.watchpoints.GetSize(); ++i) init.watchpoints.push_back(record.watchpoints.GetAt(i));
  init.tab_size = record.tab_size;
  out = std::move(init);
  return true;
}

bool ReadViewCommandLineRecord(const void *data, ViewCommandLine &out) {
  if (!MayBeRecordAddress(reinterpret_cast<LONG_PTR>(data))) return false;
  if (SizeWord(data) < static_cast<long>(sizeof(tagVIEW_COMMAND_LINE_RECORD))) return false;
  // This reader writes straight into the caller's struct, so both checks have to come before the
  // first assignment. Dispatch passes a fresh local, which keeps a half-filled result out of
  // m_commandLine.
  const tagVIEW_COMMAND_LINE_RECORD &record = *static_cast<const tagVIEW_COMMAND_LINE_RECORD *>(data);
  out.unit = record.unit;
  out.engine = record.engine;
  out.title = TextOf(record.title);
  return true;
}

// ------------------------------------------------------------------ the panel
BOOL CQorViewPanel::Make(CWnd *control) {
  CRect client;
  control->GetClientRect(&client);
  return CreateEx(WS_EX_CONTROLPARENT, AFX_WND_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, control,
                  kPanelId);
}

LRESULT CQorViewPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    // The child is found by its id among the panel's children: an
    // owner-drawn child measures its own items before the control is asked.
    const MEASUREITEMSTRUCT *item = reinterpret_cast<const MEASUREITEMSTRUCT *>(lParam);
    LRESULT result = 0;
    // Menu items are left out because their CtlID names no child window. When the child does not
    // handle the reflected message, it falls through to the switch below and the control is asked
    // instead.
    if (item && item->CtlType != ODT_MENU && ReflectLastMsg(::GetDlgItem(m_hWnd, int(item->CtlID)), &result))
      return result;
  }
  if (message == WM_ERASEBKGND) {
    // The room between the children shows the face of the bar around the
    // view (the children are clipped out).
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
    // A nonzero answer tells Windows that the background is done, so the window class's own brush
    // is not applied over it.
    return 1;
  }
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CONTEXTMENU:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The control's answer is returned as it is because some of these messages depend on it: the
      // WM_CTLCOLOR ones return a brush, WM_COMPAREITEM a sort order.
      if (HWND control = ::GetParent(m_hWnd)) return ::SendMessageA(control, message, wParam, lParam);
      break;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------------ the control
IMPLEMENT_DYNAMIC(CQorViewControl, COleControl)

BEGIN_MESSAGE_MAP(CQorViewControl, COleControl)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(CQorViewControl, COleControl)
DISP_FUNCTION_ID(CQorViewControl, "Request", 1, Request, VT_I4, VTS_I4 VTS_ADDRESS VTS_I4)
END_DISPATCH_MAP()

CQorViewControl::CQorViewControl() {}

CQorViewControl::~CQorViewControl() {}

int CQorViewControl::OnCreate(LPCREATESTRUCTA lpcs) {
  // The order matters: the panel needs the control's window, the view's children need the panel,
  // and the layout needs the children. An answer of -1 at any step makes the window creation fail.
  if (COleControl::OnCreate(lpcs) == -1) return -1;
  if (!m_panel.Make(this)) return -1;
  if (!OnCreateView(&m_panel)) return -1;
  CRect client;
  m_panel.GetClientRect(&client);
  OnLayout(client.Width(), client.Height());
  return 0;
}

void CQorViewControl::OnSize(UINT type, int cx, int cy) {
  COleControl::OnSize(type, cx, cy);
  // A size message may come before OnCreate has made the panel. It is skipped here, and OnCreate
  // does the first layout itself.
  if (!m_panel.m_hWnd) return;
  m_panel.MoveWindow(0, 0, cx, cy);
  OnLayout(cx, cy);
}

// The focus given to the control goes to the panel's first child that takes it.
void CQorViewControl::OnSetFocus(CWnd *pOldWnd) {
  COleControl::OnSetFocus(pOldWnd);
  if (!m_panel.m_hWnd) return;
  if (HWND first = ::GetNextDlgTabItem(m_panel.m_hWnd, nullptr, FALSE)) ::SetFocus(first);
}

long CQorViewControl::Request(long code, LONG_PTR data, long argument) {
  if (m_bEnded) return VIEWCTL_BadRequest;
  try {
    return Dispatch(code, data, argument);
  } catch (CException *e) {
    // MFC exceptions are thrown as pointers, and the handler that ends them must release them,
    // hence a clause of their own before the general one.
    e->Delete();
  } catch (...) {
  }
  return VIEWCTL_BadRequest;
}

long CQorViewControl::Dispatch(long code, LONG_PTR data, long argument) {
  const void *record = reinterpret_cast<const void *>(data);
  switch (code) {
    case VIEW_Init: {
      ViewInit init;
      if (!ReadViewInitRecord(record, init)) return VIEWCTL_BadRequest;
      // The new record is stored before RenewFonts, since ViewFont reads m_init, and the fonts are
      // renewed before OnInit, so the view already finds the new ones there.
      m_init = std::move(init);
      m_bInitialised = true;
      RenewFonts();
      return OnInit(m_init);
    }
    case VIEW_Closing:
      // Set before the handler runs, so a request that arrives while OnClosing is at work is
      // already refused, and stays refused if OnClosing throws.
      m_bEnded = true;
      OnClosing();
      return VIEWCTL_Ok;
    case VIEW_Shown:
      m_bShown = true;
      OnShown();
      return VIEWCTL_Ok;
    case VIEW_Hidden:
      m_bShown = false;
      OnHidden();
      return VIEWCTL_Ok;
    case VIEW_CommandLine: {
      ViewCommandLine line;
      if (!ReadViewCommandLineRecord(record, line)) return VIEWCTL_BadRequest;
      m_commandLine = line;
      return OnCommandLine(m_commandLine);
    }
    case VIEW_Title:
      // The title is a bare zero-terminated text without a size word, so the address range is all
      // that can be tested here.
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      m_title = static_cast<const char *>(record);
      OnTitle(m_title);
      return VIEWCTL_Ok;
    case VIEW_Key:
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      return OnKey(*static_cast<const MSG *>(record)) ? 1 : 0;
    case VIEW_ToolHit: {
      if (!MayBeRecordAddress(data)) return VIEWCTL_BadRequest;
      tagVIEW_TOOLTIP_RECORD &tip = *reinterpret_cast<tagVIEW_TOOLTIP_RECORD *>(data);
      POINT point = {tip.x, tip.y};
      tip.answer = OnToolTip(point, tip.info);
      return tip.answer;
    }
    // The data word goes on untested because for these codes it may be a plain number. A view that
    // reads it as a record must check it first, for example with MayBeRecordAddress.
    default: return OnSiteEvent(code, data, argument);
  }
}

bool CQorViewControl::OnCreateView(CWnd *) { return true; }
void CQorViewControl::OnLayout(int, int) {}
long CQorViewControl::OnInit(const ViewInit &) { return VIEWCTL_Ok; }
void CQorViewControl::OnClosing() {}
void CQorViewControl::OnShown() {}
void CQorViewControl::OnHidden() {}
long CQorViewControl::OnCommandLine(const ViewCommandLine &) { return VIEWCTL_Ok; }
void CQorViewControl::OnTitle(const std::string &) {}
bool CQorViewControl::OnKey(const MSG &) { return false; }
long CQorViewControl::OnToolTip(POINT, TOOLINFOA *) { return -1; }
long CQorViewControl::OnSiteEvent(long, LONG_PTR, long) { return VIEWCTL_Ok; }

void CQorViewControl::SiteRequest(long code, void *block) {
  // FireEvent takes its variable arguments by the VTS list, so each must have the listed type and
  // width. That is why the enum constant is cast to long and the block to LONG_PTR.
  FireEvent(VIEWEVENT_SiteRequest, reinterpret_cast<const BYTE *>(VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4),
            long(kTargetSiteMan), code, reinterpret_cast<LONG_PTR>(block), 0L);
}

void CQorViewControl::RouterRequest(long code, void *block, long extra) {
  FireEvent(VIEWEVENT_RouterRequest, reinterpret_cast<const BYTE *>(VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4),
            long(kTargetRouter), code, reinterpret_cast<LONG_PTR>(block), extra);
}

void CQorViewControl::PassListRequest(long target, long code, LONG_PTR block, long reserved) {
  if (m_bListRequestsStopped) return;
  // Counted while under way, also when the answer ends in an exception.
  struct Under {
    int &depth;
    // A depth rather than a flag, because requests can nest: a second one inside the first takes
    // it from 0 to 1 to 2, and InListRequest stays true until the outer one returns.
    explicit Under(int &d) : depth(d) { ++depth; }
    ~Under() { --depth; }
  } under(m_nListRequestDepth);
  // Only the router's event has room for the reserved word; for the site manager it is dropped and
  // 0 is sent.
  if (target == kTargetSiteMan)
    SiteRequest(code, reinterpret_cast<void *>(block));
  else if (target == kTargetRouter)
    RouterRequest(code, reinterpret_cast<void *>(block), reserved);
}

void CQorViewControl::DockOperation(long operation, tagVIEW_DOCKING_RECORD *record) {
  // Here the first word is 0 instead of a target, and the operation takes the place of the request
  // code.
  FireEvent(VIEWEVENT_ContextMenu, reinterpret_cast<const BYTE *>(VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4), 0L, operation,
            reinterpret_cast<LONG_PTR>(record), 0L);
}

void CQorViewControl::AskFocus() { FireEvent(VIEWEVENT_Focus, reinterpret_cast<const BYTE *>(VTS_I4), 0L); }

namespace {

// Every window under the parent that shows the old font takes the new one.
void ReplaceFont(HWND parent, HFONT old_font, HFONT new_font) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (reinterpret_cast<HFONT>(::SendMessageA(child, WM_GETFONT, 0, 0)) == old_font)
      ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(new_font), TRUE);
    // Descends even when the child itself kept its font, since a window deeper down may still show
    // the old one.
    ReplaceFont(child, old_font, new_font);
  }
}

}  // namespace

// The fonts of a new initialisation record: the children that show the old
// ones are given the new ones before the old ones are deleted.
void CQorViewControl::RenewFonts() {
  for (bool fixed : {true, false}) {
    CFont &font = fixed ? m_fixedFont : m_generalFont;
    // A font nobody has asked for yet needs no replacing: ViewFont will make it from the new
    // record when first called.
    if (!font.GetSafeHandle()) continue;
    // Detaching empties the CFont, so ViewFont builds a new font in it, while the old handle stays
    // valid for the children still showing it.
    HFONT old_font = static_cast<HFONT>(font.Detach());
    CFont *renewed = ViewFont(fixed);
    if (m_hWnd) ReplaceFont(m_hWnd, old_font, static_cast<HFONT>(renewed->GetSafeHandle()));
    ::DeleteObject(old_font);
  }
}

CFont *CQorViewControl::ViewFont(bool fixed) {
  CFont &font = fixed ? m_fixedFont : m_generalFont;
  // Made on first use and then reused. The pointer returned is to a member, so it stays the same
  // after a renewal while the handle inside changes; callers must not delete it.
  if (font.GetSafeHandle()) return &font;
  const bool given = fixed ? m_init.has_fixed_font : m_init.has_general_font;
  if (given) font.CreateFontIndirect(fixed ? &m_init.fixed_font : &m_init.general_font);
  // Testing the handle again covers both cases: no font was handed in, or creating the given one
  // failed.
  if (!font.GetSafeHandle()) font.CreateStockObject(fixed ? ANSI_FIXED_FONT : DEFAULT_GUI_FONT);
  return &font;
}
