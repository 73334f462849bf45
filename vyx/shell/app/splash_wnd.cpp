// The splash window: its static settings, creation over an off-screen
// picture with the logo, painting of the texts, dismissal and hiding.
#include "splash_wnd.h"

#include "helpers.h"
#include "main_frame.h"
#include "shell_host.h"
#include "vyx_resources.h"

namespace {

const char kDefaultBitmap[] = "APPLOGO";
// SetBitmapName appends this to the given name, so "LOGO" is looked up as "LOGO16COL" on a display
// of fewer than 256 colours.
const char kLowColourSuffix[] = "16COL";
const char kMissingString[] = "{Missing String}";
const char kNameTooLong[] = "Bitmap name is too long";
const char kFontFace[] = "MS Sans Serif";
const UINT kSplashTime = 3000;  // milliseconds
// The logo sits in the left square of 295 pixels inside the 2-pixel frame;
// the texts in the right part from x = 297.
const int kFrame = 2, kLogoSquare = 295, kTextLeft = 297, kTextWidth = 297;
const int kTitleTop = 20, kSubtitleTop = 60, kBodyLeft = 330, kBodyTop = 143;

CSplashWnd::ColourCountProc g_colour_count = &vyx_shell_host::display_colour_count;

// Centres a logo side in the square and is used for width and height separately: a side of 200
// starts at 2 + 95 / 2 = 49, and a side of 295 or more starts right at the frame.
int LogoOffset(int size) { return size >= kLogoSquare ? kFrame : kFrame + (kLogoSquare - size) / 2; }

}  // namespace

BOOL CSplashWnd::s_bEnabled = FALSE;
BOOL CSplashWnd::s_bDismissOnInput = FALSE;
HINSTANCE CSplashWnd::s_hResource = nullptr;
CString CSplashWnd::s_strBitmapName;
CString CSplashWnd::s_strLowColourName;
CString CSplashWnd::s_strTitle;
CString CSplashWnd::s_strSubtitle;
CString CSplashWnd::s_strBodyText;
// Set in OnCreate and cleared in the destructor, so it is non-null only while a splash object with
// a created window exists.
CSplashWnd *CSplashWnd::s_pSplashWnd = nullptr;

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd() {}

CSplashWnd::~CSplashWnd() {
  if (s_pSplashWnd == this) s_pSplashWnd = nullptr;
}

// ------------------------------------------------------------------ settings
void CSplashWnd::EnableSplashScreen(BOOL bEnable) { s_bEnabled = bEnable; }

void CSplashWnd::SetResourceInstance(HINSTANCE hInstance) { s_hResource = hInstance; }

// A name over the limit leaves both stored names as they were; null is stored as an empty name,
// which selects the default bitmap.
void CSplashWnd::SetBitmapName(LPCSTR lpszName) {
  CString name(lpszName ? lpszName : "");
  if (name.GetLength() > kMaxBitmapName) {
    VYXMessageBox(kNameTooLong, MB_ICONSTOP, 0);
    return;
  }
  s_strBitmapName = name;
  s_strLowColourName = name + kLowColourSuffix;
}

void CSplashWnd::SetTitle(LPCSTR lpszText) { s_strTitle = lpszText ? lpszText : ""; }
void CSplashWnd::SetSubtitle(LPCSTR lpszText) { s_strSubtitle = lpszText ? lpszText : ""; }
void CSplashWnd::SetBodyText(LPCSTR lpszText) { s_strBodyText = lpszText ? lpszText : ""; }

// Null puts the host's own colour count back.
void CSplashWnd::SetColourCount(ColourCountProc pCount) {
  g_colour_count = pCount ? pCount : &vyx_shell_host::display_colour_count;
}

// A count of 0 to 255 selects the low-colour name; 256 and more, or a negative count, selects the
// ordinary one. With no name set the default bitmap is used at any colour depth.
CString CSplashWnd::BitmapNameForDisplay() {
  int colours = g_colour_count();
  bool low_colour = colours >= 0 && colours < 256;
  CString name = low_colour ? s_strLowColourName : s_strBitmapName;
  return s_strBitmapName.IsEmpty() ? CString(kDefaultBitmap) : name;
}

