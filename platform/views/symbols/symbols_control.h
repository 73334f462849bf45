// CLowLevelSymbolsView: the Low Level Symbols view control of a unit: the
// low-level symbols of every image of the unit's processor (name, address,
// code or data), sorted by a click on the name or address column, narrowed
// by a filter text; a double click shows the symbol's address in the unit's
// disassembly view (site request REQ_ShowAddress).  The list is read again
// whenever an image is loaded, reloaded or unloaded.
#ifndef VIEWS_SYMBOLS_SYMBOLS_CONTROL_H
#define VIEWS_SYMBOLS_SYMBOLS_CONTROL_H

#include <string>
#include <vector>

#include "qor_view_control.h"
#include "symbols_model.h"

class CDBE_Image;
class CDBE_Thread;

class CLowLevelSymbolsView : public CQorViewControl {
  DECLARE_DYNCREATE(CLowLevelSymbolsView)
 public:
  enum { kFilterId = 101, kListId };

  CLowLevelSymbolsView();
  ~CLowLevelSymbolsView() override;

  // ---- what the view shows (read by the tests through the control)
  const std::vector<symbols_view::SymbolRow> &ShownRows() const { return m_shown; }
  symbols_view::SortOrder Order() const { return m_order; }

  // ---- what a user does
  void SetFilter(const std::string &text);
  void SortBy(symbols_view::SortKey column);
  // The shown row's address in the disassembly view: the site manager's
  // status, or 0 without such a row.
  long ShowInDisassembly(size_t row);

 protected:
  bool OnCreateView(CWnd *panel) override;
  void OnLayout(int cx, int cy) override;
  long OnInit(const ViewInit &init) override;
  void OnShown() override;
  long OnSiteEvent(long code, LONG_PTR data, long argument) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) override;

 private:
  CDBE_Thread *Thread() const;
  // Reads the symbols of the processor's images, leaving out an image that
  // is being removed.
  void ReadSymbols(const CDBE_Image *leaving = nullptr);
  void ShowRows();

  CDBE_External *m_engine = nullptr;
  std::vector<symbols_view::SymbolRow> m_all;
  std::vector<symbols_view::SymbolRow> m_shown;
  symbols_view::SortOrder m_order;
  std::string m_filter;
  CEdit m_filterBox;
  CListCtrl m_list;
};

#endif
