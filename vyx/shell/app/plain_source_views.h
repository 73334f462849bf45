// The plain document, document frame and view of the program's document
// template (resource 129) until the source and disassembly views are built:
// a document that holds nothing in a child frame whose view draws nothing.
// Opening one puts the template's menu on the main frame.
#ifndef VYX_SHELL_APP_PLAIN_SOURCE_VIEWS_H
#define VYX_SHELL_APP_PLAIN_SOURCE_VIEWS_H

#include "framework.h"

class CPlainSourceDoc : public CDocument {
  DECLARE_DYNCREATE(CPlainSourceDoc)
};

class CPlainChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CPlainChildFrame)
};

class CPlainSourceView : public CView {
  DECLARE_DYNCREATE(CPlainSourceView)
 public:
  void OnDraw(CDC *pDC) override;
};

#endif