// ------------------------------------------------------------------ showing and hiding
CSplashWnd *CSplashWnd::ShowSplashScreen(CWnd *pParent, BOOL bDismissOnInput) {
  if (!s_bEnabled) return nullptr;
  // A second call returns the window already up and leaves its dismissal setting unchanged.
  if (s_pSplashWnd) return s_pSplashWnd;
  s_bDismissOnInput = bDismissOnInput;
  CSplashWnd *splash = new CSplashWnd;
  if (!splash->Create(pParent)) {
    delete splash;
    return nullptr;
  }
  // UpdateWindow sends WM_PAINT directly, so the splash appears even though the start-up has not
  // reached its message loop.
  splash->UpdateWindow();
  splash->Invalidate();
  splash->UpdateWindow();
  return splash;
}

// The picture is composed before the window exists, so a missing logo ends the call with no window
// shown. The text height stored here also chooses the font sizes in OnPaint.
BOOL CSplashWnd::Create(CWnd *pParent) {
  int width = kWidth;
  if (CMainFrame::GetDesktopTextMetrics(m_nTextHeight) == 1) width += kWideExtra;

  CWnd *reference = pParent && pParent->m_hWnd ? pParent : CWnd::GetDesktopWindow();
  CDC *screen = reference->GetDC();
  CDC memory;
  memory.CreateCompatibleDC(screen);
  // Made compatible with the screen, because a new memory DC holds a monochrome bitmap and would
  // give a monochrome picture.
  m_picture.CreateCompatibleBitmap(screen, width, kHeight);
  reference->ReleaseDC(screen);
  CBitmap *old = memory.SelectObject(&m_picture);
  memory.FillSolidRect(0, 0, width, kHeight, RGB(0, 0, 0));
  // White over black, inset on each side, leaves the black 2-pixel frame.
  memory.FillSolidRect(kFrame, kFrame, width - 2 * kFrame, kHeight - 2 * kFrame, RGB(255, 255, 255));
  BOOL drawn = DrawLogo(memory);
  // A bitmap can be selected into only one DC at a time, and OnPaint selects this one again.
  memory.SelectObject(old);
  if (!drawn) return FALSE;

  LPCSTR window_class = AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW));
  return CreateEx(WS_EX_TOPMOST, window_class, "", WS_POPUP | WS_VISIBLE, 0, 0, width, kHeight,
                  pParent ? pParent->m_hWnd : nullptr, nullptr);
}

BOOL CSplashWnd::DrawLogo(CDC &memory) {
  CString name = BitmapNameForDisplay();
  HINSTANCE module = s_hResource ? s_hResource : AfxGetResourceHandle();
  if (!vyx_shell_host::has_bitmap_resource(module, name)) {
    AfxShowMessageBox(nullptr, "Could not find Bitmap Resource", "Resource Missing", MB_ICONWARNING);
    return FALSE;
  }
  HBITMAP handle = vyx_shell_host::load_bitmap_resource(module, name);
  if (handle == nullptr) {
    AfxShowMessageBox(nullptr, "Could not load Bitmap Resource", "Resource Error", MB_ICONWARNING);
    return FALSE;
  }
  CBitmap logo;
  // The CBitmap now owns the handle and deletes it on return; the logo must be out of the source
  // DC by then.
  logo.Attach(handle);
  BITMAP info = {};
  logo.GetObject(sizeof info, &info);
  CDC source;
  source.CreateCompatibleDC(&memory);
  CBitmap *old = source.SelectObject(&logo);
  memory.BitBlt(LogoOffset(info.bmWidth), LogoOffset(info.bmHeight), info.bmWidth, info.bmHeight, &source, 0, 0,
                SRCCOPY);
  source.SelectObject(old);
  return TRUE;
}

