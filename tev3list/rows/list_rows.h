// The rows of the watch, variable and register lists.
//
// CListItemData is the base of every row: its place in the tree (parent,
// level, children), its display data, its unit and its flags, and the tree
// lines and +/- box it draws in the first column.  CListOrgData adds what an
// organised row does: initialisation into a list, insertion and the click on
// the +/- box.  The kinds: CListUnitData (a unit's group row in a global
// list), CListOrgWatchData and CListOrgVarData (a value of the engine),
// CListOrgRegData (a register bank or a register).
//
// A list stores the address of a row as its item's data.  A row owns its
// children, its display data and its GUI expression; a list owns its
// top-level rows.  A row reaches its list only through the list's row host
// interface (IRowHost), so rows work over a host of a test's own.
#ifndef TEV3LIST_LIST_ROWS_H
#define TEV3LIST_LIST_ROWS_H

#include "list_requests.h"
#include "tev3list_res.h"

// Bit 0: only part of an array is shown; bit 1: the row is expanded.
enum ExpansionState { EXP_Closed = 0, EXP_Partial = 1, EXP_Expanded = 2, EXP_ExpandedPartial = 3 };

// Row kinds.
enum { ROW_Register = 1, ROW_Watch = 2, ROW_Variable = 4 };

// The most children a row holds (the host's child count is clamped to it).
enum { LIST_MaxChildren = 32767 };

class TEV3LIST_API CListItemData : public CObject {
  DECLARE_SERIAL(CListItemData)
 public:
  explicit CListItemData(int expandable = 0, int generated = 0);
  ~CListItemData() override;
  void Serialize(CArchive &ar) override;

  virtual unsigned long DisplayName(CDC *dc, RECT *rect);
  virtual BOOL IsExpandable() { return m_bExpandable; }
  virtual BOOL IsExpanded() { return (m_nExpanded & EXP_Expanded) != 0; }
  virtual BOOL IsPartial() { return (m_nExpanded & EXP_Partial) != 0; }
  virtual BOOL IsArray() { return m_bIsArray; }
  virtual BOOL IsParentAnArray() { return m_pParent ? m_pParent->IsArray() : FALSE; }
  virtual BOOL IsEditable() { return m_bEditable; }
  virtual BOOL IsEditing() { return m_bEditing; }
  virtual BOOL IsGenerated() { return m_bGenerated; }
  virtual BOOL IsHidden() { return m_bHidden; }
  virtual BOOL IsTopLevel() { return m_nLevel == 0; }
  virtual int GetLevel() { return m_nLevel; }
  virtual CUnit *GetUnit() { return m_pUnit; }
  virtual void SetUnit(CUnit *unit) { m_pUnit = unit; }
  virtual void SetExpandable(int on) { m_bExpandable = on; }
  virtual void SetExpandedState(ExpansionState state) { m_nExpanded = state; }
  virtual ExpansionState GetExpandedState() { return m_nExpanded; }
  virtual void SetIsArray(int on) { m_bIsArray = on; }
  virtual void SetEditable(int on) { m_bEditable = on; }
  virtual void SetEditing(int on) { m_bEditing = on; }
  virtual void SetGenerated(int on) { m_bGenerated = on; }
  virtual void SetHidden(int on) { m_bHidden = on; }
  virtual unsigned long DisplayExecUnit(CDC *dc, RECT *rect);
  virtual unsigned long ReturnIDExpression(CString &text);
  virtual unsigned long SetIDExpression(CString &text);
  virtual void SetParent(CListItemData *parent);
  virtual unsigned long RecalculateValue(int how);
  virtual unsigned long Initialise(IRowHost *list, int index, int insert, int calculate);
  virtual BOOL CanDelete() { return FALSE; }
  virtual void DrawEntry(RECT &rect, CDC *dc);
  virtual BOOL HandleSingleClick(int index, POINT &point);
  // Removes the items of the children (and theirs) below the row's own item
  // at index; the child rows stay.  1566 when there was nothing to contract.
  virtual unsigned long Contract(int index);
  virtual unsigned long Expand(int index, bool ask);
  // Draws the tree graphics of the first column and moves rect.left past them.
  virtual void DrawEntryImages(CDC *dc, RECT &rect, CImageList *images);

