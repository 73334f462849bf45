// The plain view bar: a sizeable docking bar hosting one view control.
#include "plain_view_bar.h"

#include <cstddef>

#include "frame_host.h"
#include "helpers.h"
#include "instance_settings.h"
#include "router.h"
#include "router_frame.h"
#include "site_descriptor.h"
#include "status_words.h"
#include "target_objects.h"
#include "view_control_requests.h"

namespace {

const int kMinimumSize = 20;
const char kNoInstance[] = "Failed to create a window for the requested view.\nInternal limit exceeded.";
const char kNoControl[] = "Failed to create a window for the requested view.\nEnsure all OCXs are registered correctly.";
const char kCommandLineTitle[] = "Command Line Interface";

// The initialisation record of a view (VIEW_Init): 32-bit words in the
// 32-bit configuration, the addresses pointer-sized in the 64-bit one.
struct ViewInitRecord {
  // InitView and InitCommandLineView fill the size field of their record with its sizeof, so a
  // changed layout also changes what is sent to the control.
  long size;
  CTargetObj *target;  // the unit of a processor view; the current unit for Debugger Internals
  long view_number;    // processor view kind 1-11 or system view index 0-8
  long scope;          // 1 processor view, 3 system view
  long instance;
  long naming_flag;
  long capability_flag;
  CDBE_External *engine_object;
  CCmdTarget *automation_root;
  CWnd *default_format_host;
  const LOGFONTA *general_font;
  const LOGFONTA *fixed_font;
  const char *start_directory;
  const char *registry_key;
  const char *profile_name;
  const char *instance_name;
  CPtrArray *breakpoints_unused[5];  // the breakpoint array's place
  CPtrArray *watchpoints_unused[5];  // the watchpoint array's place
  long tab_size;
};
#if !defined(_WIN64)
// Sixteen single words, two arrays of five and the tab size make 27 words of 4 bytes, or 108; the
// 26 words before the tab size put it at 104, which is 0x68. A field added, removed or resized
// breaks the build here instead of shifting what the control reads.
static_assert(sizeof(ViewInitRecord) == 108, "the initialisation record has 108 bytes");
static_assert(offsetof(ViewInitRecord, tab_size) == 0x68, "the tab size is its last word");
#endif

// The command line record (VIEW_CommandLine).
struct CommandLineRecord {
  long size;
  CUnit *unit;
  CDBE_External *engine_object;
  long unused;
  const char *title;
};
#if !defined(_WIN64)
static_assert(sizeof(CommandLineRecord) == 20, "the command line record has 20 bytes");
#endif

}  // namespace

BEGIN_MESSAGE_MAP(CPlainViewBar, CTEVSizeControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

CPlainViewBar::CPlainViewBar(IFrameHost *pApp, CSiteDescriptor *pDescriptor, DWORD dwStyleFlags)
    : CTEVSizeControlBar(kMinimumSize), m_pApp(pApp), m_pDescriptor(pDescriptor), m_dwStyleFlags(dwStyleFlags) {}

// The order matters: VIEW_Closing goes out while the control can still answer, then the flag is
// cleared so that Call sends nothing more. The bar leaves its descriptor next, and the control's
// window is destroyed before the bar window that is its parent.
CPlainViewBar::~CPlainViewBar() {
  if (m_bHasControl) {
    Call(VIEW_Closing, CDBE_Param(), CDBE_Param());
    m_bHasControl = FALSE;
  }
  if (m_pDescriptor) m_pDescriptor->RemoveBar(this);
  if (m_control.m_hWnd) m_control.DestroyWindow();
  if (m_hWnd) {
    // The frame is read before the window goes, because its layout has to be recalculated
    // afterwards, without the bar. The frame's own window may be gone already, hence the handle
    // test.
    CFrameWnd *frame = m_pDockSite;
    DestroyWindow();
    if (frame && frame->m_hWnd) frame->RecalcLayout();
  }
}

// Takes an instance id from the descriptor, creates the bar window with it and then the control
// inside. Either failure shows a message and returns VIEWBAR_CreateFailed; m_bHasControl is set
// only after both have succeeded.
int CPlainViewBar::CreateViewWindow(CFrameWnd *pFrame, DWORD dwStyle, const RECT &rect, LPCSTR lpszTitle) {
  // A missing descriptor is treated like an exhausted one. Past this check m_pDescriptor is known
  // to be non-null, which the GetName call below relies on.
  int id = m_pDescriptor ? m_pDescriptor->AllocInstance() : -1;
  if (id == -1) {
    VYXMessageBox(kNoInstance);
    return VIEWBAR_CreateFailed;
  }
  // Only the low 16 bits of both style words are taken; WS_VISIBLE is added here. A dwStyle of
  // 0x50002000 thus contributes 0x2000.
  DWORD style = WS_VISIBLE | (dwStyle & 0xFFFF) | (m_dwStyleFlags & 0xFFFF);
  if (!pFrame || !Create(nullptr, lpszTitle, style, rect, pFrame, static_cast<UINT>(id))) {
    VYXMessageBox(kNoControl);
    return VIEWBAR_CreateFailed;
  }
  m_nControlId = id;
  CRect client;
  GetClientRect(&client);
  // The control's id follows the bar's instance number: instance 2 gives 4201 + 2 = 4203.
  int control_id = kFirstControlId + CSiteDescriptor::InstanceFromId(id);
  if (!m_control.CreateControl(m_pDescriptor->GetName(), nullptr, WS_CHILD | WS_VISIBLE, client, this,
                               static_cast<UINT>(control_id))) {
    VYXMessageBox(kNoControl);
    // Undoes the first half: the bar window goes and the id returns to -1, so the object looks as
    // if it had never been created.
    DestroyWindow();
    m_nControlId = -1;
    return VIEWBAR_CreateFailed;
  }
  m_bHasControl = TRUE;
  pFrame->RecalcLayout();
  return SITEMAN_Ok;
}

// Without a control nothing is sent and the answer is SITEMAN_Ok, so a caller cannot tell that
// case from a successful request.
int CPlainViewBar::Call(int nCode, CDBE_Param data, CDBE_Param arg) {
  if (!m_bHasControl || m_control.m_hWnd == nullptr) return SITEMAN_Ok;
  long answer = 0;
  // The arguments are variadic, so their casts must match the type list: a long, a pointer-sized
  // address and a long.
  m_control.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &answer, reinterpret_cast<const BYTE *>(VTS_I4 VTS_ADDRESS VTS_I4),
                         static_cast<long>(nCode), static_cast<LONG_PTR>(data.GetWord()), arg.GetLong());
  return static_cast<int>(answer);
}

