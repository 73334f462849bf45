// The splash window as far as the engine router uses it: hidden before a
// message box or a fatal error is shown.
#ifndef VYX_SHELL_APP_SPLASH_WINDOW_H
#define VYX_SHELL_APP_SPLASH_WINDOW_H

class CSplashWnd {
 public:
  // Hides the splash window when one exists.
  static void HideSplash();
};

#endif
