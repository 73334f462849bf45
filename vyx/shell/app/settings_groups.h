// CFrameSettingsGroups: the main frame's settings groups in the instance
// subtree (one reader and one writer per group), an image's own action
// points, watches and views, made for each frame by the application.  It
// reaches the views, the action points and the recent lists above the
// frame, and the frame through its members.
#ifndef VYX_SHELL_APP_SETTINGS_GROUPS_H
#define VYX_SHELL_APP_SETTINGS_GROUPS_H

#include "frame_sessions.h"

class CFrameSettings;
class CMainFrame;

class CFrameSettingsGroups : public IFrameSettingsGroups {
 public:
  explicit CFrameSettingsGroups(CMainFrame &frame);
  CFrameSettingsGroups(const CFrameSettingsGroups &) = delete;
  CFrameSettingsGroups &operator=(const CFrameSettingsGroups &) = delete;

  void ReadWindowPlacement() override;
  void WriteWindowPlacement() override;
  void ReadInterfaceSettings() override;
  void WriteInterfaceSettings() override;
  int ReadDebugEnvironment() override;
  void WriteDebugEnvironment() override;
  int ReadImages() override;
  void WriteImages() override;
  void ReadViews(CImage *pImage) override;
  void RestoreView(LPCSTR lpszUnitName, LPCSTR lpszImageName, LPCSTR lpszFileName, int bMixed, int bShowMargin,
                   int bShowLineNumbers, const WINDOWPLACEMENT *pPlacement) override;
  void WriteViews() override;
  void WriteView(LPCSTR lpszUnitName, ITextView *pView, int nView) override;
  void LoadToolbarState() override;
  void SaveToolbarState() override;
  void RestoreActionPoints(int bReloadImages) override;
  void SaveActionPoints() override;
  void SaveWatches() override;
  void RestoreWatches(CImage *pImage) override;
  void SaveImageSession(CImage *pImage) override;
  void RestoreImageSession(CImage *pImage, int nWord) override;

 private:
  CMainFrame &m_frame;
  CFrameSettings &m_settings;
};

#endif
