// The controls of the views without a channel.
#include "nochannel_control.h"

#include "view_clsids.h"

// Shows one static line in the panel. The derived classes differ only in the kind they hand to the
// base constructor, which NoChannelText turns into the text when the view is created.
IMPLEMENT_DYNAMIC(CNoChannelViewControl, CQorViewControl)
IMPLEMENT_DYNCREATE(CCommsChannelViewControl, CNoChannelViewControl)
IMPLEMENT_DYNCREATE(CTraceViewControl, CNoChannelViewControl)
IMPLEMENT_DYNCREATE(CRtosSupportViewControl, CNoChannelViewControl)
IMPLEMENT_CONTROL_CLASS(CCommsChannelViewControl, view_clsid::kCommsChannel)
IMPLEMENT_CONTROL_CLASS(CTraceViewControl, view_clsid::kTrace)
IMPLEMENT_CONTROL_CLASS(CRtosSupportViewControl, view_clsid::kRtosSupport)

bool CNoChannelViewControl::OnCreateView(CWnd *panel) {
  const char *text = NoChannelText(m_nKind);
  if (!m_text.Create(text ? text : "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, CRect(0, 0, 10, 10), panel,
                     kTextId))
    return false;
  m_text.SetFont(ViewFont(false));
  return true;
}

void CNoChannelViewControl::OnLayout(int cx, int cy) {
  // Leaves four pixels on each side; a panel of eight or less gives a size of 0, not a negative
  // one.
  if (m_text.m_hWnd) m_text.MoveWindow(4, 4, cx > 8 ? cx - 8 : 0, cy > 8 ? cy - 8 : 0);
}
