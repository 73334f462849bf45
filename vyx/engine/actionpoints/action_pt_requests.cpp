// The action point list: the view controls' requests (REQ_AddBreakPoint to
// REQ_RemoveAllWatchPoints) over the site manager's blocks.  Every engine
// object a block names is looked up among the list's points or checked to
// be a live engine object before it is used.
#include "action_pt_list.h"

#include "action_point_host.h"
#include "engine_requests.h"
#include "helpers.h"
#include "image.h"
#include "processor.h"
#include "site_man.h"
#include "site_requests.h"
#include "status_words.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "vyx_strings.h"

namespace {

// The action word of the requests: 2 stops (action code 0), any other
// value logs the hit (action code 1).
constexpr long kRequestStop = 2;
int ActionCodeOf(long action) { return action == kRequestStop ? 0 : ACTIONPT_LogAndContinue; }

// The mode and options words of the line requests: the source lines of a
// file, the disassembly of an address by image and by processor.
constexpr unsigned long kSourceLinesWord = 0x0002;
constexpr unsigned long kAsmByImageWord = 0x8008;
constexpr unsigned long kAsmByProcessorWord = 0x2010;

// One word carries both parts of a request: the bits from kModeShift up become the mode, and the
// bits under kOptionMask become the options.
void SetModeWord(CDBEC_LineRequest &request, unsigned long word) {
  request.SetModeAndOptions(word >> CDBEC_LineRequest::kModeShift, word & CDBEC_LineRequest::kOptionMask);
}

// The engine object of a block word when it is a live engine object of the
// class; else null.
template <class T>
T *LiveObject(const void *address) {
  // The liveness check has to come first, because dynamic_cast reads the object itself and a block
  // may still hold the address of one that is gone. The address is taken as a CQuillet pointer, so
  // a block word must hold exactly that base address.
  if (!address || !CQuillet::IsLiveObject(address)) return nullptr;
  return dynamic_cast<T *>(static_cast<CQuillet *>(const_cast<void *>(address)));
}

// The target object behind a live engine object's user word, of a kind.
CTargetObj *TargetObjectOf(CDBE_External *engine, int kind) {
  // The user word is read as a CObject pointer and then cast down. A null engine object, a user
  // word of another class or a target object of another kind all give null, so callers need a
  // single test.
  CTargetObj *object = engine ? dynamic_cast<CTargetObj *>(static_cast<CObject *>(engine->GetGUIHandle())) : nullptr;
  return object && object->GetType() == kind ? object : nullptr;
}

}  // namespace

// Goes from the engine's processor to its target object and from there to the first unit that
// object contains. The argument may be a raw block word, since LiveObject checks it here; a dead
// or foreign object gives null.
CUnit *CActionPtList::UnitOfProcessor(CQuillet *processor) const {
  CProcessor *object =
      static_cast<CProcessor *>(TargetObjectOf(LiveObject<CDBE_Processor>(processor), TARGETOBJ_Processor));
  if (!object) return nullptr;
  int position = 0;
  return static_cast<CUnit *>(object->GetNextContainedOfKind(TARGETOBJ_Unit, position));
}

// Returns the first object of the router's answer and passes the router's status out. Null can
// also come with ROUTER_Ok, when the first value is not a CDBE_External, so test the pointer and
// not the status alone.
CDBE_External *CActionPtList::FirstLine(CDBEC_LineRequest &request, unsigned long &status) {
  IEngineRequests *router = Router();
  CDBEC_List lines;
  status = router ? router->GetLines(&request, &lines) : static_cast<unsigned long>(SITEMAN_NotMade);
  if (status != ROUTER_Ok) return nullptr;
  CDBE_Index index(0);
  return dynamic_cast<CDBE_External *>(lines.GetNextValue(index).GetObject());
}

