// The Command Line Interface view (system view 1): an output pane and an
// input line with a history.  A line entered (Enter) runs through the
// interpreter (cli_model.h) over the debugger's command-line automation
// object of the initialisation record; Up and Down walk the history.  The
// unit of the command line record is the one the commands act on; a script
// handed over at start-up (SITE_SessionLoaded, its path) runs line by line,
// each request that ends with a stop waiting for SITE_RequestDone.  Both
// events are taken up from the control's own message queue, never inside
// the sender's call, so the debugger's window stays responsive while a
// script waits.
#ifndef QOR_VIEWS_CLI_CLI_CONTROL_H
#define QOR_VIEWS_CLI_CLI_CONTROL_H

#include <deque>
#include <string>

#include "cli_model.h"
#include "engine_threads.h"
#include "qor_view_control.h"

class CCommandLineViewControl : public CQorViewControl {
  DECLARE_DYNCREATE(CCommandLineViewControl)
 public:
  // The children's ids in the panel.
  enum { kOutputId = 1, kInputId = 2 };
  // Posted to the control itself: a site event to take up.
  enum : UINT { WM_CLI_EVENT = WM_APP + 0x160 };

  CCommandLineViewControl();
  ~CCommandLineViewControl() override;

  HWND OutputWindow() const { return m_output.m_hWnd; }
  HWND InputWindow() const { return m_input.m_hWnd; }
  // The output pane's lines, oldest first.
  std::vector<std::string> OutputLines() const;
  const qor_views::CliInterpreter &Interpreter() const { return m_interpreter; }

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnInit(const ViewInit &init) override;
  void OnClosing() override;
  long OnCommandLine(const ViewCommandLine &record) override;
  bool OnKey(const MSG &message) override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;

  afx_msg LRESULT OnCliEvent(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void AddLine(const std::string &line);
  void EnterInputLine();
  void ShowInHistory(const std::string &text);
  void Post(long code, const std::string &text);

  qor_views::CliInterpreter m_interpreter;
  qor_views::CliHistory m_history;
  // The engine thread of the unit of the command line record: whether its
  // program has ended.
  FollowedThread m_thread;
  CListBox m_output;
  CEdit m_input;
  int m_nWidest = 0;
  // The site events waiting to be taken up, oldest first.
  std::deque<std::pair<long, std::string>> m_pending;
};

#endif
