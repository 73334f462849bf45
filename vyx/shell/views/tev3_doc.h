// CTEV3Doc: the document of a source or disassembly window.  It records
// what it shows (a source file, an image, a processor) and how (source,
// source interleaved with disassembly, or disassembly), and caches the
// displayed lines in two line windows: the active one is asked first, the
// other keeps the previous range, so that scrolling back and forth across a
// window boundary does not read again.
#ifndef VYX_SHELL_VIEWS_TEV3_DOC_H
#define VYX_SHELL_VIEWS_TEV3_DOC_H

#include "framework.h"
#include "line_window.h"
#include "quillet.h"
#include "text_view_site.h"

class CActionPt;
class CImage;
class CProcessor;
class CTEV3File;
class CUnit;

// What the document asks of its one view (CTEV3View implements it; tests
// pass a fake).
class IDocumentView {
 public:
  virtual ~IDocumentView() = default;
  virtual ITextView *GetTextView() = 0;
  // The unit whose execution the view follows, or null.
  virtual CUnit *GetViewUnit() const = 0;
  // The document's mode was set (CTEV3View::SetMode).
  virtual void SetMode(int nMode) = 0;
  // The whole view is painted again.
  virtual void RepaintAll() = 0;
};

class CTEV3Doc : public CDocument, public ITextDocument {
  DECLARE_DYNCREATE(CTEV3Doc)
 public:
  // The span of a disassembly window in bytes, the rows of a source window.
  static constexpr unsigned long kSpan = 1024;
  static constexpr long kSourceRows = 512;

  CTEV3Doc();
  ~CTEV3Doc() override;

  // The view the document reports to (set when the view is made).
  void AttachView(IDocumentView *pView) { m_pView = pView; }
  IDocumentView *GetDocumentView() const { return m_pView; }

  // ---- ITextDocument
  // The fourth word is the interleave flag (1: interleaved when the file
  // can be interleaved).
  void SetContents(CImage *pImage, CProcessor *pProcessor, CTEV3File *pFile, int nInterleave) override;
  ITextView *GetView() const override;
  CTEV3File *GetFile() const override { return m_pFile; }
  CImage *GetImage() const override { return m_pImage; }
  void SetImage(CImage *pImage) override { m_pImage = pImage; }
  CProcessor *GetProcessor() const override { return m_pProcessor; }
  int GetMode() const override { return m_nMode; }
  void RefreshDisassembly() override;

  // Switches between source and interleaved mode; the row in the new mode
  // of the given row of the old one.
  int SetMode(int nMode, int nRow);
  // Source and interleaved: the line count; disassembly: the active
  // window's count.
  long GetLineCount() const;
  // The line of a row, or null (owned by its window; not to be kept across
  // another GetLine).
  CTEV3Line *GetLine(long nRow);
  // Disassembly windows.
  int LoadDisassemblyAt(unsigned long nAddress);
  void PageBack();
  void PageForward();
  int IndexOfAddress(unsigned long nAddress);
  // Disassembly: the active window's address of a row (0 outside); other
  // modes 0xFFFFFFFF.
  unsigned long GetLineAddress(int nRow) const;
  long InterleavedIndexOfLine(long nLine) const;
  void FindActionPointLines(CActionPointRows &rows, CActionPt *pPoint, int nOperation);
  // The marks of a point the list let go of dropped from both windows (a
  // boundary row or an overlap can hold it twice); true when one had it.
  bool ForgetActionPoint(const CActionPt *pPoint);

  // A range the engine refused is not asked again until this is called (a
  // refresh, a mode change, a site event) or a row outside it is asked for.
  void ForgetRefusedRange() { m_bRefused = false; }
  bool HasRefusedRange() const { return m_bRefused; }

  // The end of a disassembly span that starts at s.
  static unsigned long SpanEnd(unsigned long nStart);
  // The display mode of the document's processor (mixed without one).
  unsigned long GetDisplayMode() const;

  const CTEV3LineWindow &GetActiveWindow() const { return m_windows[m_nActive]; }
  const CTEV3LineWindow &GetOtherWindow() const { return m_windows[1 - m_nActive]; }

  BOOL OnNewDocument() override;
  void Serialize(CArchive &ar) override;

 private:
  CUnit *ViewUnit() const;
  // Fills the inactive window, which becomes the active one.
  void FillNext(unsigned long nFirst, unsigned long nLast);
  void LoadSourceWindowAround(long nRow);
  void ClearWindows();

  CTEV3LineWindow m_windows[2];
  long m_nLineCount;
  CTEV3File *m_pFile;
  CImage *m_pImage;
  CProcessor *m_pProcessor;
  int m_nMode;
  int m_nActive;
  IDocumentView *m_pView;
  // The last range the engine refused.
  bool m_bRefused;
  long m_nRefusedFirst;
  long m_nRefusedLast;
};

#endif
