// CTraceSupport: the main frame's trace support, an object of the frame.  It
// keeps the trace state (0 none, 1 Prizm, 2 XStral) and the tracing flag,
// calls the trace support library's entry points (looked up by name at each
// use, a missing one doing nothing), keeps the "&Trace" submenu and the
// "&Kelvane Help" item of the frame's menu, handles the trace commands the
// frame routes to it and serves the trace view control's twelve messages.
// The router sees it as IRouterTracing.  GUI thread only.
#ifndef VYX_SHELL_FRAME_TRACE_SUPPORT_H
#define VYX_SHELL_FRAME_TRACE_SUPPORT_H

#include "framework.h"
#include "quillet.h"
#include "router_frame.h"

class CMainFrame;

// The record of the trace view's run control read (WM_TRACE_READ_RUN): the
// selector and where the answered words go.
struct tagTRACE_READ_RECORD {
  unsigned long selector;      // 0x00
  unsigned long *destination;  // 0x04
};
#if !defined(_WIN64)
static_assert(sizeof(tagTRACE_READ_RECORD) == 8, "the read record has two words");
#endif

class CTraceSupport : public CCmdTarget, public IRouterTracing {
 public:
  explicit CTraceSupport(CMainFrame &frame) : m_frame(frame) {}
  CTraceSupport(const CTraceSupport &) = delete;
  CTraceSupport &operator=(const CTraceSupport &) = delete;

  // Initialises the library for a connected target (the stop question's
  // first flag: a trace target with its macrocell): trace state 0 to 2, the
  // tracing flag cleared, the trace menu.
  void InitTraceControl(CDBE_Target *pTarget, int bTraceTarget);
  // The "&Trace" submenu of Processor Views and "&Kelvane Help" of Help:
  // made once, then only enabled or grayed by the trace state.
  void UpdateTraceMenu();
  int GetTraceState() const { return m_nTraceState; }

  // ---- IRouterTracing
  BOOL IsTracingEnabled() const override { return m_bTracing; }
  // The library's switch: its answer (0 without it); when it answers
  // nonzero the tracing flag is stored and the current unit's Trace view
  // told (SITE_Tracing).
  int EnableTracing(BOOL bOn) override;
  // 1 when the library is loaded (whether or not it has the entry point).
  int StartTracing() override;
  int StopTracing() override;
  // The reprogrammings the router asks for after an image load: the trace
  // state.
  int GetReprogramCount() const override { return m_nTraceState; }
  void ReprogramPrizm() override;

  // The capture rules file read and written by the library: its answer, 0
  // without the library or the entry point.
  int LoadCaptureRules(LPCSTR lpszFile);
  int SaveCaptureRules(LPCSTR lpszFile);

  // The trace view's messages (WM_TRACE_EVALUATE..WM_TRACE_CONTROL_SECOND)
  // sent to the frame: TRUE with the answer when the message is one of them.
  BOOL OnTraceMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &rResult);
  // Posted trace messages are dropped from the frame's creation to its
  // destruction.
  void BeginTraceMessages();
  void EndTraceMessages();
  // Whether a message naming the frame's memory may be served: sent by the
  // frame's own thread.
  BOOL TraceMessageAllowed() const;

  // The commands (Start/Stop Tracing and the library's dialogs).
  afx_msg void OnStartStopTracing();
  afx_msg void OnUpdateStartStopTracing(CCmdUpdate *pCmdUI);
  afx_msg void OnTraceConfigureCapture();
  afx_msg void OnTraceConfigurePrizm();
  afx_msg void OnTracePrizmState();
  afx_msg void OnTraceHelp();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  using MessageHandler = LRESULT (CTraceSupport::*)(WPARAM, LPARAM);
  struct MessageRow {
    UINT message;
    MessageHandler handler;
  };
  static const MessageRow kMessages[];

  FARPROC TraceEntry(const char *lpszName) const;
  BOOL HasTraceLibrary() const;
  // Calls an entry point without arguments: its answer, 0 when missing.
  int CallTraceEntry(const char *lpszName);
  CDBE_TraceBufferControl *CurrentBufferControl() const;
  CDBE_TraceRunControl *CurrentRunControl() const;
  LRESULT SetBufferWord(unsigned long nFlag, int nOffset, unsigned long nValue);
  LRESULT BufferControl(unsigned long nControl);

  LRESULT OnTraceEvaluate(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceObtainObjects(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceReadRun(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceSetRun(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceReadWord48(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceSetWord1C(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceEnable(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceSetWord20(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceSetWords30(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceSetWord2C(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceControlFirst(WPARAM wParam, LPARAM lParam);
  LRESULT OnTraceControlSecond(WPARAM wParam, LPARAM lParam);

  CMainFrame &m_frame;
  int m_bTracing = 0;
  int m_nTraceState = 0;
};

#endif