  CDTBBaseData *GetDTBInfo() const { return m_pDisplayData; }
  // Takes the display data (the one held before is deleted); an array type
  // (128) marks the row as an array.
  unsigned long SetDTBInfo(CDTBBaseData *data);
  CListItemData *GetParent() const { return m_pParent; }
  // Deletes the children, last first, and empties the array.
  void ClearExpansionList();
  // Inserts an item for row at index in this row's list and redraws the item
  // before it.  TRUE when the list took the item.
  BOOL PutInListView(CListItemData *row, int index);
  // The index of a tree icon (IDI_EXPAND ...) in the list's image list; -1
  // without a list or before it has built its images.
  int TreeImage(UINT icon) const;

  int GetChildCount() const { return m_children.GetSize(); }
  CListItemData *GetChild(int i) const { return static_cast<CListItemData *>(m_children.GetAt(i)); }
  void AddChild(CListItemData *child) { m_children.Add(child); }
  bool IsLastChild() const;
  IRowHost *GetList() const { return m_pList; }
  int GetRowKind() const { return m_nKind; }
  unsigned long GetOwnerId() const { return m_nOwnerId; }
  void SetOwnerId(unsigned long id) { m_nOwnerId = id; }
  int GetSpareWord() const { return m_nSpare; }
  const RECT &GetBoxRect() const { return m_rcBox; }
  // Only for rows whose level is set without a parent (tests and hosts).
  void SetLevel(int level) { m_nLevel = level; }

 protected:
  unsigned long m_nOwnerId;
  IRowHost *m_pList;
  int m_nKind;
  int m_nSpare;
  CPtrArray m_children;
  RECT m_rcBox;
  CDTBBaseData *m_pDisplayData;
  CListItemData *m_pParent;
  int m_nLevel;
  CUnit *m_pUnit;
  BOOL m_bExpandable;
  BOOL m_bIsArray;
  ExpansionState m_nExpanded;
  BOOL m_bGenerated;
  BOOL m_bEditable;
  BOOL m_bEditing;
  BOOL m_bHidden;

 private:
  CListItemData(const CListItemData &) = delete;
  CListItemData &operator=(const CListItemData &) = delete;
};

class TEV3LIST_API CListOrgData : public CListItemData {
  DECLARE_DYNCREATE(CListOrgData)
 public:
  explicit CListOrgData(int expandable = 0, int generated = 0);
  ~CListOrgData() override;

  unsigned long Initialise(IRowHost *list, int index, int insert, int calculate) override;
  BOOL CanDelete() override { return !IsGenerated(); }
  BOOL HandleSingleClick(int index, POINT &point) override;
  // Computes the row's value (display data, reading it from the target).
  // Every row kind that shows a value overrides it; the list's CalculateValue
  // calls it.  A row without a value has nothing to compute.
  virtual unsigned long CalculateValue();
};

// The group row of one unit in a global list.
class TEV3LIST_API CListUnitData : public CListOrgData {
  DECLARE_DYNCREATE(CListUnitData)
 public:
  explicit CListUnitData(int expandable = 0, int generated = 0);
  ~CListUnitData() override;

  unsigned long ReturnIDExpression(CString &text) override;
  unsigned long Initialise(IRowHost *list, int index, int insert, int calculate) override;
  void DrawEntry(RECT &rect, CDC *dc) override;
  unsigned long Expand(int index, bool ask) override;

  unsigned long SetUnitData(CString name, unsigned long owner);
  const CString &GetUnitName() const { return m_strUnit; }

 private:
  CString m_strUnit;
};

// A row that shows one engine value through its GUI expression.
class TEV3LIST_API CListOrgWatchData : public CListOrgData {
  DECLARE_DYNCREATE(CListOrgWatchData)
 public:
  explicit CListOrgWatchData(int expandable = 0, int generated = 0);
  ~CListOrgWatchData() override;

