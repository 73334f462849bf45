// CSiteMan: the object table (ids from 1, never reused while the site
// manager lives), the walks by kind, the by-id operations, the creation of
// the target objects from the engine's objects, their links and the object
// reports to the Control view.
#include <cstring>
#include <new>

#include "action_points.h"
#include "banks.h"
#include "image.h"
#include "site_frame.h"
#include "site_host.h"
#include "site_man.h"
#include "site_requests.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "text_view_site.h"

namespace {

// The table's first size and its growth step.
constexpr size_t kTableSize = 32;
constexpr size_t kTableGrowth = 10;

// The engine object's GUI handle is the way back to its target object. The result is null for a
// null engine object or one whose handle is not set, so callers must allow for null.
CTargetObj *ObjectOfEngine(CDBE_External *engine) {
  return engine ? static_cast<CTargetObj *>(engine->GetGUIHandle()) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ the table

void CSiteMan::ResetTable() {
  // Slot 0 stays null because ids start at 1, which lets RegisterObject return 0 for no object.
  // The old pointers are dropped here, not deleted.
  m_objects.assign(kTableSize, nullptr);
  m_nNextId = 1;
}

int CSiteMan::RegisterObject(CTEV3Object *object) {
  if (!object) return 0;
  size_t id = static_cast<size_t>(m_nNextId);
  if (id >= m_objects.size()) {
    // The first table of 32 slots holds ids 1 to 31. Id 32 no longer fits, so the table grows to
    // 42 slots, enough for ids up to 41.
    size_t size = m_objects.size();
    while (size <= id) size += kTableGrowth;
    m_objects.resize(size, nullptr);
  }
  m_objects[id] = object;
  object->SetId(m_nNextId);
  return m_nNextId++;
}

int CSiteMan::UnregisterObject(int id) {
  if (!IsValidId(id)) return SITEMAN_BadId;
  // Only the slot is emptied; the object is not deleted and keeps its id. The slot is not filled
  // again, because RegisterObject takes its ids from a counter that moves forward.
  m_objects[static_cast<size_t>(id)] = nullptr;
  return SITEMAN_Ok;
}

BOOL CSiteMan::IsValidId(int id) const {
  return id > 0 && static_cast<size_t>(id) < m_objects.size() && m_objects[static_cast<size_t>(id)] != nullptr;
}

BOOL CSiteMan::HasKind(int id, int kind) const { return IsValidId(id) && GetObjectById(id)->GetType() == kind; }

CTEV3Object *CSiteMan::GetObjectById(int id) const {
  return id > 0 && static_cast<size_t>(id) < m_objects.size() ? m_objects[static_cast<size_t>(id)] : nullptr;
}

// The position is the id found last, with 0 or less to start: after 5 the search goes on at slot
// 6. Kind 0 matches every object. Emptied slots are passed over, and an object registered during
// the walk is still reached because its id is higher. At the end the position returns to 0, ready
// for a new walk.
int CSiteMan::GetNextOfKind(int kind, int &position) const {
  for (size_t slot = static_cast<size_t>(position < 0 ? 0 : position) + 1; slot < m_objects.size(); ++slot) {
    CTEV3Object *object = m_objects[slot];
    if (object && (kind == 0 || object->GetType() == kind)) {
      position = static_cast<int>(slot);
      return SITEMAN_Ok;
    }
  }
  position = 0;
  return SITEMAN_EndOfWalk;
}

int CSiteMan::GetNextProcessor(int &position, CProcessor *&processor) const {
  int status = GetNextOfKind(TARGETOBJ_Processor, position);
  // The position of a successful step is the object's id, and the kind has just been matched,
  // which is what justifies the cast.
  processor = status == SITEMAN_Ok ? static_cast<CProcessor *>(GetObjectById(position)) : nullptr;
  return status;
}

int CSiteMan::GetNextImage(int &position, CImage *&image) const {
  int status = GetNextOfKind(TARGETOBJ_Image, position);
  image = status == SITEMAN_Ok ? static_cast<CImage *>(GetObjectById(position)) : nullptr;
  return status;
}

int CSiteMan::GetNextUnit(int &position, CUnit *&unit) const {
  int status = GetNextOfKind(TARGETOBJ_Unit, position);
  unit = status == SITEMAN_Ok ? static_cast<CUnit *>(GetObjectById(position)) : nullptr;
  return status;
}

// A processor counts when its engine processor has a default thread. The result is null both when
// none counts and when more than one does, so callers cannot tell these two apart.
CProcessor *CSiteMan::GetOnlyFlaggedProcessor() const {
  CProcessor *found = nullptr;
  int position = 0;
  CProcessor *processor = nullptr;
  while (GetNextProcessor(position, processor) == SITEMAN_Ok) {
    CDBE_Processor *engine = processor->GetEngineProcessor();
    if (!engine || !engine->GetDefaultThread()) continue;
    if (found) return nullptr;  // more than one
    found = processor;
  }
  return found;
}

CProcessor *CSiteMan::FindProcessorByName(const char *name) const {
  if (!name) return nullptr;
  int position = 0;
  CProcessor *processor = nullptr;
  // The walk goes by rising id, so of several processors with the same name the one registered
  // first is returned.
  while (GetNextProcessor(position, processor) == SITEMAN_Ok)
    if (processor->GetName() == name) return processor;
  return nullptr;
}

// ------------------------------------------------------------------ by id

int CSiteMan::SetObjectFlags(int id, unsigned long mask, unsigned long value) {
  if (!IsValidId(id)) return SITEMAN_BadId;
  GetObjectById(id)->SetFlags(mask, value);
  return SITEMAN_Ok;
}

int CSiteMan::GetObjectFlags(int id, unsigned long &flags) const {
  // Cleared before the check, so the caller reads 0 and not an old value when the id is bad.
  flags = 0;
  if (!IsValidId(id)) return SITEMAN_BadId;
  flags = GetObjectById(id)->GetFlags();
  return SITEMAN_Ok;
}

// Returns 1 or 0 for done or not done, unlike its neighbours, which return SITEMAN codes.
int CSiteMan::DumpObject(int id) const {
  if (!IsValidId(id)) return 0;
  GetObjectById(id)->Dump();
  return 1;
}

int CSiteMan::GetProcessorType(int id, unsigned long &type) const {
  type = 0;
  // The kind must match before the cast below. A processor object without an engine processor
  // still succeeds, with type 0.
  if (!HasKind(id, TARGETOBJ_Processor)) return SITEMAN_BadId;
  CDBE_Processor *engine = static_cast<CProcessor *>(GetObjectById(id))->GetEngineProcessor();
  type = engine ? engine->GetProcType() : 0;
  return SITEMAN_Ok;
}

int CSiteMan::LinkParentChildById(int parent_id, int child_id) {
  // The parent is checked first, so two bad ids give SITEMAN_BadParentId.
  if (!IsValidId(parent_id)) return SITEMAN_BadParentId;
  if (!IsValidId(child_id)) return SITEMAN_BadChildId;
  CTargetObj *parent = static_cast<CTargetObj *>(GetObjectById(parent_id));
  CTargetObj *child = static_cast<CTargetObj *>(GetObjectById(child_id));
  child->SetParent(parent);
  parent->AddChild(child);
  ReportObjectLinked(child, parent, 0);
  return SITEMAN_Ok;
}

int CSiteMan::LinkContainedById(int container_id, int id) {
  if (!IsValidId(container_id)) return SITEMAN_BadContainerId;
  if (!IsValidId(id)) return SITEMAN_BadContainedId;
  CTargetObj *container = static_cast<CTargetObj *>(GetObjectById(container_id));
  CTargetObj *object = static_cast<CTargetObj *>(GetObjectById(id));
  // The container is stored together with its kind. One unit can be put in containers of different
  // kinds: LoadedImage links it to a processor and to an image.
  object->SetContainer(container->GetType(), container);
  container->AddContained(object);
  ReportObjectLinked(object, container, 2);
  return SITEMAN_Ok;
}

int CSiteMan::LinkPeersById(int id_a, int id_b) {
  if (!IsValidId(id_a) || !IsValidId(id_b)) return SITEMAN_BadId;
  CTargetObj *a = static_cast<CTargetObj *>(GetObjectById(id_a));
  CTargetObj *b = static_cast<CTargetObj *>(GetObjectById(id_b));
  a->AddLinked(b);
  b->AddLinked(a);
  ReportObjectLinked(a, b, 0);
  ReportObjectLinked(b, a, 4);
  return SITEMAN_Ok;
}

// ------------------------------------------------------------------ links

int CSiteMan::LinkParentChild(CTargetObj *parent, CTargetObj *child) {
  // Null is refused with a status, so lookups that found nothing can be passed straight in. Both
  // directions of the link are set before the report, because the report reads whether the object
  // has children or contained objects.
  if (!parent || !child) return SITEMAN_BadId;
  child->SetParent(parent);
  parent->AddChild(child);
  ReportObjectLinked(child, parent, 1);
  return SITEMAN_Ok;
}

int CSiteMan::LinkContained(CTargetObj *container, CTargetObj *object) {
  if (!container || !object) return SITEMAN_BadId;
  object->SetContainer(container->GetType(), container);
  container->AddContained(object);
  // Both sides are reported, each with its own value: 2 for the object placed in the container, 8
  // for the container.
  ReportObjectLinked(object, container, 2);
  ReportObjectLinked(container, object, 8);
  return SITEMAN_Ok;
}

int CSiteMan::LinkPeers(CTargetObj *a, CTargetObj *b) {
  if (!a || !b) return SITEMAN_BadId;
  a->AddLinked(b);
  b->AddLinked(a);
  ReportObjectLinked(a, b, 4);
  ReportObjectLinked(b, a, 4);
  return SITEMAN_Ok;
}

// ------------------------------------------------------------------ creation

int CSiteMan::AddProcessorObject(CDBE_Processor *processor) {
  if (!processor) return SITEMAN_NotMade;
  CProcessor *object = new (std::nothrow) CProcessor(processor);
  if (!object) return SITEMAN_NotMade;
  // Registration comes first so that the object has its id before it is linked or reported.
  RegisterObject(object);
  int status = SITEMAN_Ok;
  // A processor with a parent is only linked below it: it gets no added report and no unit here.
  // If the parent has no object, the link fails and its status is returned.
  if (CDBE_Processor *parent = processor->GetParent()) {
    status = LinkParentChild(ObjectOfEngine(parent), object);
  } else if (CDBE_Thread *thread = processor->GetDefaultThread()) {
    // The processor is reported before its unit is made, so the Control view hears of the owner
    // ahead of the unit that belongs to it.
    ReportObjectAdded(object, nullptr, 0);
    AddUnitObject(thread);
    LinkContained(object, UnitOf(thread));
  }
  if ((status & 3) == 0) ImportProcessorFormats(processor);
  return status;
}

int CSiteMan::AddUnitObject(CDBE_Thread *thread) {
  if (!thread) return SITEMAN_NotMade;
  CUnit *unit = new (std::nothrow) CUnit(thread);
  if (!unit) return SITEMAN_NotMade;
  unit->SetStepMode(2);
  RegisterObject(unit);
  CTargetObj *owner = ObjectOfEngine(thread->GetParent());
  // With an owner, the Control view gets the link report and then the added report. A unit without
  // an owner is still reported, with no related object.
  if (owner) {
    LinkParentChild(owner, unit);
    ReportObjectAdded(unit, owner, 1);
  } else {
    ReportObjectAdded(unit, nullptr, 1);
  }
  return SITEMAN_Ok;
}

int CSiteMan::AddImageObject(CDBE_Image *image) {
  if (!image) return SITEMAN_NotMade;
  CImage *object = new (std::nothrow) CImage(image);
  if (!object) return SITEMAN_NotMade;
  RegisterObject(object);
  image->SortFunctions();
  // The index is built before the image is reported and made current, so whatever reacts to either
  // finds it ready.
  object->BuildAddressIndex();
  ReportObjectAdded(object, nullptr, 0);
  SetCurrentImage(object);
  return SITEMAN_Ok;
}

int CSiteMan::AddFileObject(CDBE_File *file, BOOL notify) {
  if (!file) return SITEMAN_NotMade;
  // An engine file keeps its one object: a file of a loaded image opened
  // again by its path is that image's file.
  if (SiteObjectOf(file)) return SITEMAN_Ok;
  CTEV3File *object = new (std::nothrow) CTEV3File(file);
  if (!object) return SITEMAN_NotMade;
  RegisterObject(object);
  if (notify) ReportObjectAdded(object, nullptr, 0);
  return SITEMAN_Ok;
}

// Banks and registers are made on demand for automation and registered
// without a report.
template <class Object, class Engine>
static int MakeUnreportedObject(CSiteMan &site_man, Engine *engine) {
  if (!engine) return SITEMAN_NotMade;
  Object *object = new (std::nothrow) Object(engine);
  if (!object) return SITEMAN_NotMade;
  site_man.RegisterObject(object);
  return SITEMAN_Ok;
}

int CSiteMan::AddMemBankObject(CDBE_MemBank *bank) { return MakeUnreportedObject<CMemBank>(*this, bank); }

int CSiteMan::AddRegBankObject(CDBE_RegBank *bank) { return MakeUnreportedObject<CRegBank>(*this, bank); }

int CSiteMan::AddRegisterObject(CDBE_Reg *reg) { return MakeUnreportedObject<CRegister>(*this, reg); }

// ------------------------------------------------------------------ images loaded

int CSiteMan::LoadedImage(CDBE_Image *image, CDBEC_Event *event, BOOL symbols_only) {
  if (!image) return SITEMAN_NotMade;
  int status = AddImageObject(image);
  if (status != SITEMAN_Ok) return status;
  // AddImageObject returns only a status, so the new object is fetched back through the engine
  // image.
  CImage *object = ImageObjectOf(image);
  CDBE_Processor *engine_processor = image->GetProcessor();
  CProcessor *processor = ProcessorObjectOf(engine_processor);
  if (processor) processor->SetDisassemblyMode(0x8000);

  CDBE_Index index(0);
  while (CDBE_Thread *thread = image->GetNextThread(index)) {
    // A thread that has a unit already (the processor's own) keeps it.
    if (!UnitOf(thread) && (!engine_processor || thread != engine_processor->GetDefaultThread())) {
      AddUnitObject(thread);
      // The processor may be null, in which case LinkContained returns SITEMAN_BadId and links
      // nothing.
      LinkContained(processor, UnitOf(thread));
    }
    CUnit *unit = UnitOf(thread);
    LinkContained(object, unit);
    LinkContained(object, processor);
    // The unit can still be null for a default thread that was left out above. Otherwise the
    // document of its main view is tied to the new image.
    if (unit)
      if (ITextView *view = unit->GetMainView())
        if (ITextDocument *doc = view->GetTEV3Document()) doc->SetImage(object);
    SelectUnit(m_pCurrentUnit);
    Notify(m_pCurrentUnit, SITE_ImageLoaded, m_pCurrentUnit, 0, 0);
  }

  // The event's list names the image and the source files of the image.
  if (CDBEC_EventList *list = dynamic_cast<CDBEC_EventList *>(event)) {
    CDBE_Index at(0);
    for (CDBE_Param value = list->GetNextValue(at); value; value = list->GetNextValue(at)) {
      if (value.Type() != QC_File) continue;
      CDBE_File *file = value;
      // An engine file that already has an object also succeeds here, so the link below joins the
      // image to that existing object.
      AddFileObject(file, TRUE);
      LinkPeers(object, ObjectOfEngine(file));
    }
  }

  if (ISiteFrame *frame = MainFrame()) {
    frame->SetStatusImageName(image->GetName());
    // The flag only selects the recent list; the status line shows the image name in both cases.
    if (symbols_only)
      frame->AddToRecentSymbols(image->GetName());
    else
      frame->AddToRecentImages(image->GetName());
  }
  return SITEMAN_Ok;
}

int CSiteMan::ReloadedImage(CDBE_Image *image, CDBEC_Event * /*event*/) {
  CImage *object = ImageObjectOf(image);
  if (!object) return SITEMAN_NotMade;
  // The object made at load time is kept and only its index is rebuilt. This comes before the
  // action points are purged and the units notified, so neither works with the old index.
  object->BuildAddressIndex();
  if (IActionPointList *points = ActionPoints()) points->PurgeInvalid();
  int position = 0;
  while (CTargetObj *contained = object->GetNextContainedOfKind(TARGETOBJ_Unit, position)) {
    CUnit *unit = static_cast<CUnit *>(contained);
    // Both flags are cleared before the notification, so a view that asks the unit during it sees
    // the new state.
    unit->SetRunning(false);
    unit->SetReloading(false);
    Notify(unit, SITE_ImageReloaded, 0L, 0, 0);
    int slot = 0;
    ITextView *view = nullptr;
    while (GetNextAttachedView(unit, slot, view) == SITEMAN_Ok) view->OnImageReloaded();
  }
  // The position is reset because the second walk goes over the linked objects, not the contained
  // ones.
  position = 0;
  while (CTargetObj *linked = object->GetNextLinkedOfKind(TARGETOBJ_File, position)) {
    CTEV3File *file = static_cast<CTEV3File *>(linked);
    if (file->IsReinterleavePending()) file->RedoInterleave(object);
    file->AddEngineReference();
  }
  if (ISiteFrame *frame = MainFrame()) frame->AddToRecentImages(image->GetName());
  return SITEMAN_Ok;
}

// ------------------------------------------------------------------ reports to the Control view

void CSiteMan::FillObjectRecord(tagVIEW_OBJECT_RECORD &record, CTargetObj *object, CTargetObj *related) const {
  // Zeroing first gives each field the caller does not fill a defined value: without a related
  // object, related and related_kind stay 0.
  std::memset(&record, 0, sizeof record);
  record.size = sizeof record;
  if (object) {
    record.object = object->GetEngineObject();
    record.kind = object->GetType();
  }
  if (related) {
    record.related = related->GetEngineObject();
    record.related_kind = related->GetType();
  }
}

int CSiteMan::SendToControl(int code, tagVIEW_OBJECT_RECORD &record) {
  // Without a Control view the report is dropped and counts as success. The record is a local of
  // the calling report method, so its address is valid only during the request.
  IViewBar *bar = SystemBar(SYSVIEW_Control);
  if (!bar) return SITEMAN_Ok;
  return NotifySite(bar, code, &record, 0, 1);
}

namespace {
void CopyName(tagVIEW_OBJECT_RECORD &record, CTargetObj *object) {
  // The local copy keeps the text alive while it is copied into the record's fixed-size name
  // field.
  CString name = object->GetName();
  SiteCopyName(record.name, sizeof record.name, name);
}
uint32_t RelationFlags(CTargetObj *object) {
  // The bits add up: 0x10 for children, 0x08 for contained objects, 0x18 for both.
  return (object->HasChildren() ? 0x10u : 0u) | (object->HasContained() ? 0x08u : 0u);
}
}  // namespace

int CSiteMan::ReportObjectRelation(int code, CTargetObj *object, CTargetObj *related, long value) {
  if (!object) return SITEMAN_BadId;
  tagVIEW_OBJECT_RECORD record;
  FillObjectRecord(record, object, related);
  record.value = static_cast<int32_t>(value);
  // The flags describe the object, not the related one, and are read at this moment, so links have
  // to be in place before the call.
  record.flags = RelationFlags(object);
  CopyName(record, object);
  return SendToControl(code, record);
}

int CSiteMan::ReportObjectAdded(CTargetObj *object, CTargetObj *related, long value) {
  return ReportObjectRelation(SITE_Add, object, related, value);
}

int CSiteMan::ReportObjectLinked(CTargetObj *object, CTargetObj *related, long value) {
  return ReportObjectRelation(SITE_ObjectLinked, object, related, value);
}

int CSiteMan::ReportObjectState(CTargetObj *object, CTargetObj *related, unsigned long bits, unsigned long mask,
                                long extra) {
  if (!object) return SITEMAN_BadId;
  tagVIEW_OBJECT_RECORD record;
  FillObjectRecord(record, object, related);
  // The extra value goes out only with a related object; without one it is replaced by 0. The mask
  // travels with the state bits, and the relation flags stay 0.
  record.value = related ? static_cast<int32_t>(extra) : 0;
  record.state = static_cast<uint32_t>(bits);
  record.state_mask = static_cast<uint32_t>(mask);
  CopyName(record, object);
  return SendToControl(SITE_Update, record);
}

int CSiteMan::ReportObjectRemoved(CTargetObj *object) {
  if (!object) return SITEMAN_BadId;
  tagVIEW_OBJECT_RECORD record;
  // The object's kind and engine object are read here, so the report must be made while the object
  // still exists. The name field stays empty.
  FillObjectRecord(record, object, nullptr);
  return SendToControl(SITE_ObjectRemoved, record);
}
