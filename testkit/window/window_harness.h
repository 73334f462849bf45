// The harness of in-process window tests over the application framework: a
// test application object, pumping until a condition holds, modal dialogs
// driven from a thread-local CBT hook, posted keys and mouse messages, state
// read through the system's interfaces, and a window's area of the screen
// captured into a picture for pixel probes.
#ifndef TESTKIT_WINDOW_HARNESS_H
#define TESTKIT_WINDOW_HARNESS_H

#include <functional>
#include <string>
#include <vector>

#include "framework.h"
#include "png_image.h"

namespace testkit {

// The test program's application object: names and a scratch registry key of
// its own, message boxes and help calls recorded instead of shown.
class TestApp : public CWinApp {
 public:
  explicit TestApp(LPCSTR lpszAppName);
  BOOL InitInstance() override;
  int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;

  // The texts of the boxes shown since the last clear (every box of the
  // process goes through the framework's message-box function).
  static std::vector<std::string> &boxes();
  static int next_answer;  // the button the next boxes answer (IDOK)
};

// Installs the message-box sink and the common controls, and points the
// diagnostic dump log (VYX_DUMP_LOG) at a scratch file named for the test
// program, which each of its runs replaces;
// called once by the test program's main.
void init_window_tests();

// The bound of a wait for something that is bound to happen: generous, since
// a loaded machine may take long, and reached only when it never happens.
constexpr DWORD kGenerousWaitMs = 60000;

// Pumps messages (with the application's PreTranslateMessage and idle work)
// until cond() holds or timeout_ms passes; the final value of cond().
bool pump_until(const std::function<bool()> &cond, DWORD timeout_ms = kGenerousWaitMs);
// Pumps what is queued now and the idle work that follows.
void pump_pending();
// Loads a control library (it stays loaded) and registers its control for
// the current user through its DllRegisterServer, as the debugger finds
// it; the result of the registration, or E_FAIL when the library or the
// entry is missing.
HRESULT register_control_library(const char *name);
// Waits WITHOUT pumping until cond() holds or timeout_ms passes (for what
// another thread does while this one must not dispatch); the final value.
bool wait_until(const std::function<bool()> &cond, DWORD timeout_ms = kGenerousWaitMs);

// Drives modal dialogs: while it lives, every dialog of this thread that
// comes up (is activated, or is seen visible among the thread's top-level
// windows by a look the thread's message loop takes every 100 ms, whichever
// comes first: activation alone depends on which program holds the
// foreground) and matches is handed to its action once, from inside the
// dialog's own message loop.  A dialog that is still up limit_ms after its
// action ran is ended with IDABORT (and said so on stderr), so that a test
// whose action left its dialog open fails instead of waiting for ever.
class DialogDriver {
 public:
  using Action = std::function<void(HWND hDlg)>;
  explicit DialogDriver(DWORD limit_ms = kGenerousWaitMs);
  ~DialogDriver();
  // A framework dialog made from this template id.
  void on_template(UINT nIDTemplate, Action action);
  // A dialog with this caption.
  void on_caption(const std::string &caption, Action action);
  int handled() const;  // how many actions ran
  int ended() const;    // how many dialogs were ended at the limit
};

void set_item_text(HWND hDlg, int nID, const char *text);
std::string item_text(HWND hDlg, int nID);
// Presses a button as the user would (BM_CLICK).
void click(HWND hDlg, int nID);
void post_key(HWND hWnd, UINT vk);
void post_mouse(HWND hWnd, UINT message, int x, int y, WPARAM keys = 0);

// The state of a popup's item as the frame leaves it after WM_INITMENUPOPUP.
UINT menu_state_after_popup(CWnd *pFrame, HMENU hPopup, UINT nID);
// A status bar pane's text through the control.
std::string status_pane_text(HWND hStatusBar, int nPane);
// A toolbar button's state bits (TBSTATE_).
UINT toolbar_button_state(HWND hToolBar, UINT nID);

// The window's area of the screen.
bool capture_window(HWND hWnd, Picture &picture);
Rgb rgb_of(COLORREF color);
// Whether any pixel of the rectangle (window coordinates of the picture) has
// this colour; how many do.
int count_color(const Picture &picture, const RECT &rect, Rgb color);
bool rect_has_color(const Picture &picture, const RECT &rect, Rgb color);
bool rect_is_all(const Picture &picture, const RECT &rect, Rgb color);

}  // namespace testkit

#endif