  BOOL IsEditable() override;
  unsigned long ReturnIDExpression(CString &text) override;
  void DrawEntry(RECT &rect, CDC *dc) override;
  unsigned long Expand(int index, bool ask) override;
  unsigned long CalculateValue() override;
  virtual CListOrgWatchData *CreateChild(int expandable, int generated);
  virtual unsigned long SetExpression(CDBE_Value *value, unsigned long owner);

  // A new row for the same expression in another context (REQ_CopyExpression
  // through the list); null when the host refused.
  CListOrgWatchData *Copy(CDBE_Context *context, IRowHost *list);
  // Asks the host for the children (REQ_GetChildren) and makes a row of each.
  unsigned long CreateExpandList(int index);
  void DeleteGUIExpr(bool release);
  // Fills the value cell's record and asks the host to draw it
  // (REQ_FormatValue).
  void DrawData(CDisplayData *record);
  // Runs the host's in-place editor (REQ_EditValue); TRUE when written.
  BOOL EditData(CDisplayData *record);
  // Reads the value (REQ_ReadValue) and marks whether it changed.
  unsigned long GetData();
  unsigned long QueryFormat(tagDM_QUERY *query, CDTBWatchData *data);
  unsigned long QueryDefFormat(tagDM_DEFAULT *def);
  unsigned long GetStringInChildren(CString &text);
  unsigned long SetStringInChildren(const CString &text);
  // Rebuilds an expanded row whose children became invalid, keeping open the
  // members that were open (used by the batch update and by edits).
  unsigned long UpdateInvalidChildren(int index, int level);

  CGUIExpression *GetGUIExpression() const { return m_pExpression; }
  CDBE_Value *GetValue() const { return m_pExpression ? m_pExpression->GetExt() : nullptr; }
  // The annotation DrawData gave the last record (kept alive for the host).
  const CString &GetAnnotation() const { return m_strAnnotation; }
  void SetAnnotation(const CString &text) { m_strAnnotation = text; }

 protected:
  CGUIExpression *m_pExpression;

 private:
  unsigned long long m_nDrawData;  // the copy of the value's data the display data points at
  CString m_strAnnotation;
};

// A row of a variable view: its top-level value belongs to the host, and the
// user cannot delete it.
class TEV3LIST_API CListOrgVarData : public CListOrgWatchData {
 public:
  explicit CListOrgVarData(int expandable = 0, int generated = 0);
  ~CListOrgVarData() override;
  BOOL CanDelete() override { return FALSE; }
  CListOrgWatchData *CreateChild(int expandable, int generated) override;
};

// A register bank row (expandable, its children the registers) or a register
// row.
class TEV3LIST_API CListOrgRegData : public CListOrgData {
  DECLARE_DYNCREATE(CListOrgRegData)
 public:
  explicit CListOrgRegData(int expandable = 0, int generated = 0);
  ~CListOrgRegData() override;

  unsigned long ReturnIDExpression(CString &text) override;
  void DrawEntry(RECT &rect, CDC *dc) override;
  unsigned long Expand(int index, bool ask) override;
  unsigned long CalculateValue() override;

  unsigned long SetRegisterData(CDBE_RegBank *bank, unsigned long owner);
  unsigned long SetRegisterData(CDBE_Reg *reg, unsigned long owner);
  CString GetString();
  unsigned long GetData();
  void DrawData(CDisplayData *record);
  BOOL EditData(CDisplayData *record);
  unsigned long QueryFormat(tagDM_QUERY *query, CDTBRegisterData *data);
  unsigned long QueryDefFormat(tagDM_DEFAULT *def);

  CDBE_RegBank *GetBank() const { return m_pBank; }
  CDBE_Reg *GetReg() const { return m_pReg; }
  bool NeedsRead() const { return m_bNeedsRead != 0; }
  void SetNeedsRead(bool on) { m_bNeedsRead = on ? 1 : 0; }
  // The number of raw bytes shown: (raw size + 7) / 8 - 4 when the raw display
  // applies and that is above 0; otherwise 0 (the 64-bit data is shown).
  int RawDisplayLength();

 private:
  CDBE_RegBank *m_pBank;
  CDBE_Reg *m_pReg;
  unsigned char m_bNeedsRead;
  unsigned long long m_nDrawData;
  CString m_strFormatName;
  CString m_strBankName;
};

#endif
