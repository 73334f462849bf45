// The action point list: creating points on the target, the toggles, the
// evaluation of an address and the modifications that re-create a point.
#include "action_pt_list.h"

#include "action_point_host.h"
#include "engine_point_statuses.h"
#include "engine_requests.h"
#include "helpers.h"
#include "image.h"
#include "status_words.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "tev3err.h"
#include "vyx_strings.h"

namespace {

// The option bit of an engine line that could not be evaluated or is
// ambiguous (the line's first class option).
constexpr unsigned long kLineNotEvaluated = 0x10;

bool CreateFailed(unsigned long status) { return (status & 3) != 0; }
bool IsWarning(unsigned long status) { return (status & 3) == 1; }

UINT FailedTextOf(const CActionPt *point) {
  return point->GetKind() == CActionPt::kWatchPoint ? IDS_APT_WATCH_FAILED : IDS_APT_BREAK_FAILED;
}

// The box of a point the engine refused with a failure: why (the engine's
// words for the code, as its report gives them), then that the point failed.
CString RefusedTextOf(const CActionPt *point, unsigned long status) {
  CString failed;
  failed.LoadString(FailedTextOf(point));
  return CTEVError::ReportText(status) + "\n" + failed;
}

}  // namespace

// ------------------------------------------------------------------ creation

BOOL CActionPtList::CreateOnTarget(CPtrArray *out, CActionPt *point, int flags, int index,
                                   unsigned long *status_out) {
  if (!point) return FALSE;
  bool messages = (flags & kNoMessages) == 0;
  bool shown = false, replaced = false;
  int failures = 0;
  CDBEC_List results;
  unsigned long status = point->CreateOnEngine(&results);
  if (status_out) *status_out = status;

  // A watchpoint on an item that has one is refused with the engine's
  // words, as any other failure: the question of a line that has a
  // breakpoint is not its.
  const bool breakpoint = point->GetKind() == CActionPt::kBreakPoint;
  if (CreateFailed(status)) {
    if (status == kEnginePointAtPosition && breakpoint) {
      if (flags & kReplaceExisting) {
        replaced = RemoveSamePosition(point) != FALSE;
      } else if (messages) {
        shown = true;
        // An automation client cannot be asked whether the point there goes:
        // it is told that a point is there, and the point stays.
        if (CTEVError::InAutomationCall())
          VYXMessageBox(IDS_APT_ALREADY_EXISTS);
        else if (VYXMessageBox(IDS_APT_REMOVE_EXISTING, MB_YESNO) == IDYES)
          replaced = RemoveSamePosition(point) != FALSE;
      }
    } else if (status == kEnginePointExists && breakpoint) {
      if (flags & kReplaceExisting) {
        replaced = RemoveSamePosition(point) != FALSE;
      } else {
        VYXMessageBox(IDS_APT_ALREADY_EXISTS);
        shown = true;
      }
    } else if (status != kEnginePointRefusedQuietly && !IsWarning(status) && messages) {
      VYXMessageBox(RefusedTextOf(point, status));
      shown = true;
    }
  }

  point->SetParentImage();

  // The engine's further points: appended.
  while (CDBE_Param further = results.GetNextValueOut()) {
    CDBE_ActionPoint *engine = dynamic_cast<CDBE_ActionPoint *>(further.GetObject());
    if (!engine) continue;
    CActionPt *added = Add(new CActionPt(point, engine), -1);
    if (added) {
      if (out) out->Add(added);
      added->SetParentImage();
    } else {
      failures++;
    }
  }

  BOOL made = TRUE;
  if (point->GetState() == CActionPt::kNotCreated && (flags & kRecreating)) {
    // The point stays with its caller, without an engine point.
    point->DeleteEnginePoint();
    made = FALSE;
    failures++;
  } else if (CActionPt *added = Add(point, index)) {
    if (out) out->Add(added);
  } else {
    failures++;
  }
  if (failures) made = FALSE;
  if (failures && messages && !shown && !replaced) VYXMessageBox(FailedTextOf(point));
  return made;
}

BOOL CActionPtList::AddBreakPointAtLine(CPtrArray *out, CTEV3File *file, CDBE_Param line, int column,
                                        CTargetObj *image, CUnit *unit, int action, LPCSTR text, long target_count,
                                        LPCSTR condition, long size, BOOL toggling) {
  if (!unit) return FALSE;
  CActionPt *point = new CActionPt(file, dynamic_cast<CDBE_External *>(line.GetObject()), column, image, unit,
                                   action, text, target_count, condition, CActionPt::kEnabled, size);
  return CreateOnTarget(out, point, toggling ? kReplaceExisting : 0, 0);
}

BOOL CActionPtList::AddBreakPointAtPosition(CPtrArray *out, CUnit *unit, CDBE_Position *position) {
  if (!unit) return FALSE;
  return CreateOnTarget(out, new CActionPt(unit, position), 0, 0);
}

BOOL CActionPtList::AddWatchPoint(CPtrArray *out, LPCSTR expression, CUnit *unit, int action, LPCSTR text,
                                  BOOL forced, long forced_size, long target_count, LPCSTR condition) {
  if (!unit) return FALSE;
  CActionPt *point = new CActionPt(expression, unit, action, text, forced, forced_size, target_count, condition,
                                   CActionPt::kEnabled);
  return CreateOnTarget(out, point, 0, 0);
}

// ------------------------------------------------------------------ toggles

