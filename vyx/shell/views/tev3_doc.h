// The source and disassembly document as far as the site manager uses it:
// what it shows (image, processor, source file) and how (mode 0 source, 1
// source interleaved with disassembly, 2 disassembly), its one view, and the
// re-read of the disassembly window.  Made by the document template.
#ifndef VYX_SHELL_VIEWS_TEV3_DOC_H
#define VYX_SHELL_VIEWS_TEV3_DOC_H

#include "framework.h"

class CImage;
class CProcessor;
class CTEV3File;
class CTEV3View;

class CTEV3Doc : public CDocument {
  DECLARE_DYNCREATE(CTEV3Doc)
 public:
  CTEV3Doc();
  ~CTEV3Doc() override;

  // What the document shows and its mode; called once after creation (the
  // view's mode follows).
  void SetContents(CImage *pImage, CProcessor *pProcessor, CTEV3File *pFile, int nMode);
  // The document's one view, or null.
  CTEV3View *GetView() const;
  CTEV3File *GetFile() const { return m_pFile; }
  CImage *GetImage() const { return m_pImage; }
  // Points the document at another image (an image loaded for the unit).
  void SetImage(CImage *pImage);
  CProcessor *GetProcessor() const { return m_pProcessor; }
  int GetMode() const { return m_nMode; }
  // Re-reads the current disassembly span.
  void RefreshDisassembly();

 protected:
  CTEV3File *m_pFile = nullptr;
  CImage *m_pImage = nullptr;
  CProcessor *m_pProcessor = nullptr;
  int m_nMode = 0;
};

#endif
