// The action point list: its order, the notification of changes, finding,
// removing, suspending and resuming points.
#include "action_pt_list.h"

#include <algorithm>

#include "action_point_host.h"
#include "engine_requests.h"
#include "image.h"
#include "site_events.h"
#include "site_man.h"
#include "site_requests.h"
#include "status_words.h"
#include "target_objects.h"
#include "text_view_site.h"
#include "tev3_file.h"

namespace {

// The position of a point's engine breakpoint, or null.
CDBE_Position *PositionOf(const CActionPt *point) {
  // Null for a point without an engine breakpoint, which is how the searches and removals below
  // pass over watchpoints.
  CDBE_BreakPoint *engine = point ? point->GetEngineBreakPoint() : nullptr;
  return engine ? engine->GetPosition() : nullptr;
}

// The address of a position's assembly line; FALSE without one.
bool AsmAddressOf(const CDBE_Position *position, unsigned long long &address) {
  // The address is left as it was on failure, so callers start it at 0 and test the result before
  // they compare.
  if (!position || !position->GetAsmLine()) return false;
  address = position->GetAsmLine()->GetAddress();
  return true;
}

// The site events of a change for each kind: set, changed (2 and 3),
// removed.
int SiteEventOf(int kind, int change) {
  bool watch = kind == CActionPt::kWatchPoint;
  switch (change) {
    case CActionPtList::kChangeSet: return watch ? SITE_WatchPointSet : SITE_BreakPointSet;
    case CActionPtList::kChangeRemoved: return watch ? SITE_WatchPointRemoved : SITE_BreakPointRemoved;
    default: return watch ? SITE_WatchPointChanged : SITE_BreakPointChanged;
  }
}

// The action word of the entries: 1 logs, 2 stops.
long EntryActionOf(const CActionPt *point) { return point->GetActionCode() == ACTIONPT_LogAndContinue ? 1 : 2; }

}  // namespace

CActionPtList::CActionPtList() {}

CActionPtList::~CActionPtList() {
  std::vector<CActionPt *> points;
  // The list is emptied before the first point goes, so anything that looks at it during the
  // discards finds no half-removed entries. Views and site are not told.
  points.swap(m_points);
  for (auto it = points.rbegin(); it != points.rend(); ++it) Discard(*it);
}

CSiteMan *CActionPtList::SiteMan() const {
  // The host is asked on each call and nothing is kept, here and in the two getters below. Each
  // can return null, so callers have to test the result.
  IActionPointHost *host = GetActionPointHost();
  return host ? host->GetSiteMan() : nullptr;
}

IEngineRequests *CActionPtList::Router() const {
  IActionPointHost *host = GetActionPointHost();
  return host ? host->GetRouter() : nullptr;
}

CInstanceSettings *CActionPtList::Settings() const {
  IActionPointHost *host = GetActionPointHost();
  return host ? host->GetSettings() : nullptr;
}

// ------------------------------------------------------------------ the list

int CActionPtList::IndexOf(const CActionPt *point) const {
  // Compares addresses only and never looks into the point, so it can be asked about a pointer
  // whose object may already be gone. The walks over copies of the list depend on that.
  auto found = std::find(m_points.begin(), m_points.end(), point);
  return found == m_points.end() ? -1 : static_cast<int>(found - m_points.begin());
}

CActionPt *CActionPtList::GetAt(int index) {
  return index >= 0 && index < GetCount() ? m_points[static_cast<size_t>(index)] : nullptr;
}

CActionPt *CActionPtList::FindByEngineObject(CDBE_Param engine_point) {
  // Without this test a null argument could match a point that has no engine object.
  if (!engine_point) return nullptr;
  for (CActionPt *point : m_points)
    if (CDBE_Param(point->GetDBEObject()) == engine_point) return point;
  return nullptr;
}

// Only drops the entry: no release and no notification. The list's reference passes to the caller,
// who must discard the point or add it again.
void CActionPtList::TakeOut(CActionPt *point) {
  auto found = std::find(m_points.begin(), m_points.end(), point);
  if (found != m_points.end()) m_points.erase(found);
}

