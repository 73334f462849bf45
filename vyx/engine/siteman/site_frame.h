// ISiteFrame: what the site manager asks of the main frame (CMainFrame)
// besides hosting the bars and documents (view_host.h): the status bar's
// image and unit names, the recent image and symbol file lists, an image's
// session data saved before it is loaded anew, the processor-view command
// that restores a docked view, the interleave setting of new source
// documents, the view-settings words sent when the views are restored, the
// Search Memory dialog, and the messages that bracket a running broadcast.
#ifndef VYX_ENGINE_SITEMAN_SITE_FRAME_H
#define VYX_ENGINE_SITEMAN_SITE_FRAME_H

#include "framework.h"

class CImage;
class CUnit;

class ISiteFrame {
 public:
  virtual ~ISiteFrame() = default;
  virtual void SetStatusImageName(LPCSTR lpszName) = 0;
  virtual void SetStatusUnitName(LPCSTR lpszName) = 0;
  virtual void AddToRecentImages(LPCSTR lpszPath) = 0;
  virtual void AddToRecentSymbols(LPCSTR lpszPath) = 0;
  // Saves the image's session data (action points and views) before the
  // image is unloaded to be loaded again.
  virtual void SaveImageSession(CImage *pImage) = 0;
  // The processor-view command of a kind 1-11 (restoring docked views).
  virtual void OpenProcessorView(int nKind) = 0;
  // The mode of a newly opened source document: 0 source, 1 interleaved.
  virtual int GetInterleaveSetting() const = 0;
  // The two view-settings words sent to the views when they are restored
  // (index 0 and 1).
  virtual long GetViewSettingsWord(int nIndex) const = 0;
  // The Search Memory dialog for a unit, a range and a text.
  virtual void ShowSearchMemoryDlg(CUnit *pUnit, unsigned long nStart, unsigned long nLength, LPCSTR lpszText) = 0;
  // Sends the frame one of its private messages (window_messages.h), both
  // parameters 0, when its window exists.
  virtual void SendFrameMessage(UINT message) = 0;
};

#endif
