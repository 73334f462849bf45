// The Console view (processor view 7): the target's console output of its
// unit, and an input line whose typed lines are queued for the target's
// reads.  The site manager hands the view the target's console requests
// (the IO event record, a CTEV3IORequest):
//   17  output (kinds 2 and 4): the request's text is added;
//   31  the target waits for input (kinds 3, 5, 10, 11): a queued line is
//       given at once; kinds 3 and 5 hold the engine's thread, which the
//       view lets go before it answers; the view owns the records of kinds
//       10 and 11 and deletes them;
//   22  input done (kind 12, on the engine's thread): the oldest queued line
//       is given, when there is one;
//   59  the engine stopped the program: the target no longer waits.
// A line is given as the router's own console reads take one: the
// request's buffer and length become the line, its answer word 4 and its
// incomplete flag clear.
#ifndef QOR_VIEWS_CONSOLE_CONSOLE_CONTROL_H
#define QOR_VIEWS_CONSOLE_CONSOLE_CONTROL_H

#include <deque>
#include <mutex>
#include <string>

#include "console_model.h"
#include "qor_view_control.h"

class CDBEC_IORequest;

class CConsoleViewControl : public CQorViewControl {
  DECLARE_DYNCREATE(CConsoleViewControl)
 public:
  enum { kOutputId = 1, kInputId = 2 };
  // The answer word of a request that was given a line.
  enum : unsigned long { kLineGiven = 4 };
  // The message the engine's thread posts when it took a line.
  enum : UINT { WM_CONSOLE_REFRESH = WM_USER + 0x60 };

  const ConsoleModel &Model() const { return m_model; }
  HWND OutputWindow() const { return m_output.m_hWnd; }
  HWND InputWindow() const { return m_input.m_hWnd; }
  // The input line's text typed as if Enter was pressed in it.
  void EnterLine();

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnInit(const ViewInit &init) override;
  bool OnKey(const MSG &message) override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;

  afx_msg LRESULT OnRefresh(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Gives the oldest queued line to the request; false when none is queued.
  bool GiveLine(CDBEC_IORequest *request);
  void ShowRows();

  ConsoleModel m_model;
  CListBox m_output;
  CEdit m_input;
  std::mutex m_givenLock;
  std::deque<std::string> m_given;  // the lines handed out, alive while the target reads them
};

#endif