// Ends the list's ownership. The release comes last because it may destroy the object; the
// discarded mark is set before it for those who still hold a reference, such as Recreate, which
// reads it to decide whether to restore the backup.
void CActionPtList::Discard(CActionPt *point) {
  if (!point) return;
  point->DeleteEnginePoint();
  point->DeleteBackup();
  point->SetDiscarded();
  point->ExternalRelease();
}

// Takes over one reference from the caller, on failure too: a null result means that the point was
// discarded and that reference released.
CActionPt *CActionPtList::Add(CActionPt *point, int index) {
  if (!point) return nullptr;
  if (point->GetState() == CActionPt::kNotCreated) {
    Discard(point);
    return nullptr;
  }
  // An index out of range appends: with three points, -1 and 7 both become 3, while 1 inserts
  // before the second point.
  if (index < 0 || index > GetCount()) index = GetCount();
  m_points.insert(m_points.begin() + index, point);
  NotifyChange(0, point, kChangeSet, TRUE, 0);
  // The validity check may have taken it out again.
  return IndexOf(point) >= 0 ? point : nullptr;
}

// Tells the text views of the unit first and the site second. With check set, it first asks the
// engine whether the point still exists, and a failed check turns the announcement into a removal.
// The point may be destroyed on return, so a caller must look it up with IndexOf before using it
// again.
void CActionPtList::NotifyChange(int source, CActionPt *point, int change, BOOL check, LPARAM extra) {
  if (!point) return;
  bool remove = false;
  // A removal is not checked, because its caller has already taken the point out and deals with it
  // afterwards.
  if (check && change != kChangeRemoved) {
    IEngineRequests *router = Router();
    CDBE_ActionPoint *engine = point->GetDBEObject();
    // A missing engine object, a missing router and a failed request all count as gone. When Add
    // runs into this, the views hear of a removal and never of the setting.
    if (!engine || !router || router->GetData(engine) != ROUTER_Ok) {
      change = kChangeRemoved;
      remove = true;
    }
  }
  // The Breakpoints and Watchpoints views made an enabled state change of
  // their own themselves and are not told of it; the text views are, so
  // that their marks show the point disabled or enabled.
  const bool tell_site = !(change == kChangeEnabled && source == kSourceActionPointView);
  CUnit *unit = point->GetUnit();
  // Without a unit there are no text views to walk, but the site is still told, with an empty unit
  // name.
  if (unit) {
    int position = 0;
    void *site = nullptr;
    while (unit->GetNextSite(CUnit::kSiteViews, position, site) != SITEMAN_EndOfWalk)
      static_cast<ITextView *>(site)->UpdateActionPoint(point, change, extra);
  }
  CSiteMan *site_man = SiteMan();
  if (tell_site && site_man) {
    CDBE_ActionPoint *engine = point->GetDBEObject();
    int event = SiteEventOf(point->GetKind(), change);
    if (point->GetKind() == CActionPt::kWatchPoint) {
      // The entry lives on the stack for the length of Notify, so a receiver must copy what it
      // wants to keep.
      tagSITE_WATCH_ENTRY entry{};
      entry.unit = unit;
      entry.point = engine;
      entry.unit_name = unit ? unit->GetName() : CString();
      entry.action = EntryActionOf(point);
      entry.action_text = point->GetActionText();
      site_man->Notify(unit, event, &entry, 0, 0);
    } else {
      tagSITE_BREAK_ENTRY entry{};
      entry.unit = unit;
      entry.point = engine;
      entry.unit_name = unit ? unit->GetName() : CString();
      entry.action = EntryActionOf(point);
      entry.action_text = point->GetActionText();
      site_man->Notify(unit, event, &entry, 0, 0);
    }
  }
  // Done last, since the views and the site have just been given the point and its engine object.
  // The lookup guards against a receiver that removed the point meanwhile, which would otherwise
  // be discarded twice.
  if (remove && IndexOf(point) >= 0) {
    TakeOut(point);
    Discard(point);
  }
}

void CActionPtList::NotifyAllChanged(int source, LPARAM extra) {
  // Walks a copy because receivers may change the list. The copy holds no references, so each
  // point is looked up in the list before it is touched.
  std::vector<CActionPt *> points = m_points;
  for (CActionPt *point : points)
    if (IndexOf(point) >= 0) NotifyChange(source, point, kChangeEnabled, FALSE, extra);
}

// ------------------------------------------------------------------ finding