// Resolves the processor and its unit, builds a line request by source or by address, and turns
// the first line the engine returns into a new point. Each refusal after the null test shows its
// own message before it returns SITEMAN_NotMade, so the caller need not report it again.
int CActionPtList::AddBreakPointFromRequest(void *record) {
  if (!record) return SITEMAN_NotMade;
  tagSITE_BREAK_REQUEST &request = *static_cast<tagSITE_BREAK_REQUEST *>(record);
  CDBE_Processor *engine_processor = LiveObject<CDBE_Processor>(request.processor);
  if (!TargetObjectOf(engine_processor, TARGETOBJ_Processor)) {
    VYXMessageBox(IDS_APT_BREAK_NO_PROCESSOR);
    return SITEMAN_NotMade;
  }
  CUnit *unit = UnitOfProcessor(engine_processor);
  if (!unit) {
    VYXMessageBox(IDS_APT_BREAK_FAILED);
    return SITEMAN_NotMade;
  }
  CDBEC_LineRequest lines;
  CTEV3File *file = nullptr;
  CTargetObj *image = nullptr;
  IEngineRequests *router = Router();
  if (request.by_source) {
    CDBE_Image *engine_image = LiveObject<CDBE_Image>(request.image);
    image = TargetObjectOf(engine_image, TARGETOBJ_Image);
    if (!image) {
      VYXMessageBox(IDS_APT_BREAK_NO_IMAGE);
      return SITEMAN_NotMade;
    }
    CDBE_File *engine_file = LiveObject<CDBE_File>(request.file);
    file = static_cast<CTEV3File *>(TargetObjectOf(engine_file, TARGETOBJ_File));
    // The file's data is fetched before its lines are asked for; a missing router or a failed
    // fetch ends the request here with the file message.
    if (!file || !router || router->GetData(engine_file) != ROUTER_Ok) {
      VYXMessageBox(IDS_APT_BREAK_NO_FILE);
      return SITEMAN_NotMade;
    }
    unsigned long line = static_cast<unsigned long>(request.line - 1);
    lines.AskForSource(engine_image, engine_file, line);
    lines.SetRange(line, line);
    SetModeWord(lines, kSourceLinesWord);
  } else {
    unsigned long long address = 0;
    // The address arrives as an expression and is evaluated for the chosen unit, so the unit has
    // to be known before this branch.
    if (!EvaluateAddress(unit, request.address, address)) {
      VYXMessageBox(IDS_APT_BREAK_BAD_ADDRESS);
      return SITEMAN_NotMade;
    }
    // The unit's image is preferred as the scope of the disassembly; the processor serves only
    // when the unit has no image. Whichever is chosen is also handed to the new point as its
    // container.
    image = unit->GetContainer(TARGETOBJ_Image);
    if (image) {
      lines.AskForDisassembly(static_cast<CImage *>(image)->GetEngineImage(), address, address);
      SetModeWord(lines, kAsmByImageWord);
    } else {
      image = unit->GetContainer(TARGETOBJ_Processor);
      CProcessor *processor = static_cast<CProcessor *>(image);
      lines.AskForDisassembly(processor ? processor->GetEngineProcessor() : nullptr, address, address);
      SetModeWord(lines, kAsmByProcessorWord);
    }
  }
  unsigned long status = 0;
  CDBE_External *line = FirstLine(lines, status);
  if (!line) {
    VYXMessageBox(IDS_APT_BREAK_NO_LINE);
    return SITEMAN_NotMade;
  }
  // A line that is not a source line keeps column 0.
  int column = 0;
  if (line->Type() == QC_SourceLine) {
    IActionPointHost *host = GetActionPointHost();
    int tab = host ? host->GetTabSize() : 0;
    const char *text = static_cast<CDBE_SourceLine *>(line)->GetLine();
    // The requested column counts tabs as expanded, so it is mapped back to a position in the
    // unexpanded text. When it has no counterpart (-1), the column to its left is tried once: a
    // miss at 9 tries 8. Column 0 has no left neighbour and is refused at once.
    column = MapColumnFromExpanded(request.column, text, tab);
    if (column == -1) {
      if (request.column == 0) {
        VYXMessageBox(IDS_APT_BREAK_NO_LINE);
        return SITEMAN_NotMade;
      }
      column = MapColumnFromExpanded(request.column - 1, text, tab);
    }
    if (column == -1) {
      VYXMessageBox(IDS_APT_BREAK_NO_LINE);
      return SITEMAN_NotMade;
    }
    // A source line's column is at least 1, so a mapped 0 is raised and stays distinct from the 0
    // of other lines.
    if (column == 0) column = 1;
  }
  CActionPt *point =
      new CActionPt(request.by_source ? file : nullptr, line, column, image, unit, ActionCodeOf(request.action),
                    request.action_text, request.target_count, request.condition,
                    request.enabled ? CActionPt::kEnabled : CActionPt::kDisabled, request.size);
  return CreateOnTarget(nullptr, point, 0, 0) ? SITEMAN_Ok : SITEMAN_NotMade;
}

// The watch counterpart of AddBreakPointFromRequest. No line is looked up; the item, value and
// size words go to the point as they came, and only the processor is checked here.
int CActionPtList::AddWatchPointFromRequest(void *record) {
  if (!record) return SITEMAN_NotMade;
  tagSITE_WATCH_REQUEST &request = *static_cast<tagSITE_WATCH_REQUEST *>(record);
  CUnit *unit = UnitOfProcessor(request.processor);
  if (!unit) {
    VYXMessageBox(IDS_APT_WATCH_NO_PROCESSOR);
    return SITEMAN_NotMade;
  }
  CActionPt *point = new CActionPt(unit, request.item, request.value, request.size_forced != 0, request.forced_size,
                                   request.target_count, ActionCodeOf(request.action), request.action_text,
                                   request.condition, request.enabled ? CActionPt::kEnabled : CActionPt::kDisabled);
  return CreateOnTarget(nullptr, point, 0, 0) ? SITEMAN_Ok : SITEMAN_NotMade;
}

