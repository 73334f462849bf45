// CSiteMan: the object table (ids from 1, never reused while the site
// manager lives), the walks by kind, the by-id operations, the creation of
// the target objects from the engine's objects, their links and the object
// reports to the Control view.
#include <cstring>
#include <new>

#include "engine/actionpoints/action_point_list.h"
#include "engine/objects/banks.h"
#include "engine/objects/image.h"
#include "engine/objects/target_objects.h"
#include "engine/objects/tev3_file.h"
#include "shell/frame/main_frame.h"
#include "shell/app/tev3_app.h"
#include "shell/frame/view_bar.h"
#include "shell/views/tev3_doc.h"
#include "shell/views/tev3_view.h"
#include "site_man.h"
#include "site_requests.h"

namespace {

// The table's first size and its growth step.
constexpr size_t kTableSize = 32;
constexpr size_t kTableGrowth = 10;

CTargetObj *ObjectOfEngine(CDBE_External *engine) {
  return engine ? static_cast<CTargetObj *>(engine->GetGUIHandle()) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ the table

void CSiteMan::ResetTable() {
  m_objects.assign(kTableSize, nullptr);
  m_nNextId = 1;
}

int CSiteMan::RegisterObject(CTEV3Object *object) {
  if (!object) return 0;
  size_t id = static_cast<size_t>(m_nNextId);
  if (id >= m_objects.size()) {
    size_t size = m_objects.size();
    while (size <= id) size += kTableGrowth;
    m_objects.resize(size, nullptr);
  }
  m_objects[id] = object;
  object->SetId(m_nNextId);
  return m_nNextId++;
}

int CSiteMan::UnregisterObject(int id) {
  if (!IsValidId(id)) return kSiteBadId;
  m_objects[static_cast<size_t>(id)] = nullptr;
  return kSiteOk;
}

BOOL CSiteMan::IsValidId(int id) const {
  return id > 0 && static_cast<size_t>(id) < m_objects.size() && m_objects[static_cast<size_t>(id)] != nullptr;
}

BOOL CSiteMan::HasKind(int id, int kind) const { return IsValidId(id) && GetObjectById(id)->GetType() == kind; }

CTEV3Object *CSiteMan::GetObjectById(int id) const {
  return id > 0 && static_cast<size_t>(id) < m_objects.size() ? m_objects[static_cast<size_t>(id)] : nullptr;
}

int CSiteMan::GetNextOfKind(int kind, int &position) const {
  for (size_t slot = static_cast<size_t>(position < 0 ? 0 : position) + 1; slot < m_objects.size(); ++slot) {
    CTEV3Object *object = m_objects[slot];
    if (object && (kind == 0 || object->GetType() == kind)) {
      position = static_cast<int>(slot);
      return kSiteOk;
    }
  }
  position = 0;
  return kSiteEndOfWalk;
}

int CSiteMan::GetNextProcessor(int &position, CProcessor *&processor) const {
  int status = GetNextOfKind(kKindProcessor, position);
  processor = status == kSiteOk ? static_cast<CProcessor *>(GetObjectById(position)) : nullptr;
  return status;
}

int CSiteMan::GetNextImage(int &position, CImage *&image) const {
  int status = GetNextOfKind(kKindImage, position);
  image = status == kSiteOk ? static_cast<CImage *>(GetObjectById(position)) : nullptr;
  return status;
}

int CSiteMan::GetNextUnit(int &position, CUnit *&unit) const {
  int status = GetNextOfKind(kKindUnit, position);
  unit = status == kSiteOk ? static_cast<CUnit *>(GetObjectById(position)) : nullptr;
  return status;
}

CProcessor *CSiteMan::GetOnlyFlaggedProcessor() const {
  CProcessor *found = nullptr;
  int position = 0;
  CProcessor *processor = nullptr;
  while (GetNextProcessor(position, processor) == kSiteOk) {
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
  while (GetNextProcessor(position, processor) == kSiteOk)
    if (processor->GetName() == name) return processor;
  return nullptr;
}

// ------------------------------------------------------------------ by id

int CSiteMan::SetObjectFlags(int id, unsigned long mask, unsigned long value) {
  if (!IsValidId(id)) return kSiteBadId;
  GetObjectById(id)->SetFlags(mask, value);
  return kSiteOk;
}

int CSiteMan::GetObjectFlags(int id, unsigned long &flags) const {
  flags = 0;
  if (!IsValidId(id)) return kSiteBadId;
  flags = GetObjectById(id)->GetFlags();
  return kSiteOk;
}

int CSiteMan::DumpObject(int id) const {
  if (!IsValidId(id)) return 0;
  GetObjectById(id)->Dump();
  return 1;
}

int CSiteMan::GetProcessorType(int id, unsigned long &type) const {
  type = 0;
  if (!HasKind(id, kKindProcessor)) return kSiteBadId;
  CDBE_Processor *engine = static_cast<CProcessor *>(GetObjectById(id))->GetEngineProcessor();
  type = engine ? engine->GetProcType() : 0;
  return kSiteOk;
}

int CSiteMan::LinkParentChildById(int parent_id, int child_id) {
  if (!IsValidId(parent_id)) return kSiteBadParentId;
  if (!IsValidId(child_id)) return kSiteBadChildId;
  CTargetObj *parent = static_cast<CTargetObj *>(GetObjectById(parent_id));
  CTargetObj *child = static_cast<CTargetObj *>(GetObjectById(child_id));
  child->SetParent(parent);
  parent->AddChild(child);
  ReportObjectLinked(child, parent, 0);
  return kSiteOk;
}

int CSiteMan::LinkContainedById(int container_id, int id) {
  if (!IsValidId(container_id)) return kSiteBadContainerId;
  if (!IsValidId(id)) return kSiteBadContainedId;
  CTargetObj *container = static_cast<CTargetObj *>(GetObjectById(container_id));
  CTargetObj *object = static_cast<CTargetObj *>(GetObjectById(id));
  object->SetContainer(container->GetType(), container);
  container->AddContained(object);
  ReportObjectLinked(object, container, 2);
  return kSiteOk;
}

int CSiteMan::LinkPeersById(int id_a, int id_b) {
  if (!IsValidId(id_a) || !IsValidId(id_b)) return kSiteBadId;
  CTargetObj *a = static_cast<CTargetObj *>(GetObjectById(id_a));
  CTargetObj *b = static_cast<CTargetObj *>(GetObjectById(id_b));
  a->AddLinked(b);
  b->AddLinked(a);
  ReportObjectLinked(a, b, 0);
  ReportObjectLinked(b, a, 4);
  return kSiteOk;
}

// ------------------------------------------------------------------ links

int CSiteMan::LinkParentChild(CTargetObj *parent, CTargetObj *child) {
  if (!parent || !child) return kSiteBadId;
  child->SetParent(parent);
  parent->AddChild(child);
  ReportObjectLinked(child, parent, 1);
  return kSiteOk;
}

int CSiteMan::LinkContained(CTargetObj *container, CTargetObj *object) {
  if (!container || !object) return kSiteBadId;
  object->SetContainer(container->GetType(), container);
  container->AddContained(object);
  ReportObjectLinked(object, container, 2);
  ReportObjectLinked(container, object, 8);
  return kSiteOk;
}

int CSiteMan::LinkPeers(CTargetObj *a, CTargetObj *b) {
  if (!a || !b) return kSiteBadId;
  a->AddLinked(b);
  b->AddLinked(a);
  ReportObjectLinked(a, b, 4);
  ReportObjectLinked(b, a, 4);
  return kSiteOk;
}

// ------------------------------------------------------------------ creation

int CSiteMan::AddProcessorObject(CDBE_Processor *processor) {
  if (!processor) return kSiteNotMade;
  CProcessor *object = new (std::nothrow) CProcessor(processor);
  if (!object) return kSiteNotMade;
  RegisterObject(object);
  int status = kSiteOk;
  if (CDBE_Processor *parent = processor->GetParent()) {
    status = LinkParentChild(ObjectOfEngine(parent), object);
  } else if (CDBE_Thread *thread = processor->GetDefaultThread()) {
    ReportObjectAdded(object, nullptr, 0);
    AddUnitObject(thread);
    LinkContained(object, UnitOf(thread));
  }
  if ((status & 3) == 0) ImportProcessorFormats(processor);
  return status;
}

int CSiteMan::AddUnitObject(CDBE_Thread *thread) {
  if (!thread) return kSiteNotMade;
  CUnit *unit = new (std::nothrow) CUnit(thread);
  if (!unit) return kSiteNotMade;
  unit->SetStepMode(2);
  RegisterObject(unit);
  CTargetObj *owner = ObjectOfEngine(thread->GetParent());
  if (owner) {
    LinkParentChild(owner, unit);
    ReportObjectAdded(unit, owner, 1);
  } else {
    ReportObjectAdded(unit, nullptr, 1);
  }
  return kSiteOk;
}

int CSiteMan::AddImageObject(CDBE_Image *image) {
  if (!image) return kSiteNotMade;
  CImage *object = new (std::nothrow) CImage(image);
  if (!object) return kSiteNotMade;
  RegisterObject(object);
  image->SortFunctions();
  object->BuildAddressIndex();
  ReportObjectAdded(object, nullptr, 0);
  SetCurrentImage(object);
  return kSiteOk;
}

int CSiteMan::AddFileObject(CDBE_File *file, BOOL notify) {
  if (!file) return kSiteNotMade;
  CTEV3File *object = new (std::nothrow) CTEV3File(file);
  if (!object) return kSiteNotMade;
  RegisterObject(object);
  if (notify) ReportObjectAdded(object, nullptr, 0);
  return kSiteOk;
}

// Banks and registers are made on demand for automation and registered
// without a report.
template <class Object, class Engine>
static int MakeUnreportedObject(CSiteMan &site_man, Engine *engine) {
  if (!engine) return CSiteMan::kSiteNotMade;
  Object *object = new (std::nothrow) Object(engine);
  if (!object) return CSiteMan::kSiteNotMade;
  site_man.RegisterObject(object);
  return CSiteMan::kSiteOk;
}

int CSiteMan::AddMemBankObject(CDBE_MemBank *bank) { return MakeUnreportedObject<CMemBank>(*this, bank); }

int CSiteMan::AddRegBankObject(CDBE_RegBank *bank) { return MakeUnreportedObject<CRegBank>(*this, bank); }

int CSiteMan::AddRegisterObject(CDBE_Reg *reg) { return MakeUnreportedObject<CRegister>(*this, reg); }

// ------------------------------------------------------------------ images loaded

int CSiteMan::LoadedImage(CDBE_Image *image, CDBEC_Event *event, BOOL symbols_only) {
  if (!image) return kSiteNotMade;
  int status = AddImageObject(image);
  if (status != kSiteOk) return status;
  CImage *object = ImageObjectOf(image);
  CDBE_Processor *engine_processor = image->GetProcessor();
  CProcessor *processor = ProcessorObjectOf(engine_processor);
  if (processor) processor->SetDisassemblyMode(0x8000);

  CDBE_Index index(0);
  while (CDBE_Thread *thread = image->GetNextThread(index)) {
    // A thread that has a unit already (the processor's own) keeps it.
    if (!UnitOf(thread) && (!engine_processor || thread != engine_processor->GetDefaultThread())) {
      AddUnitObject(thread);
      LinkContained(processor, UnitOf(thread));
    }
    CUnit *unit = UnitOf(thread);
    LinkContained(object, unit);
    LinkContained(object, processor);
    if (unit)
      if (CTEV3View *view = unit->GetMainView())
        if (CTEV3Doc *doc = view->GetTEV3Document()) doc->SetImage(object);
    SelectUnit(m_pCurrentUnit);
    Notify(m_pCurrentUnit, 5, m_pCurrentUnit, 0, 0);
  }

  // The event's list names the image and the source files of the image.
  if (CDBEC_EventList *list = dynamic_cast<CDBEC_EventList *>(event)) {
    CDBE_Index at(0);
    for (CDBE_Param value = list->GetNextValue(at); value; value = list->GetNextValue(at)) {
      if (value.Type() != QC_File) continue;
      CDBE_File *file = value;
      AddFileObject(file, TRUE);
      LinkPeers(object, ObjectOfEngine(file));
    }
  }

  if (CMainFrame *frame = MainFrame()) {
    frame->SetStatusImageName(image->GetName());
    if (symbols_only)
      frame->AddToRecentSymbols(image->GetName());
    else
      frame->AddToRecentImages(image->GetName());
  }
  return kSiteOk;
}

int CSiteMan::ReloadedImage(CDBE_Image *image, CDBEC_Event * /*event*/) {
  CImage *object = ImageObjectOf(image);
  if (!object) return kSiteNotMade;
  object->BuildAddressIndex();
  if (CActionPtList *points = m_pApp ? m_pApp->GetActionPtList() : nullptr) points->PurgeInvalid();
  int position = 0;
  while (CTargetObj *contained = object->GetNextContainedOfKind(kKindUnit, position)) {
    CUnit *unit = static_cast<CUnit *>(contained);
    unit->SetRunning(false);
    unit->SetReloading(false);
    Notify(unit, 9, 0L, 0, 0);
    int slot = 0;
    CTEV3View *view = nullptr;
    while (GetNextAttachedView(unit, slot, view) == kSiteOk) view->OnImageReloaded();
  }
  position = 0;
  while (CTargetObj *linked = object->GetNextLinkedOfKind(kKindFile, position)) {
    CTEV3File *file = static_cast<CTEV3File *>(linked);
    if (file->IsReinterleavePending()) file->RedoInterleave(object);
    file->AddEngineReference();
  }
  if (CMainFrame *frame = MainFrame()) frame->AddToRecentImages(image->GetName());
  return kSiteOk;
}

// ------------------------------------------------------------------ reports to the Control view

void CSiteMan::FillObjectRecord(SiteObjectRecord &record, CTargetObj *object, CTargetObj *related) const {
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

int CSiteMan::SendToControl(int code, SiteObjectRecord &record) {
  CViewBar *bar = SystemBar(kViewControl);
  if (!bar) return kSiteOk;
  return NotifySite(bar, code, &record, 0, 1);
}

namespace {
void CopyName(SiteObjectRecord &record, CTargetObj *object) {
  CString name = object->GetName();
  SiteCopyName(record.name, sizeof record.name, name);
}
uint32_t RelationFlags(CTargetObj *object) {
  return (object->HasChildren() ? 0x10u : 0u) | (object->HasContained() ? 0x08u : 0u);
}
}  // namespace

int CSiteMan::ReportObjectRelation(int code, CTargetObj *object, CTargetObj *related, long value) {
  if (!object) return kSiteBadId;
  SiteObjectRecord record;
  FillObjectRecord(record, object, related);
  record.value = static_cast<int32_t>(value);
  record.flags = RelationFlags(object);
  CopyName(record, object);
  return SendToControl(code, record);
}

int CSiteMan::ReportObjectAdded(CTargetObj *object, CTargetObj *related, long value) {
  return ReportObjectRelation(17, object, related, value);
}

int CSiteMan::ReportObjectLinked(CTargetObj *object, CTargetObj *related, long value) {
  return ReportObjectRelation(21, object, related, value);
}

int CSiteMan::ReportObjectState(CTargetObj *object, CTargetObj *related, unsigned long bits, unsigned long mask,
                                long extra) {
  if (!object) return kSiteBadId;
  SiteObjectRecord record;
  FillObjectRecord(record, object, related);
  record.value = related ? static_cast<int32_t>(extra) : 0;
  record.state = static_cast<uint32_t>(bits);
  record.state_mask = static_cast<uint32_t>(mask);
  CopyName(record, object);
  return SendToControl(22, record);
}

int CSiteMan::ReportObjectRemoved(CTargetObj *object) {
  if (!object) return kSiteBadId;
  SiteObjectRecord record;
  FillObjectRecord(record, object, nullptr);
  return SendToControl(19, record);
}
