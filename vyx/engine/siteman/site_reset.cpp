// CSiteMan: construction, the site tables' descriptors (made by
// InitSiteTables, deleted when the sites are cleared), Reset and
// destruction.
#include "engine/automation/statistic_table.h"
#include "engine/objects/banks.h"
#include "engine/objects/image.h"
#include "engine/objects/target_objects.h"
#include "engine/objects/tev3_file.h"
#include "shell/app/tev3_app.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/view_bar.h"
#include "site_man.h"
#include "site_tables.h"

CSiteMan::CSiteMan() : m_pStatistics(new CStatisticTable) { ResetTable(); }

CSiteMan::~CSiteMan() {
  ClearSites();
  delete m_pStatistics;
  m_pStatistics = nullptr;
  m_objects.clear();
  m_viewsWithoutUnit.RemoveAll();
}

void CSiteMan::InitSiteTables() {
  for (int index = 0; index < kSystemViews; ++index) {
    if (m_pSystem[index]) continue;
    const SiteKindEntry &entry = kSystemViewTable[index];
    m_pSystem[index] = new CSiteDescriptor(0, entry.kind, entry.bar_style, entry.multi_instance, entry.docking_style,
                                           entry.title_id, entry.clsid_id);
  }
  for (int kind = 1; kind <= kProcessorViews; ++kind) {
    if (m_pTemplates[kind]) continue;
    const SiteKindEntry &entry = kProcessorViewTable[kind - 1];
    m_pTemplates[kind] = new CSiteDescriptor(1, entry.kind, entry.bar_style, entry.multi_instance,
                                             entry.docking_style, entry.title_id, entry.clsid_id);
  }
  m_pApp = GetTEV3App();
  m_pRouter = m_pApp ? m_pApp->GetRouter() : nullptr;
}

CSiteDescriptor *CSiteMan::SystemDescriptor(int index) const {
  return index >= 0 && index < kSystemViews ? m_pSystem[index] : nullptr;
}

CSiteDescriptor *CSiteMan::ProcessorTemplate(int index) const {
  return index >= 1 && index <= kProcessorViews ? m_pTemplates[index] : nullptr;
}

void CSiteMan::DeleteDescriptors() {
  for (int index = 0; index < kSystemViews; ++index) {
    if (!m_pSystem[index]) continue;
    // The command-line view's automation object goes before its bar.
    if (index == kViewCommandLine && m_pApp) m_pApp->SetActiveObject(nullptr);
    delete m_pSystem[index];
    m_pSystem[index] = nullptr;
  }
  for (int kind = 1; kind <= kProcessorViews; ++kind) {
    delete m_pTemplates[kind];
    m_pTemplates[kind] = nullptr;
  }
}

void CSiteMan::ClearSites() {
  NotifySite(SystemBar(kViewCommandLine), 1, 0L, 0, 1);
  // Each object empties its own slot as it goes; a slot it leaves is
  // emptied here.
  for (size_t slot = 1; slot < m_objects.size(); ++slot) {
    CTEV3Object *object = m_objects[slot];
    if (!object) continue;
    delete object;
    if (slot < m_objects.size()) m_objects[slot] = nullptr;
  }
  std::fill(m_objects.begin(), m_objects.end(), nullptr);
  m_pCurrentUnit = nullptr;
  m_pCurrentImage = nullptr;
  m_pCurrentProcessor = nullptr;
  DeleteDescriptors();
}

void CSiteMan::Reset() {
  if (CViewBar *bar = SystemBar(kViewCommandLine))
    if (CFrameWnd *frame = dynamic_cast<CFrameWnd *>(AfxGetMainWnd()))
      if (bar->GetSafeHwnd()) frame->ShowControlBar(bar, FALSE, FALSE);
  ClearSites();
  ResetTable();
  InitSiteTables();
}
