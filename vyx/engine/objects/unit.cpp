// The unit objects: construction from an engine thread with the eleven
// processor-view descriptors, the sites (bars and attached text views),
// the marks, the step modes, the name and the dump, and destruction.
#include "unit.h"

#include "action_points.h"
#include "automation_objects.h"
#include "dump_log.h"
#include "image.h"
#include "object_automation.h"
#include "object_host.h"
#include "processor.h"
#include "site_descriptor.h"
#include "status_words.h"
#include "target_objects.h"
#include "text_view_site.h"

// Ties an engine thread to what the debugger keeps for it: descriptor copies, a slot list of text
// views, marks and a step mode. The constructor points the thread's user word at the object and
// OnDispose takes that link back, so the two must change together. Views enter through AddView,
// are walked through GetNextSite and leave through RemoveSite, all by slot number.
// OverrideStepMode and RestoreStepMode work as a pair around a step, sharing the kept mode and its
// flag.
IMPLEMENT_DYNCREATE(CUnit, CTargetObj)

CUnit::CUnit() : CUnit(nullptr) {}

CUnit::CUnit(CDBE_Thread *thread)
    : CTargetObj(nullptr, static_cast<CDBE_External *>(thread), TARGETOBJ_Unit),
      m_pEngineThread(thread),
      m_pDescriptors{},
      m_views(kInitialViewSlots, nullptr),
      m_nNextViewSlot(1),
      m_pMainView(nullptr),
      m_pSelectedStackPosition(nullptr),
      m_pPreviousStopView(nullptr),
      m_bShowingDisassembly(false),
      m_nWeakSource(1),
      m_bRunning(false),
      m_bReloading(false),
      m_nStackRefresh(1),
      m_bStateChanged(false),
      m_bFlashDownload(false),
      m_nStepMode(thread ? static_cast<int>(thread->GetStepMode()) : 0),
      m_nKeptStepMode(0),
      m_bStepModeKept(false),
      m_pContext(nullptr),
      m_pEvent(new CEvent(FALSE, FALSE)) {
  EnableAutomation();
  // Each unit gets its own copies, so OnDispose can delete them without touching the templates.
  // Without a site manager, or for a kind without a template, the entry stays null and
  // GetDescriptor answers null.
  if (IObjectSite *site_man = objects_auto::SiteMan()) {
    for (int kind = 1; kind <= kDescriptors; kind++)
      if (const CSiteDescriptor *model = site_man->ProcessorTemplate(kind))
        m_pDescriptors[kind] = new CSiteDescriptor(*model);
  }
  if (thread) thread->SetGUIHandle(this);
  // The unit's automation context object over its thread (none when the
  // automation objects are not installed).
  if (IAutomationObjects *objects = GetAutomationObjects()) m_pContext = objects->NewContext(thread);
  ResetMarks();
}

CUnit::~CUnit() { Dispose(); }

void CUnit::OnDispose() {
  for (CSiteDescriptor *&descriptor : m_pDescriptors) {
    delete descriptor;
    descriptor = nullptr;
  }
  for (ITextView *&view : m_views) {
    // Only a view that still names this unit is detached; one attached to another unit since then
    // keeps its unit. The views themselves are not deleted here.
    if (view && view->GetUnit() == this) view->SetUnit(nullptr);
    view = nullptr;
  }
  m_pMainView = nullptr;
  m_pPreviousStopView = nullptr;
  ITargetObjectHost *host = GetTargetObjectHost();
  if (IActionPointList *points = host ? host->GetActionPtList() : nullptr) points->RemoveAllOfUnit(this);
  // The user word is cleared only while it still points here, so an object that has taken the
  // thread over keeps its link.
  if (m_pEngineThread && m_pEngineThread->GetGUIHandle() == this) m_pEngineThread->SetGUIHandle(nullptr);
  m_pEngineThread = nullptr;
  // A client may still hold the context: the unit gives up its reference.
  if (m_pContext) m_pContext->ExternalRelease();
  m_pContext = nullptr;
  delete m_pEvent;
  m_pEvent = nullptr;
  CTargetObj::OnDispose();
}

CString CUnit::GetName() const {
  CTargetObj *processor = GetContainer(TARGETOBJ_Processor);
  if (!processor && m_pEngineThread) processor = ProcessorObjectOf(m_pEngineThread->GetParent());
  return processor ? processor->GetName() : CTEV3Object::GetName();
}

// ------------------------------------------------------------------ sites