void CActionPtList::ToggleBreakPointAtLine(CUnit *unit, CDBE_Param line, int column, CTEV3File *file, CImage *image,
                                           long size) {
  std::vector<CActionPt *> found = FindBreakPointsAtLine(unit, line, column, file, image);
  if (!found.empty()) {
    for (CActionPt *point : found) Remove(point);
    return;
  }
  CQuillet *object = line.GetObject();
  if (!unit || !object) return;
  if (object->GetOptionWord() & kLineNotEvaluated) {
    VYXMessageBox(IDS_APT_POSITION_AMBIGUOUS);
    return;
  }
  bool source = object->Type() == QC_SourceLine;
  AddBreakPointAtLine(nullptr, source ? file : nullptr, line, column, image, unit, 0, "", 1, "", size, TRUE);
}

void CActionPtList::ToggleBreakPointAtPosition(CUnit *unit, CDBE_Position *position) {
  if (CActionPt *point = FindBreakPointAtPosition(unit, position))
    Remove(point);
  else
    AddBreakPointAtPosition(nullptr, unit, position);
}

void CActionPtList::SetBreakPointForLoad(CUnit *unit, CDBE_Position *position) {
  // The user touched no line: nothing is removed and nothing is asked.  A
  // point the engine refuses (one of its own is at that address, left by an
  // image loaded before) is not added.
  if (!unit || !position || FindBreakPointAtPosition(unit, position)) return;
  CreateOnTarget(nullptr, new CActionPt(unit, position), kNoMessages, 0);
}

int CActionPtList::ToggleWatchPoint(CUnit *unit, unsigned long address, long size) {
  bool covered = false;
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (i >= GetCount()) continue;
    CActionPt *point = m_points[static_cast<size_t>(i)];
    if (point->GetUnit() == unit && WatchCovers(address, point)) {
      Remove(point);
      covered = true;
    }
  }
  if (covered) return SITEMAN_Ok;
  CString expression;
  expression.Format("0x%X", static_cast<unsigned>(address));
  return AddWatchPoint(nullptr, expression, unit, 0, "", TRUE, size, 1, "") ? SITEMAN_Ok : SITEMAN_NotMade;
}

BOOL CActionPtList::EvaluateAddress(CUnit *unit, LPCSTR expression, unsigned long long &address) {
  if (!expression || !*expression) return FALSE;
  IEngineRequests *router = Router();
  if (!router) return FALSE;
  CDBE_Expression item(expression, unit ? unit->GetEngineThread() : nullptr);
  CDBEC_Single result;
  if (router->CreateItem(&item, &result) != ROUTER_Ok) return FALSE;
  CDBE_Value *value = dynamic_cast<CDBE_Value *>(result.GetValueOut().GetObject());
  if (!value) return FALSE;
  unsigned long long at = 0;
  value->GetAddress(at);
  BOOL valid = value->IsValid() ? TRUE : FALSE;
  router->DeleteItem(value);
  if (valid) address = at;
  return valid;
}

// ------------------------------------------------------------------ modification

BOOL CActionPtList::RemoveForModify(CActionPt *point, int &index) {
  index = 0;
  if (!point || !point->GetDBEObject()) return FALSE;
  int at = IndexOf(point);
  if (at >= 0) {
    index = at;
    TakeOut(point);
  } else {
    // A point the list does not hold yet gets the list's own reference.
    point->ExternalAddRef();
  }
  NotifyChange(0, point, kChangeRemoved, TRUE, 0);
  return point->DetachForModify();
}

BOOL CActionPtList::Recreate(CActionPt *point, int index) {
  // Kept alive across the attempts whatever the list does with it.
  point->ExternalAddRef();
  BOOL made = CreateOnTarget(nullptr, point, kNoMessages | kRecreating, index);
  if (made) {
    point->DeleteBackup();
  } else if (point->IsDiscarded()) {
    point->DeleteBackup();
  } else {
    point->RestoreBackup();
    CreateOnTarget(nullptr, point, 0, index);
  }
  point->ExternalRelease();
  return made;
}

template <class Change>
BOOL CActionPtList::Modify(CActionPt *point, Change change) {
  int index = 0;
  if (!RemoveForModify(point, index)) return FALSE;
  change(point->GetDBEObject());
  return Recreate(point, index);
}

BOOL CActionPtList::ModifyTargetCount(CActionPt *point, long count) {
  return Modify(point,
                [count](CDBE_ActionPoint *engine) { engine->SetTargetCount(static_cast<unsigned long>(count)); });
}

BOOL CActionPtList::ModifyBreakPointSize(CActionPt *point, short size) {
  return Modify(point, [size](CDBE_ActionPoint *engine) {
    if (engine->Type() == QC_BreakPoint)
      static_cast<CDBE_BreakPoint *>(engine)->SetBreakSize(static_cast<unsigned long>(static_cast<long>(size)));
  });
}

BOOL CActionPtList::ModifyWatchPointSize(CActionPt *point, short size) {
  return Modify(point, [size](CDBE_ActionPoint *engine) {
    if (engine->Type() != QC_WatchPoint) return;
    CDBE_WatchPoint *watch = static_cast<CDBE_WatchPoint *>(engine);
    watch->SetForcedSizeFlag(1);
    watch->SetForcedSize(static_cast<unsigned long long>(static_cast<long long>(size)));
  });
}

BOOL CActionPtList::ModifyThread(CActionPt *point, CDBE_Thread *thread) {
  return Modify(point, [thread](CDBE_ActionPoint *engine) { engine->SetThread(thread); });
}

BOOL CActionPtList::ModifyCondition(CActionPt *point, LPCSTR condition) {
  CString text = condition ? condition : "";
  return Modify(point, [&text](CDBE_ActionPoint *engine) { engine->SetCondition(text); });
}

BOOL CActionPtList::ModifyValue(CActionPt *point, LPCSTR value) {
  CString text = value ? value : "";
  return Modify(point, [&text](CDBE_ActionPoint *engine) {
    if (engine->Type() == QC_WatchPoint) static_cast<CDBE_WatchPoint *>(engine)->SetExpr2(text);
  });
}