CActionPt *CActionPtList::FindPointAtAddress(CUnit *unit, unsigned long long address, int selector) {
  int kind = selector == 1 ? CActionPt::kBreakPoint : CActionPt::kWatchPoint;
  // Searched from the end, so the later of two matching points in the list is returned.
  for (auto it = m_points.rbegin(); it != m_points.rend(); ++it) {
    CActionPt *point = *it;
    unsigned long long at = 0;
    if (point->GetUnit() == unit && point->GetKind() == kind && AsmAddressOf(PositionOf(point), at) && at == address)
      return point;
  }
  return nullptr;
}

// Collects the matching breakpoints, last in the list first. A source line is compared by file,
// line number and column range, an assembly line by address; an object of another type finds
// nothing.
std::vector<CActionPt *> CActionPtList::FindBreakPointsAtLine(CUnit *unit, CDBE_Param line, int column,
                                                              CTEV3File *file, CImage *image) {
  std::vector<CActionPt *> found;
  CQuillet *object = line.GetObject();
  if (!object) return found;
  CDBE_Image *engine_image = image ? image->GetEngineImage() : nullptr;
  bool source = object->Type() == QC_SourceLine;
  for (auto it = m_points.rbegin(); it != m_points.rend(); ++it) {
    CActionPt *point = *it;
    CDBE_Position *position = PositionOf(point);
    // Without an image, only positions that have no image either can match.
    if (point->GetUnit() != unit || !position || position->GetImage() != engine_image) continue;
    if (source) {
      CDBE_SourceLine *asked = static_cast<CDBE_SourceLine *>(object);
      DBE_POSITION_TYPE type = position->GetPositionType();
      if (!file || position->GetFile() != file->GetEngineFile()) continue;
      // A position given by address is not matched to a source line, even if it carries a file.
      if (type == DBE_POSITION_None || type == DBE_POSITION_Asm) continue;
      if (!position->GetSourceLine() || position->GetSourceLine()->GetLineNumber() != asked->GetLineNumber())
        continue;
      int first = position->GetColumn(), last = position->GetLastColumn();
      // The range includes its first column but not its last: 4 to 10 takes columns 4 to 9. A last
      // column of 0 leaves the range open, so from 5 it takes 5 and everything after. Another last
      // column at or below the first matches nothing.
      bool inside = last > first ? (first <= column && column < last) : (last == 0 && column >= first);
      if (inside) found.push_back(point);
    } else if (object->Type() == QC_AsmLine || object->Type() == QC_ExtendedAsmLine) {
      unsigned long long at = 0;
      if (AsmAddressOf(position, at) && at == static_cast<CDBE_AsmLine *>(object)->GetAddress())
        found.push_back(point);
    }
  }
  return found;
}

CActionPt *CActionPtList::FindBreakPointAtPosition(CUnit *unit, CDBE_Position *position) {
  if (!position) return nullptr;
  unsigned long long wanted = 0;
  // Only addresses that fit in 32 bits are compared: 0x100000000 >> 32 is 1, so that position
  // counts as having none.
  bool has_address = AsmAddressOf(position, wanted) && (wanted >> 32) == 0;
  CActionPt *found = nullptr;
  for (CActionPt *point : m_points) {
    CDBE_Position *at = PositionOf(point);
    if (point->GetUnit() != unit || !at) continue;
    unsigned long long address = 0;
    if (position->GetFile()) {
      if (at->GetFile() != position->GetFile() || !at->GetSourceLine() || !position->GetSourceLine() ||
          at->GetSourceLine()->GetLineNumber() != position->GetSourceLine()->GetLineNumber())
        continue;
      if (!AsmAddressOf(at, address)) {
        // The same line without an address is only a second choice. It is remembered while the
        // search goes on for a point whose address matches too.
        found = point;
        continue;
      }
      // An exact match ends the search. A point on the same line at a different address is passed
      // over, since one line can have code in several places.
      if (has_address && address == wanted) return point;
    } else if (has_address && AsmAddressOf(at, address) && address == wanted) {
      found = point;
    }
  }
  return found;
}