CSiteDescriptor *CUnit::GetDescriptor(int kind) const {
  return kind >= 1 && kind <= kDescriptors ? m_pDescriptors[kind] : nullptr;
}

// The position is the last slot visited, so a walk starts at 0, the unused slot. With views in
// slots 1 and 3 the calls answer 1, then 3, then the end, where the position stays 3 and the site
// is null.
int CUnit::GetNextSite(int type, int &position, void *&site) {
  site = nullptr;
  int size;
  if (type == kSiteBars)
    size = kDescriptors + 1;
  else if (type == kSiteViews)
    size = static_cast<int>(m_views.size());
  else
    return SITEMAN_EndOfWalk;
  if (position < 0 || position >= size) {
    // A caller walked past the end: written down for diagnosis, answered as
    // the end of the walk.
    if (CDumpLog *log = GetTargetObjectDumpLog())
      log->Printf("\nCUnit::GetNextSite: position %d beyond the end (%d) of site type %d", position, size, type);
    return SITEMAN_EndOfWalk;
  }
  for (int slot = position + 1; slot < size; slot++) {
    void *found = nullptr;
    if (type == kSiteBars)
      found = m_pDescriptors[slot] ? m_pDescriptors[slot]->GetFirstBar() : nullptr;
    else
      found = m_views[slot];
    if (found) {
      position = slot;
      site = found;
      return SITEMAN_Ok;
    }
  }
  return SITEMAN_EndOfWalk;
}

// The slot counter only goes up, so an emptied slot is not given out again. The first 31 views fit
// the initial 32 slots; the view for slot 32 grows the list to 42.
int CUnit::AddView(ITextView *view) {
  int slot = m_nNextViewSlot++;
  if (slot >= static_cast<int>(m_views.size())) m_views.resize(static_cast<size_t>(slot) + 10, nullptr);
  m_views[slot] = view;
  return slot;
}

int CUnit::RemoveSite(int type, int slot) {
  if (type != kSiteViews || slot < 1 || slot >= static_cast<int>(m_views.size()) || !m_views[slot])
    return SITEMAN_EmptySlot;
  m_views[slot] = nullptr;
  return SITEMAN_Ok;
}

CImage *CUnit::FindImageObject(CDBE_Index &index) const {
  CDBE_Processor *processor = m_pEngineThread ? m_pEngineThread->GetParent() : nullptr;
  if (!processor) return nullptr;
  CDBE_Image *image = processor->GetNextImage(index);
  return image ? ImageObjectOf(image) : nullptr;
}

// ------------------------------------------------------------------ marks and step modes

void CUnit::ResetMarks() {
  // The step modes, the flash-download mark, the selected stack position and the main view are not
  // part of the reset.
  m_bShowingDisassembly = false;
  m_nWeakSource = 1;
  m_pPreviousStopView = nullptr;
  m_bRunning = false;
  m_bReloading = false;
  m_nStackRefresh = 1;
  m_bStateChanged = false;
}

void CUnit::SetStepMode(int mode) {
  m_nStepMode = mode;
  if (m_pEngineThread) m_pEngineThread->SetStepMode(static_cast<tagDBE_STEP_MODE>(mode));
}

// The unit's own copy, m_nStepMode, is not changed here. With the thread at 2, overrides to 0 and
// then to 1 keep 2, and the restore brings 2 back.
void CUnit::OverrideStepMode(int mode) {
  if (!m_pEngineThread) return;
  // A second override before the stop keeps the unit's own mode kept.
  if (!m_bStepModeKept) m_nKeptStepMode = static_cast<int>(m_pEngineThread->GetStepMode());
  m_bStepModeKept = true;
  m_pEngineThread->SetStepMode(static_cast<tagDBE_STEP_MODE>(mode));
}

void CUnit::RestoreStepMode() {
  if (!m_bStepModeKept) return;
  m_bStepModeKept = false;
  if (m_pEngineThread) m_pEngineThread->SetStepMode(static_cast<tagDBE_STEP_MODE>(m_nKeptStepMode));
  // The unit's copy follows the kept mode even when the thread is already gone.
  m_nStepMode = m_nKeptStepMode;
}

void CUnit::Dump() {
  CTargetObj::Dump();
  CDumpLog *log = GetTargetObjectDumpLog();
  if (!log) return;
  log->WriteText("\n     Unit specific");
  log->WriteText("\n         Monitors: ");
  log->WriteText("\n         Views: ");
}