int CSplashWnd::OnCreate(LPCREATESTRUCTA lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // Runs inside CreateEx, so the pointer is already set when ShowSplashScreen returns.
  s_pSplashWnd = this;
  CenterWindow();
  // The timer runs only when input may dismiss the splash; otherwise it stays until Escape or a
  // hide call.
  if (s_bDismissOnInput) m_bTimerRunning = SetTimer(IDT_SPLASH, kSplashTime) != 0;
  // The placeholder is written into the shared settings themselves and stays there until a setter
  // replaces it.
  for (CString *text : {&s_strTitle, &s_strSubtitle, &s_strBodyText})
    if (text->IsEmpty()) *text = kMissingString;
  return 0;
}

void CSplashWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap *old = memory.SelectObject(&m_picture);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);

  bool wide = m_nTextHeight > 16;
  dc.SetTextColor(RGB(0, 0, 0));
  dc.SetBkMode(TRANSPARENT);
  CFont heading;
  // Sizes are in tenths of a point: 12 points for the taller desktop text, 14 otherwise.
  heading.CreatePointFont(wide ? 120 : 140, kFontFace, &dc);
  CFont *before = dc.SelectObject(&heading);
  const struct {
    const CString &text;
    int top;
  } headings[] = {{s_strTitle, kTitleTop}, {s_strSubtitle, kSubtitleTop}};
  for (const auto &line : headings) {
    int width = dc.GetTextExtent(line.text).cx;
    // Text 197 wide starts at 297 + 50 = 347; text wider than the column starts at its left edge
    // and runs on to the right.
    int x = width > kTextWidth ? kTextLeft : kTextLeft + (kTextWidth - width) / 2;
    dc.TextOut(x, line.top, line.text);
  }
  CFont body;
  body.CreateFont(wide ? -8 : -10, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kFontFace);
  dc.SelectObject(&body);
  TEXTMETRICA metrics = {};
  dc.GetTextMetrics(&metrics);
  int y = kBodyTop;
  CString rest = s_strBodyText;
  // Draws one line per '\n'-separated piece: "A\nB" puts A at 143 and B one text height below. The
  // last piece has no newline and ends the loop.
  for (;;) {
    int end = rest.Find('\n');
    CString line = end < 0 ? rest : rest.Left(end);
    dc.TextOut(kBodyLeft, y, line);
    y += metrics.tmHeight;
    if (end < 0) break;
    rest = rest.Mid(end + 1);
  }
  // The local fonts are destroyed before the paint DC, so neither may still be selected in it.
  dc.SelectObject(before);
}

void CSplashWnd::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == IDT_SPLASH) HideSplashScreen();
}

// TRUE tells the caller that the message was used up by closing the splash. Escape closes it even
// when dismissal by input is off.
BOOL CSplashWnd::PreTranslateAppMessage(MSG *pMsg) {
  if (s_pSplashWnd == nullptr || pMsg == nullptr) return FALSE;
  switch (pMsg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (s_bDismissOnInput || (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)) {
        s_pSplashWnd->HideSplashScreen();
        // The splash object is already deleted here; only static members may be touched.
        s_bDismissOnInput = TRUE;
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

void CSplashWnd::HideSplashScreen() {
  if (m_bTimerRunning) {
    KillTimer(IDT_SPLASH);
    m_bTimerRunning = FALSE;
  }
  // Destroying the window ends in PostNcDestroy, which deletes this object, so no member may be
  // used afterwards.
  DestroyWindow();
  // Repaints the main window at once where the splash had covered it.
  if (CWnd *main = AfxGetMainWnd())
    if (main->m_hWnd) main->UpdateWindow();
}

void CSplashWnd::HideSplash() {
  if (s_pSplashWnd) s_pSplashWnd->HideSplashScreen();
}

// The object frees itself after its last window message, so it must be created with new and not
// deleted by the caller once its window exists.
void CSplashWnd::PostNcDestroy() { delete this; }