CDBE_Image *CActionPtList::GetPointImage(CActionPt *point) const {
  if (!point) return nullptr;
  // A breakpoint is settled by its position, even if that has no image; the context is used only
  // for points without a position.
  if (CDBE_Position *position = PositionOf(point)) return position->GetImage();
  CDBE_WatchPoint *watch = point->GetEngineWatchPoint();
  CDBE_Context *context = watch ? watch->GetContext() : nullptr;
  return context ? context->GetImage() : nullptr;
}

BOOL CActionPtList::WatchCovers(unsigned long long address, CActionPt *point) const {
  CDBE_WatchPoint *watch = point ? point->GetEngineWatchPoint() : nullptr;
  if (!watch || !watch->IsLocationInitialised()) return FALSE;
  // A watchpoint on a register has no memory range that an address could fall into.
  if (!(watch->GetLocationFlags() & (CDBE_WatchPoint::kFixedLocation | CDBE_WatchPoint::kMemoryLocation)))
    return FALSE;
  unsigned long long start = watch->GetMemoryAddress();
  // The natural size goes before a forced one, and with neither flag set a single byte is watched.
  unsigned long long length = watch->GetNaturalSizeFlag()  ? watch->GetNaturalSize()
                              : watch->GetForcedSizeFlag() ? watch->GetForcedSize()
                                                           : 1;
  // Must come before the comparison: length - 1 would wrap to the largest value and cover every
  // address from the start upwards.
  if (length == 0) return FALSE;
  // Compares distances so that no end address can overflow. With start 0x1000 and length 4, 0x1003
  // gives 3 <= 3 and is covered, 0x1004 gives 4 <= 3 and is not.
  return start <= address && address - start <= length - 1;
}

// ------------------------------------------------------------------ removal

void CActionPtList::Remove(IActionPoint *point) {
  CActionPt *listed = dynamic_cast<CActionPt *>(point);
  if (!listed || IndexOf(listed) < 0) return;
  // Taken out first, so that receivers see the list without the point, and discarded last, because
  // the notification still hands out its engine object. The caller's pointer may be dead
  // afterwards.
  TakeOut(listed);
  NotifyChange(0, listed, kChangeRemoved, TRUE, 0);
  Discard(listed);
}

// For points whose removal is not to be announced: neither the text views nor the site hear of it.
void CActionPtList::RemoveSilently(CActionPt *point) {
  if (!point || IndexOf(point) < 0) return;
  TakeOut(point);
  Discard(point);
}

void CActionPtList::RemoveAll() {
  while (!m_points.empty()) Remove(m_points.back());
}

void CActionPtList::RemoveAllOfKind(int kind) {
  for (int i = GetCount() - 1; i >= 0; --i) {
    // A receiver of the removal may take out further points. If five points shrink to two during
    // the round for index 4, indexes 3 and 2 are skipped and the walk goes on at 1. Going
    // backwards also keeps the unvisited indexes in place. The loops below work the same way.
    if (i >= GetCount()) continue;
    CActionPt *point = m_points[static_cast<size_t>(i)];
    if (point->GetKind() == kind) Remove(point);
  }
}

void CActionPtList::RemoveAllOfUnit(CUnit *unit) {
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (i >= GetCount()) continue;
    CActionPt *point = m_points[static_cast<size_t>(i)];
    if (point->GetUnit() == unit) RemoveSilently(point);
  }
}

void CActionPtList::RemoveAllOfImage(CImage *image) {
  // A null image would equal the parent of every point that has none and remove them all.
  if (!image) return;
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (i >= GetCount()) continue;
    CActionPt *point = m_points[static_cast<size_t>(i)];
    if (point->GetParentImage() == image) Remove(point);
  }
}

// The key has two meanings: a line number when a file is given, an address when it is null.
BOOL CActionPtList::RemoveAtPosition(CUnit *unit, unsigned long key, CTEV3File *file, int column) {
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (i >= GetCount()) continue;
    CActionPt *point = m_points[static_cast<size_t>(i)];
    CDBE_Position *position = PositionOf(point);
    if (point->GetUnit() != unit || !position) continue;
    bool same = false;
    if (file) {
      // The start column must be equal here, unlike FindBreakPointsAtLine, which accepts a column
      // anywhere in the range.
      same = position->GetFile() == file->GetEngineFile() && position->GetSourceLine() &&
             position->GetSourceLine()->GetLineNumber() == key && position->GetColumn() == column;
    } else {
      unsigned long long address = 0;
      same = AsmAddressOf(position, address) && static_cast<unsigned long>(address) == key;
    }
    if (same) Remove(point);
  }
  // TRUE says that the list was searched, not that a point was found.
  return TRUE;
}

