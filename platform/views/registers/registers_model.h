// The rows of the Registers view, without a window: the register banks of
// one engine thread as the list library's register rows (one bank row per
// bank, the "Current" bank first and opened), registers and banks added on
// their own, and the re-read after a stop that marks every register whose
// value differs from the one this view showed before.
//
// The model works over the list's row host (IRowHost), so a test passes a
// host of its own.  It remembers what it showed itself: registers are
// engine objects shared by every view, and the engine reads a whole bank at
// once, so the value the engine object held before a read is not always the
// value this view showed.
#ifndef VIEWS_REGISTERS_REGISTERS_MODEL_H
#define VIEWS_REGISTERS_REGISTERS_MODEL_H

#include <map>
#include <vector>

#include "list_rows.h"

// The banks of a thread in the order the view shows them: the bank named
// "Current" first, then the others in the thread's order.  Empty for a null
// thread.
std::vector<CDBE_RegBank *> BanksInViewOrder(const CDBE_Thread *thread);

class CRegistersModel {
 public:
  CRegistersModel() = default;
  CRegistersModel(const CRegistersModel &) = delete;
  CRegistersModel &operator=(const CRegistersModel &) = delete;

  // Shows a thread's banks for a unit: the rows shown before go, one bank
  // row per bank follows in view order, and the Current bank is opened.
  // Answers the number of bank rows.
  int Show(IRowHost &list, CUnit *unit, CDBE_Thread *thread);
  // Adds a row for a register or a bank at the end of the list (registers
  // added to the view one by one).  False for anything else.
  bool AddObject(IRowHost &list, CQuillet *object);
  // Reads every register row again (open or not) and marks a register
  // changed when its value differs from the value this view showed before;
  // a register read for the first time is never marked.  Redraws the list.
  void Reread(IRowHost &list);
  // Deletes every row (the engine objects are left alone).
  void Clear(IRowHost &list);

  CDBE_Thread *Thread() const { return m_pThread; }
  CUnit *Unit() const { return m_pUnit; }
  // The register rows, top-level rows' children included, in list order.
  std::vector<CListOrgRegData *> RegisterRows(IRowHost &list) const;

 private:
  struct Shown {
    unsigned long long data = 0;
    std::vector<unsigned char> raw;
  };
  static Shown ValueOf(const CDBE_Reg *reg);
  void Remember(const std::vector<CListOrgRegData *> &rows);
  unsigned long OwnerId() const;

  CDBE_Thread *m_pThread = nullptr;
  CUnit *m_pUnit = nullptr;
  // The value each register row showed after its last read.
  std::map<const CListOrgRegData *, Shown> m_shown;
};

#endif
