// The source and disassembly text view as far as the site manager uses it:
// the unit it follows and its slot in the unit's view list, its time stamp
// text and frame title, the site events it acts on (execution context,
// refresh, fonts, tab size, images removed, unloaded and reloaded), showing
// a position or an address, its execution markers, interleaving and the
// painting pause around an image reload.  One view per document (CTEV3Doc),
// made by the document template.
#ifndef VYX_SHELL_VIEWS_TEV3_VIEW_H
#define VYX_SHELL_VIEWS_TEV3_VIEW_H

#include "framework.h"
#include "quillet.h"

class CImage;
class CTEV3Doc;
class CUnit;

class CTEV3View : public CView {
  DECLARE_DYNCREATE(CTEV3View)
 public:
  // Document modes.
  enum { kModeSource = 0, kModeInterleaved = 1, kModeDisassembly = 2 };

  CTEV3View();
  ~CTEV3View() override;
  void OnDraw(CDC *pDC) override;

  CTEV3Doc *GetTEV3Document() const;
  // The unit whose execution the view follows, or null.
  CUnit *GetUnit() const { return m_pUnit; }
  void SetUnit(CUnit *pUnit) { m_pUnit = pUnit; }
  // The view's slot in its unit's view list; -1 when not attached.
  int GetSlot() const { return m_nSlot; }
  void SetSlot(int nSlot) { m_nSlot = nSlot; }
  // The refresh time stamp text (shown in a disassembly view's title).
  void SetTimeStampText(LPCSTR lpszText);
  CString GetTimeStampText() const { return m_strTimeStamp; }
  int GetMode() const { return m_nMode; }
  // From CTEV3Doc::SetContents.
  void SetMode(int nMode);

  // Site events (code 13, 14, 16, 32, 33, 6, 7, 9).
  void UpdateFrameTitle();
  void SetViewFont(const LOGFONTA *pFont);
  void SetTabSize(int nTabSize);
  // The execution markers from two engine objects (threads or positions).
  void SetExecutionContext(CDBE_Param p, CDBE_Param q, int nRepaint);
  void OnRefresh();
  void OnImageRemoved(CDBE_Image *pImage);
  void OnImageUnloadedEvent();
  void OnImageReloadedEvent();

  // The row shown, or -1.
  int ShowPosition(CDBE_Position *pPosition, int nScroll, int nSelect);
  int ShowAddress(unsigned long nAddress, int nScroll, int nSelect);
  void ClearExecutionMarkers();
  // Source and interleaved mode switch.
  void ToggleInterleave();
  // Painting paused while the image reloads (interleaved mode), resumed by
  // ClearReloadingImage or OnImageReloaded.
  void SetReloadingImage(CImage *pImage);
  void ClearReloadingImage();
  void OnImageReloaded();
  // The child frame's window text.
  void GetFrameTitle(CString &strTitle) const;

 protected:
  CUnit *m_pUnit = nullptr;
  int m_nSlot = -1;
  int m_nMode = kModeSource;
  CString m_strTimeStamp;
};

#endif
