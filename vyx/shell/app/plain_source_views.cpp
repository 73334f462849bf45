// The plain document, frame and view of the document template.
#include "plain_source_views.h"

IMPLEMENT_DYNCREATE(CPlainSourceDoc, CDocument)
IMPLEMENT_DYNCREATE(CPlainChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CPlainSourceView, CView)

void CPlainSourceView::OnDraw(CDC *) {}
