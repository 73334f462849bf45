// CSplashWnd: the splash window of the start-up and of the About command
// with Ctrl held: the product's logo bitmap from the resource module, with
// a title, a subtitle and a body text drawn beside it.  Its settings are
// static so that the start-up configures it before any window exists; at
// most one window exists.  It goes after three seconds, at the first key or
// mouse press (when dismiss on input is set), or on Escape.
#ifndef VYX_SHELL_APP_SPLASH_WND_H
#define VYX_SHELL_APP_SPLASH_WND_H

#include "framework.h"

class CSplashWnd : public CWnd {
 public:
  // The longest bitmap name (the low-colour name adds "16COL").
  enum { kMaxBitmapName = 26 };
  enum { kWidth = 590, kWideExtra = 40, kHeight = 300 };

  static void EnableSplashScreen(BOOL bEnable);
  static void SetResourceInstance(HINSTANCE hInstance);
  static void SetBitmapName(LPCSTR lpszName);
  static void SetTitle(LPCSTR lpszText);
  static void SetSubtitle(LPCSTR lpszText);
  static void SetBodyText(LPCSTR lpszText);
  // The one splash window over the parent; null when disabled or not made.
  static CSplashWnd *ShowSplashScreen(CWnd *pParent, BOOL bDismissOnInput);
  static void HideSplash();
  // TRUE when the message was taken.
  static BOOL PreTranslateAppMessage(MSG *pMsg);

  static BOOL IsEnabled() { return s_bEnabled; }
  static CSplashWnd *GetSplashWnd() { return s_pSplashWnd; }
  static CString GetBitmapName() { return s_strBitmapName; }
  static CString GetLowColourBitmapName() { return s_strLowColourName; }
  static CString GetTitle() { return s_strTitle; }
  // The display's number of colours (-1: more than 256) comes through this
  // seam; tests put their own display in place.
  using ColourCountProc = int (*)();
  static void SetColourCount(ColourCountProc pCount);

  ~CSplashWnd() override;
  BOOL Create(CWnd *pParent);
  void HideSplashScreen();
  void PostNcDestroy() override;

 protected:
  CSplashWnd();
  afx_msg int OnCreate(LPCREATESTRUCTA lpcs);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  // The bitmap name for the display: the low-colour one below 256 colours.
  static CString BitmapNameForDisplay();
  // The logo drawn onto the off-screen picture; FALSE (after its box) when
  // the bitmap is missing or cannot be loaded.
  BOOL DrawLogo(CDC &memory);

  static BOOL s_bEnabled;
  static BOOL s_bDismissOnInput;
  static HINSTANCE s_hResource;
  static CString s_strBitmapName;
  static CString s_strLowColourName;
  static CString s_strTitle;
  static CString s_strSubtitle;
  static CString s_strBodyText;
  static CSplashWnd *s_pSplashWnd;

  CBitmap m_picture;  // the off-screen picture
  BOOL m_bTimerRunning = FALSE;
  int m_nTextHeight = 0;  // the desktop's text height when the window was made
};

#endif
