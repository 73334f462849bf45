// CSiteMan: construction with its host, the site tables' descriptors (made
// by InitSiteTables, deleted when the sites are cleared), Reset and
// destruction.
#include "banks.h"
#include "image.h"
#include "site_host.h"
#include "site_man.h"
#include "site_tables.h"
#include "statistic_store.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "view_bar_site.h"
#include "view_control_requests.h"
#include "view_host.h"

// Carries the site manager from empty tables to usable ones and back. The host has to be set
// before InitSiteTables, which takes the router from it and makes the descriptors that bars are
// opened through. ClearSites discards the objects and ends in DeleteDescriptors; the destructor
// and Reset both go through it, and Reset then builds the tables afresh.
CSiteMan::CSiteMan() { ResetTable(); }

void CSiteMan::SetHost(ISiteManHost *host) {
  m_pApp = host;
  // A statistics table that is already there is kept when another host is set.
  if (!m_pStatistics && host) m_pStatistics = host->NewStatisticTable();
}

CSiteMan::~CSiteMan() {
  ClearSites();
  delete m_pStatistics;
  m_pStatistics = nullptr;
  m_objects.clear();
  m_viewsWithoutUnit.RemoveAll();
}

void CSiteMan::InitSiteTables() {
  for (int index = 0; index < SYSVIEW_Count; ++index) {
    // A filled slot is kept, so a repeated call makes just the missing descriptors and leaves open
    // bars alone.
    if (m_pSystem[index]) continue;
    const SiteKindEntry &entry = kSystemViewTable[index];
    m_pSystem[index] = new CSiteDescriptor(0, entry.kind, entry.bar_style, entry.multi_instance, entry.docking_style,
                                           entry.title_id, entry.clsid_id);
  }
  for (int kind = 1; kind <= PROCVIEW_Count; ++kind) {
    if (m_pTemplates[kind]) continue;
    // Templates are stored by kind but read by row: kind 1 comes from row 0, kind 11 from row 10.
    const SiteKindEntry &entry = kProcessorViewTable[kind - 1];
    m_pTemplates[kind] = new CSiteDescriptor(1, entry.kind, entry.bar_style, entry.multi_instance,
                                             entry.docking_style, entry.title_id, entry.clsid_id);
  }
  m_pRouter = m_pApp ? m_pApp->GetRouter() : nullptr;
}

CSiteDescriptor *CSiteMan::SystemDescriptor(int index) const {
  return index >= 0 && index < SYSVIEW_Count ? m_pSystem[index] : nullptr;
}

CSiteDescriptor *CSiteMan::ProcessorTemplate(int index) const {
  return index >= 1 && index <= PROCVIEW_Count ? m_pTemplates[index] : nullptr;
}

void CSiteMan::DeleteDescriptors() {
  for (int index = 0; index < SYSVIEW_Count; ++index) {
    if (!m_pSystem[index]) continue;
    // The command-line view's automation object goes before its bar.
    if (index == SYSVIEW_CommandLine && m_pApp) m_pApp->SetActiveObject(nullptr);
    // The descriptor's destructor closes the bars still on its list.
    delete m_pSystem[index];
    m_pSystem[index] = nullptr;
  }
  for (int kind = 1; kind <= PROCVIEW_Count; ++kind) {
    delete m_pTemplates[kind];
    m_pTemplates[kind] = nullptr;
  }
}

void CSiteMan::ClearSites() {
  // This has to come first, while the command-line bar still exists; DeleteDescriptors below
  // destroys it.
  NotifySite(SystemBar(SYSVIEW_CommandLine), VIEW_Closing, 0L, 0, 1);
  // Each object empties its own slot as it goes; a slot it leaves is
  // emptied here.
  for (size_t slot = 1; slot < m_objects.size(); ++slot) {
    CTEV3Object *object = m_objects[slot];
    if (!object) continue;
    object->Discard();
    // Discard may have changed the table, so the slot is checked against the present size before
    // it is written.
    if (slot < m_objects.size()) m_objects[slot] = nullptr;
  }
  // This also empties slot 0, which the loop passes over.
  std::fill(m_objects.begin(), m_objects.end(), nullptr);
  m_pCurrentUnit = nullptr;
  m_pCurrentImage = nullptr;
  m_pCurrentProcessor = nullptr;
  DeleteDescriptors();
}

void CSiteMan::Reset() {
  if (IViewBar *bar = SystemBar(SYSVIEW_CommandLine))
    if (IViewHost *host = ViewHost()) host->ShowViewBar(bar, FALSE);
  ClearSites();
  ResetTable();
  InitSiteTables();
}
