// Add Register and Open Source on windows.  Add Register shows the banks
// and registers of one unit (or of every unit) as a tree and adds the
// selected item as a row of the requesting register list; Open Source lists
// the source files (or units) of an object and answers the chosen ones.
#ifndef VYX_SHELL_DIALOGS_SOURCE_DIALOGS_H
#define VYX_SHELL_DIALOGS_SOURCE_DIALOGS_H

#include <vector>

#include "framework.h"
#include "helpers.h"
#include "register_tree.h"
#include "site_requests.h"

class CImage;
class CSiteMan;
class CTEV3Object;
class CUnit;
class CWatchList;

class CAddRegisterDlg : public CTEV3Dialog {
 public:
  CAddRegisterDlg(tagSITE_ADD_REGISTER_BLOCK *pBlock, CSiteMan *pSiteMan, CWnd *pParentWnd = nullptr);

  BOOL OnInitDialog() override;
  // Add: the selected item as a row; the dialog stays.
  void OnOK() override;

  // The units as the tree sees them (the block's unit alone, or every unit
  // of the site manager).
  std::vector<vyx_dialogs::UnitSource> Units() const;

 protected:
  // Adds the row to the block's list: a register row (not expandable) or a
  // bank row (expandable), bound to its object and the processor type.
  virtual void AddRow(const vyx_dialogs::RegisterRow &row);

 private:
  void InsertItems(const std::vector<vyx_dialogs::RegisterItem> &items, HTREEITEM hParent);
  std::vector<int> SelectionPath() const;

  tagSITE_ADD_REGISTER_BLOCK *m_pBlock;
  CSiteMan *m_pSiteMan;
  bool m_bAllUnits;
  std::vector<vyx_dialogs::UnitSource> m_units;
  std::vector<vyx_dialogs::RegisterItem> m_tree;
  CTreeCtrl m_treeCtrl;
};

class COpenSourceDlg : public CTEV3Dialog {
 public:
  // nListKind 5: the source files linked to the object (none: those of
  // every image of the unit); otherwise the object's units.
  COpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CWnd *pParentWnd = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // After OK: the chosen objects in list order, and the image the files are
  // shown for (the object given, when it is an image).
  const std::vector<CTEV3Object *> &GetChosen() const { return m_chosen; }
  CImage *GetImage() const;

 protected:
  afx_msg void OnSelectAll();
  afx_msg void OnClearSelection();
  afx_msg void OnSelectionChange();
  afx_msg void OnDoubleClick();
  void EnableOK();
  DECLARE_MESSAGE_MAP()

 private:
  int m_nListKind;
  CTEV3Object *m_pObject;
  CUnit *m_pUnit;
  std::vector<CTEV3Object *> m_chosen;
};

#endif