// Goes through Call instead of SendRequest, so a hidden bar's control is initialised too. A null
// target is accepted and gives a null engine object. Fields not assigned here, such as the fonts
// and the tab size, stay zero.
int CPlainViewBar::InitView(CTargetObj *pTarget, int nViewNumber, int nScope) {
  ViewInitRecord record = {};
  record.size = sizeof record;
  record.target = pTarget;
  record.view_number = nViewNumber;
  record.scope = nScope;
  record.instance = CSiteDescriptor::InstanceFromId(m_nControlId);
  if (IRouterFrame *frame = dynamic_cast<IRouterFrame *>(m_pDockSite))
    record.capability_flag = frame->GetCapabilityFlag() ? 1 : 0;
  record.engine_object = pTarget ? pTarget->GetEngineObject() : nullptr;
  // The record keeps only a pointer to this text, so the string is declared outside the block to
  // live until Call has returned.
  CString instance_name;
  if (m_pApp) {
    record.automation_root = m_pApp->GetActiveObject();
    if (CRouter *router = m_pApp->GetRouter()) record.default_format_host = router->GetEDMCount() ? router->GetEDM(0) : nullptr;
    instance_name = m_pApp->GetSettings().GetInstanceName();
    record.instance_name = instance_name;
  }
  if (CWinApp *app = AfxGetApp()) {
    record.registry_key = app->m_pszRegistryKey;
    record.profile_name = app->m_pszProfileName;
  }
  return Call(VIEW_Init, &record, CDBE_Param());
}

// Unlike InitView this insists on a unit, and it sends an unforced request: a hidden bar returns
// SITEMAN_Ok without passing it on.
int CPlainViewBar::InitCommandLineView(CUnit *pUnit) {
  if (pUnit == nullptr) return SITEMAN_NoUnit;
  CommandLineRecord record = {static_cast<long>(sizeof(CommandLineRecord)), pUnit, pUnit->GetEngineObject(), 0,
                              kCommandLineTitle};
  return SendRequest(VIEW_CommandLine, &record, CDBE_Param(), 0);
}

int CPlainViewBar::SetViewTitle(LPCSTR lpszTitle) {
  if (m_hWnd) SetWindowText(lpszTitle);
  return SendRequest(VIEW_Title, lpszTitle, CDBE_Param(), 0);
}

// Both notices are forced, since the bar's visible style may be off at the moment they are sent.
int CPlainViewBar::NotifyShown() { return SendRequest(VIEW_Shown, CDBE_Param(), CDBE_Param(), 1); }

int CPlainViewBar::NotifyHidden() { return SendRequest(VIEW_Hidden, CDBE_Param(), CDBE_Param(), 1); }

// Only the exact value 1 forces a request past a hidden bar.
int CPlainViewBar::SendRequest(int nCode, CDBE_Param data, CDBE_Param arg, int nForce) {
  if (!IsBarVisible() && nForce != 1) return SITEMAN_Ok;
  return Call(nCode, data, arg);
}

// Reads the bar's own style bit, so a shown bar counts as visible even while its parent window is
// hidden.
BOOL CPlainViewBar::IsBarVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE) != 0; }

void CPlainViewBar::UpdateBarWindow() {
  if (m_hWnd) UpdateWindow();
}

void CPlainViewBar::OnSize(UINT, int cx, int cy) {
  if (m_control.m_hWnd) {
    CRect inside(0, 0, cx, cy);
    CRect border = GetBorderRect();
    // The drag border is a strip along one side: the control fills the rest.
    if (!border.IsRectEmpty()) {
      // Each test pairs the touched edge with a check that the strip does not span the whole side.
      // In a 200 by 100 bar, a border of (0, 0, 4, 100) moves the left edge to 4. A border of (0,
      // 0, 200, 4) fails both horizontal tests, because its right is 200 and its left is 0, and
      // moves the top to 4.
      if (border.left <= inside.left && border.right < inside.right)
        inside.left = border.right;
      else if (border.right >= inside.right && border.left > inside.left)
        inside.right = border.left;
      else if (border.top <= inside.top && border.bottom < inside.bottom)
        inside.top = border.bottom;
      else if (border.bottom >= inside.bottom && border.top > inside.top)
        inside.bottom = border.top;
    }
    m_control.MoveWindow(&inside);
  }
}
