// ITextView and ITextDocument: what the engine asks of the source and
// disassembly text views (CTEV3View) and their documents (CTEV3Doc).  A view
// follows a unit and keeps its slot in the unit's view list; it acts on the
// site events of its unit (execution context, refresh, fonts, tab size,
// images removed, unloaded and reloaded), shows a position or an address,
// keeps its execution markers and the marks of its unit's action points,
// switches interleaving and pauses painting around an image reload; its
// frame is brought to the front or activated.
// A document shows an image, a processor and a source file in a mode and
// has one view.
#ifndef VYX_ENGINE_SITEMAN_SITES_TEXT_VIEW_SITE_H
#define VYX_ENGINE_SITEMAN_SITES_TEXT_VIEW_SITE_H

#include "framework.h"
#include "quillet.h"

class CActionPt;
class CImage;
class CProcessor;
class CTEV3File;
class CUnit;
class ITextDocument;

class ITextView {
 public:
  // Document modes.
  enum { kModeSource = 0, kModeInterleaved = 1, kModeDisassembly = 2 };

  virtual ~ITextView() = default;

  virtual ITextDocument *GetTEV3Document() const = 0;
  // The unit whose execution the view follows, or null.
  virtual CUnit *GetUnit() const = 0;
  virtual void SetUnit(CUnit *pUnit) = 0;
  // The view's slot in its unit's view list; -1 when not attached.
  virtual int GetSlot() const = 0;
  virtual void SetSlot(int nSlot) = 0;
  // The refresh time stamp text (shown in a disassembly view's title).
  virtual void SetTimeStampText(LPCSTR lpszText) = 0;
  virtual int GetMode() const = 0;

  // The site events the views act on.
  virtual void UpdateFrameTitle() = 0;
  virtual void SetViewFont(const LOGFONTA *pFont) = 0;
  virtual void SetTabSize(int nTabSize) = 0;
  // The execution markers from two engine objects (threads or positions).
  virtual void SetExecutionContext(CDBE_Param p, CDBE_Param q, int nRepaint) = 0;
  virtual void OnRefresh() = 0;
  virtual void OnImageRemoved(CDBE_Image *pImage) = 0;
  virtual void OnImageUnloadedEvent() = 0;
  virtual void OnImageReloadedEvent() = 0;
  // An action point of the view's unit was set (change 1), changed (2: its
  // enabled state, 3: its action or action text) or removed (4); the extra
  // word is the changer's.
  virtual void UpdateActionPoint(CActionPt *pPoint, int nChange, LPARAM lExtra) = 0;

  // The row shown, or -1.
  virtual int ShowPosition(CDBE_Position *pPosition, int nScroll, int nSelect) = 0;
  virtual int ShowAddress(unsigned long nAddress, int nScroll, int nSelect) = 0;
  virtual void ClearExecutionMarkers() = 0;
  // Source and interleaved mode switch.
  virtual void ToggleInterleave() = 0;
  // A disassembly view's mode (0x8000 mixed, 0x2000 Qor, 0x1000 Lisk,
  // 0x4000 ByteCode): stored in the processor and the view read again.
  virtual void SetDisassemblyMode(unsigned long nMode) = 0;
  // Painting paused while the image reloads (interleaved mode), resumed by
  // ClearReloadingImage or OnImageReloaded.
  virtual void SetReloadingImage(CImage *pImage) = 0;
  virtual void ClearReloadingImage() = 0;
  virtual void OnImageReloaded() = 0;

  // The view's frame activated; restored first when it is iconic
  // (BringViewToFront); the view painted again.
  virtual void ActivateViewFrame() = 0;
  virtual void BringViewToFront() = 0;
  virtual void InvalidateView() = 0;
};

class ITextDocument {
 public:
  virtual ~ITextDocument() = default;

  // What the document shows and its mode; called once after creation (the
  // view's mode follows).
  virtual void SetContents(CImage *pImage, CProcessor *pProcessor, CTEV3File *pFile, int nMode) = 0;
  // The document's one view, or null.
  virtual ITextView *GetView() const = 0;
  virtual CTEV3File *GetFile() const = 0;
  virtual CImage *GetImage() const = 0;
  // Points the document at another image (an image loaded for the unit).
  virtual void SetImage(CImage *pImage) = 0;
  virtual CProcessor *GetProcessor() const = 0;
  virtual int GetMode() const = 0;
  // Re-reads the current disassembly span.
  virtual void RefreshDisassembly() = 0;
};

#endif