// Operation 1 toggles the point and operation 2 sets it from the enabled flag; other values leave
// its state alone. The action is changed independently of the operation, so one request can do
// both. An engine point the list does not hold is ignored.
void CActionPtList::ModifyFromRequest(CDBE_Param engine_point, long operation, long enabled, long action_changed,
                                      long action, const CString &text) {
  // The point of the engine point is looked up among the list's points.
  CActionPt *point = FindByEngineObject(engine_point);
  if (!point) return;
  if (operation == 1) {
    point->ToggleEnabled();
  } else if (operation == 2) {
    CDBE_ActionPoint *engine = point->GetDBEObject();
    // Both old states are saved before either is changed, so that a refusal by the router can put
    // the list's point and the engine's object back in step.
    int before = point->GetState();
    unsigned long engine_before = engine->GetState();
    point->SetState(enabled ? CActionPt::kEnabled : CActionPt::kDisabled);
    // The engine's state word runs the other way round from the flag: 0 is enabled and 1 is
    // disabled.
    engine->SetState(enabled ? 0 : 1);
    IEngineRequests *router = Router();
    if (!router || router->SetData(engine) != ROUTER_Ok) {
      VYXMessageBox(IDS_APT_RECREATE_FAILED);
      point->SetState(before);
      engine->SetState(engine_before);
    }
    point->SetParentImage();
  }
  if (operation == 1 || operation == 2) {
    NotifyChange(kSourceActionPointView, point, kChangeEnabled, FALSE, 0);
    // The views are told first and may remove the point in response. IndexOf only compares against
    // the list, so a point that has gone is noticed before it is used again.
    if (IndexOf(point) < 0) return;
  }
  if (action_changed) {
    point->SetActionCode(action == ACTIONPT_LogAndContinue ? ACTIONPT_LogAndContinue : 0);
    point->SetActionText(text);
    NotifyChange(kSourceActionPointView, point, kChangeAction, FALSE, 0);
  }
}

// Counts what the list holds without asking the engine, so ListOfKind with its check flag set can
// fill fewer entries than this number.
int CActionPtList::CountOfKind(int kind) const {
  int count = 0;
  for (CActionPt *point : m_points)
    if (point->GetKind() == kind) count++;
  return count;
}

// Fills the caller's slots in list order and writes the number filled to count. The entries array
// needs a slot for each listed point of the kind, or a null slot to end it, as no other bound is
// read.
void CActionPtList::ListOfKind(int kind, void *record) {
  if (!record) return;
  tagSITE_LIST_REQUEST &request = *static_cast<tagSITE_LIST_REQUEST *>(record);
  IEngineRequests *router = Router();
  long filled = 0;
  // The loop walks a copy because Remove changes m_points. The IndexOf test then skips points that
  // left the list after the copy was made.
  std::vector<CActionPt *> points = m_points;
  for (CActionPt *point : points) {
    if (point->GetKind() != kind || IndexOf(point) < 0) continue;
    if (request.check) {
      CDBE_ActionPoint *engine = point->GetDBEObject();
      // With the check flag set, a point whose engine object is missing or cannot be refreshed is
      // dropped from the list. This comes before the slot is taken, so no gap is left: if the
      // second of three fails, entries 0 and 1 are filled and count is 2.
      if (!engine || !router || router->GetData(engine) != ROUTER_Ok) {
        Remove(point);
        continue;
      }
    }
    void *slot = request.entries ? request.entries[filled] : nullptr;
    if (!slot) break;
    CUnit *unit = point->GetUnit();
    // The reverse of ActionCodeOf: a logging point reports 1 and a stopping point reports 2.
    long entry_action = point->GetActionCode() == ACTIONPT_LogAndContinue ? 1 : 2;
    // The kind alone decides how a slot is read, so the caller must supply entries of the matching
    // type.
    if (kind == CActionPt::kWatchPoint) {
      tagSITE_WATCH_ENTRY &entry = *static_cast<tagSITE_WATCH_ENTRY *>(slot);
      entry.unit = unit;
      entry.point = point->GetDBEObject();
      entry.unit_name = unit ? unit->GetName() : CString();
      entry.action = entry_action;
      entry.action_text = point->GetActionText();
    } else {
      tagSITE_BREAK_ENTRY &entry = *static_cast<tagSITE_BREAK_ENTRY *>(slot);
      entry.unit = unit;
      entry.point = point->GetDBEObject();
      entry.unit_name = unit ? unit->GetName() : CString();
      entry.action = entry_action;
      entry.action_text = point->GetActionText();
    }
    filled++;
  }
  request.count = filled;
}

void CActionPtList::RemoveFromRequest(CDBE_Param engine_point) {
  if (CActionPt *point = FindByEngineObject(engine_point)) Remove(point);
}
