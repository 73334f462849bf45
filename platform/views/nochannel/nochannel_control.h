// The Comms Channel Viewer, Trace and RTOS Support Development views: each
// a control that shows in one line that the target offers no such channel.
// The site events they receive (console and comms requests, the comms
// state, the tracing flag) are answered 4 and change nothing.
#ifndef QOR_VIEWS_NOCHANNEL_NOCHANNEL_CONTROL_H
#define QOR_VIEWS_NOCHANNEL_NOCHANNEL_CONTROL_H

#include "nochannel_model.h"
#include "qor_view_control.h"

class CNoChannelViewControl : public CQorViewControl {
  DECLARE_DYNAMIC(CNoChannelViewControl)
 public:
  enum { kTextId = 1 };
  explicit CNoChannelViewControl(int kind) : m_nKind(kind) {}
  HWND TextWindow() const { return m_text.m_hWnd; }

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;

 private:
  int m_nKind;
  CStatic m_text;
};

class CCommsChannelViewControl : public CNoChannelViewControl {
  DECLARE_DYNCREATE(CCommsChannelViewControl)
 public:
  CCommsChannelViewControl() : CNoChannelViewControl(NOCHANNEL_Comms) {}
};

class CTraceViewControl : public CNoChannelViewControl {
  DECLARE_DYNCREATE(CTraceViewControl)
 public:
  CTraceViewControl() : CNoChannelViewControl(NOCHANNEL_Trace) {}
};

class CRtosSupportViewControl : public CNoChannelViewControl {
  DECLARE_DYNCREATE(CRtosSupportViewControl)
 public:
  CRtosSupportViewControl() : CNoChannelViewControl(NOCHANNEL_Rtos) {}
};

#endif
