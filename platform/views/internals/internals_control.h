// CInternalsView: the Debugger Internals view control: the debugger's
// statistics table (the target's live counters and the named snapshots
// taken of them) as a list of counters with their values and their
// increase since each snapshot.  The view keeps the live counters current:
// it has the router list the debugger's internal variables (which refreshes
// the table) and copies the table (router requests 100 and 109) when it is
// shown, after every stop and write, and when a snapshot is added or
// deleted (by its own buttons, REQ_AddStatistic and REQ_DeleteStatistic, or
// by an automation client, SITE_Add and SITE_ObjectRemoved).
#ifndef VIEWS_INTERNALS_INTERNALS_CONTROL_H
#define VIEWS_INTERNALS_INTERNALS_CONTROL_H

#include <string>
#include <vector>

#include "internals_model.h"
#include "qor_view_control.h"

class CInternalsView : public CQorViewControl {
  DECLARE_DYNCREATE(CInternalsView)
 public:
  enum { kAddId = 101, kDeleteId, kListId };

  CInternalsView();
  ~CInternalsView() override;

  // ---- what the view shows (read by the tests through the control)
  const internals_view::StatisticsTable &Table() const { return m_table; }
  const std::vector<internals_view::StatisticsRow> &Rows() const { return m_rows; }

  // ---- what a user does
  // Takes a snapshot of the live counters under the next free name; false
  // when the debugger refused it.
  bool AddSnapshot();
  // Deletes the most recent snapshot; false when there is none or the
  // debugger refused.
  bool DeleteSnapshot();

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnInit(const ViewInit &init) override;
  void OnShown() override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Has the router refresh the live counters, then copies the table.
  void Refresh();
  // Copies the debugger's table and shows it.
  void CopyTable();
  void ShowRows();

  internals_view::StatisticsTable m_table;
  std::vector<internals_view::StatisticsRow> m_rows;
  CButton m_add;
  CButton m_delete;
  CListCtrl m_list;
};

#endif