BOOL CActionPtList::RemoveSamePosition(CActionPt *point) {
  CDBE_Position *position = PositionOf(point);
  if (!position) return FALSE;
  switch (position->GetPositionType()) {
    case DBE_POSITION_None: return FALSE;
    case DBE_POSITION_Asm: {
      unsigned long long address = 0;
      AsmAddressOf(position, address);
      return RemoveAtPosition(point->GetUnit(), static_cast<unsigned long>(address), nullptr, 0);
    }
    default: {
      CDBE_File *engine_file = position->GetFile();
      CTEV3File *file = engine_file ? static_cast<CTEV3File *>(engine_file->GetGUIHandle()) : nullptr;
      unsigned long line = position->GetSourceLine() ? position->GetSourceLine()->GetLineNumber() : 0;
      if (!file) return FALSE;
      return RemoveAtPosition(point->GetUnit(), line, file, position->GetColumn());
    }
  }
}

void CActionPtList::PurgeInvalid() {
  IEngineRequests *router = Router();
  // Without a router nothing can be asked, so all points stay. NotifyChange decides the other way
  // and treats a missing router as a failed check.
  if (!router) return;
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (i >= GetCount()) continue;
    CActionPt *point = m_points[static_cast<size_t>(i)];
    CDBE_ActionPoint *engine = point->GetDBEObject();
    if (!engine || router->GetData(engine) != ROUTER_Ok) RemoveSilently(point);
  }
}

// ------------------------------------------------------------------ suspension

int CActionPtList::SuspendAll() {
  int disabled = 0;
  std::vector<CActionPt *> points = m_points;
  for (CActionPt *point : points) {
    // Saved before toggling, for ResumePoint. Suspending again without a resume between saves the
    // disabled state over the enabled one, and the point then stays disabled.
    point->SetSavedState(point->GetState());
    if (point->GetState() == CActionPt::kEnabled) {
      point->ToggleEnabled();
      // Counts only points that really left the enabled state; a refused toggle is not counted.
      if (point->GetState() != CActionPt::kEnabled) disabled++;
    }
  }
  return disabled;
}

void CActionPtList::SuspendForImage(CImage *image) {
  CDBE_Image *engine_image = image ? image->GetEngineImage() : nullptr;
  // A null engine image would match every point whose own image is null.
  if (!engine_image) return;
  std::vector<CActionPt *> points = m_points;
  for (CActionPt *point : points) {
    if (GetPointImage(point) != engine_image) continue;
    point->SetSavedState(point->GetState());
    // Marks points that were not enabled as well; ResumeForImage finds its points by this mark.
    point->SetSuspendingImage(image);
    if (point->GetState() == CActionPt::kEnabled) point->ToggleEnabled();
  }
}

void CActionPtList::ResumePoint(CActionPt *point) {
  if (!point) return;
  // Both tests are needed: a point that was disabled before the suspension stays so, and one that
  // is already enabled would be switched off by the toggle.
  if (point->GetSavedState() == CActionPt::kEnabled && point->GetState() != CActionPt::kEnabled)
    point->ToggleEnabled();
  point->SetSuspendingImage(nullptr);
}

void CActionPtList::ResumeForImage(CImage *image) {
  // Null is the mark of a point that no image suspends, so it must not be searched for.
  if (!image) return;
  std::vector<CActionPt *> points = m_points;
  for (CActionPt *point : points)
    if (point->GetSuspendingImage() == image) ResumePoint(point);
}

void CActionPtList::ResumeAll() {
  std::vector<CActionPt *> points = m_points;
  for (CActionPt *point : points) ResumePoint(point);
  // Announces an enabled change for each point still listed, whether its state changed or not, and
  // without the engine check, so the announcement itself removes none.
  NotifyAllChanged(3, 0);
}

void CActionPtList::UnloadImagePoints(CImage *image) {
  // Removing first spares the image's own points a toggle on the engine just before they are
  // deleted. The remaining ones come back through ResumeAll; ResumeForImage would miss them, as
  // SuspendAll records no image.
  RemoveAllOfImage(image);
  SuspendAll();
}
