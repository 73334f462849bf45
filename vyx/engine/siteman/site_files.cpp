// The site manager's image and file operations: loading an image or its
// debug symbols, reloading (in place or as a new load), unloading, loading
// memory from a file and saving it to one, the profiling commands, the
// import of a processor's format files, and the statistics requests of the
// router.  Router failures are reported once and answered.
#include <algorithm>

#include "action_points.h"
#include "banks.h"
#include "engine_requests.h"
#include "image.h"
#include "site_frame.h"
#include "site_host.h"
#include "site_man.h"
#include "statistic_store.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "tev3err.h"
#include "text_view_site.h"

namespace {

bool RouterFailed(unsigned long status) { return (status & 3) != 0; }

// Reports a failing router status and answers the status word to hand back:
// 4 for success.
int ReportedStatus(unsigned long status) {
  if (!RouterFailed(status)) return SITEMAN_Ok;
  CTEVError(status).ProcessErrorCode(nullptr);
  return static_cast<int>(status);
}

}  // namespace

// The file request of a load: path, processors and, when option bit 1 is
// set, the profiling words (call graph only where the caller allows it).
static void FillLoadRequest(CDBEC_FileRequest &request, CProcessor **processors, int count, unsigned long options,
                            unsigned long interval, bool call_graph_allowed) {
  for (int i = 0; i < count; ++i)
    if (processors && processors[i] && processors[i]->GetEngineProcessor())
      request.AddProcessor(processors[i]->GetEngineProcessor());
  if (options & CImage::kLoadProfiling) {
    request.SetWantProfiling(true);
    request.SetProfilingWithCallGraph(call_graph_allowed && (options & CImage::kLoadCallGraph) != 0);
    request.SetProfileInterval(interval);
  }
}

IActionPointList *CSiteMan::ActionPoints() const { return m_pApp ? m_pApp->GetActionPtList() : nullptr; }

int CSiteMan::LoadImage(const char *path, CProcessor **processors, int count, unsigned long options,
                        unsigned long interval, BOOL look_for_main, BOOL wait) {
  if (!m_pRouter) return SITEMAN_NotMade;
  CDBEC_FileRequest request(path ? path : "");
  FillLoadRequest(request, processors, count, options, interval, true);
  if (IActionPointList *points = ActionPoints()) points->SuspendAll();
  if (m_pStatistics) m_pStatistics->TrimToLive();
  unsigned long status = m_pRouter->LoadImage(&request, look_for_main, wait);
  // A load the engine refused loaded nothing and no image-loaded event will
  // resume the points: they are resumed here, so that the target and the
  // session keep them as the user left them.
  if (RouterFailed(status))
    if (IActionPointList *points = ActionPoints()) points->ResumeAll();
  return ReportedStatus(status);
}

int CSiteMan::LoadSymbols(const char *path, CProcessor **processors, int count, unsigned long options,
                          unsigned long interval) {
  if (!m_pRouter) return SITEMAN_NotMade;
  CDBEC_FileRequest request(path ? path : "");
  FillLoadRequest(request, processors, count, options, interval, false);
  return ReportedStatus(m_pRouter->LoadSymbols(&request));
}

int CSiteMan::LoadMemoryFromFile(const char *path, CDBE_Processor *processor, unsigned long address) {
  if (!m_pRouter) return SITEMAN_NotMade;
  CDBEC_FileRequest request(path ? path : "");
  if (processor) request.AddProcessor(processor);
  request.SetRange(address, 0);
  return ReportedStatus(m_pRouter->LoadMemory(&request));
}

int CSiteMan::SaveMemoryToFile(const char *path, CDBE_Processor *processor, unsigned long start,
                               unsigned long length) {
  if (!m_pRouter) return SITEMAN_NotMade;
  CDBEC_FileRequest request(path ? path : "");
  if (processor) request.AddProcessor(processor);
  request.SetRange(start, length);
  return ReportedStatus(m_pRouter->DumpMemory(&request));
}

// Every text view of every unit contained in the image.
template <class Visit>
static void ForImageViews(CSiteMan &site_man, CImage *image, Visit visit) {
  int position = 0;
  while (CTargetObj *object = image->GetNextContainedOfKind(TARGETOBJ_Unit, position)) {
    CUnit *unit = static_cast<CUnit *>(object);
    int slot = 0;
    ITextView *view = nullptr;
    while (site_man.GetNextAttachedView(unit, slot, view) == SITEMAN_Ok) visit(view);
  }
}

// Every source file linked to the image.
template <class Visit>
static void ForImageFiles(CImage *image, Visit visit) {
  int position = 0;
  while (CTargetObj *object = image->GetNextLinkedOfKind(TARGETOBJ_File, position))
    visit(static_cast<CTEV3File *>(object));
}

int CSiteMan::ReloadImage(CImage *image) {
  if (!image || image->GetType() != TARGETOBJ_Image) return SITEMAN_NotImage;
  if (!m_pRouter) return SITEMAN_NotMade;
  IActionPointList *points = ActionPoints();
  if (points) points->SuspendForImage(image);
  ForImageViews(*this, image, [&](ITextView *view) { view->SetReloadingImage(image); });
  ForImageFiles(image, [](CTEV3File *file) { file->DropInterleave(); });
  image->WriteLoadOptions();
  if (m_pStatistics) m_pStatistics->TrimToLive();
  CDBE_Image *engine = image->GetEngineImage();
  unsigned long status = m_pRouter->ReloadImage(engine);
  if (status == ROUTER_ReloadConfirmed) {
    if (points) points->ResumeForImage(image);
    // The image object goes with the unload: nothing of it is touched after.
    return ReloadAsNew(engine);
  }
  int result = SITEMAN_Ok;
  if (status == ROUTER_ReloadRefused) {
    if (points) points->ResumeForImage(image);
    ForImageFiles(image, [&](CTEV3File *file) { file->RedoInterleave(image); });
    ForImageViews(*this, image, [](ITextView *view) { view->ClearReloadingImage(); });
    result = static_cast<int>(ROUTER_ReloadRefused);
  } else {
    result = ReportedStatus(status);
  }
  image->SetProfiling(false);
  return result;
}

int CSiteMan::ReloadAsNew(CDBE_Image *engine) {
  CImage *image = ImageObjectOf(engine);
  if (!image) return ReportedStatus(SITEMAN_NotImage);
  if (ISiteFrame *frame = MainFrame()) frame->SaveImageSession(image);
  CString path = engine->GetName();
  CProcessor *processor = ProcessorObjectOf(engine->GetProcessor());
  unsigned long options = image->GetLoadOptions();
  unsigned long interval = image->GetProfilingInterval();
  int status = UnloadImage(image);
  if (status != SITEMAN_Ok) return ReportedStatus(static_cast<unsigned long>(status));
  // The image-loaded handler reads and clears the flag: the image's session
  // data comes back with the new load.
  m_pRouter->SetRestoreImageSession(TRUE);
  CProcessor *processors[1] = {processor};
  return LoadImage(path, processor ? processors : nullptr, processor ? 1 : 0, options, interval, FALSE, TRUE);
}

int CSiteMan::UnloadImage(CImage *image) {
  if (!image || image->GetType() != TARGETOBJ_Image) return SITEMAN_NotImage;
  CDBE_Image *engine = image->GetEngineImage();
  // The units of the image: the processor's own unit stays (its marks
  // reset), every other one goes.
  int position = 0;
  while (CTargetObj *object = image->GetNextContainedOfKind(TARGETOBJ_Unit, position)) {
    CUnit *unit = static_cast<CUnit *>(object);
    Notify(unit, SITE_ImageRemoved, engine, 0, 0);
    CProcessor *processor = static_cast<CProcessor *>(unit->GetContainer(TARGETOBJ_Processor));
    CDBE_Processor *engine_processor = processor ? processor->GetEngineProcessor() : nullptr;
    CUnit *own = engine_processor ? UnitOf(engine_processor->GetDefaultThread()) : nullptr;
    if (own == unit) {
      unit->ResetMarks();
      continue;
    }
    if (m_pCurrentUnit == unit) m_pCurrentUnit = nullptr;
    unit->Discard();
  }
  // Its source files.
  std::vector<CTEV3File *> files;
  ForImageFiles(image, [&](CTEV3File *file) { files.push_back(file); });
  // The windows of no unit that show the image or one of its files go with
  // them (nothing else tells them); a closed window may take others with it,
  // so the list is read again after each one told.
  std::vector<ITextView *> told;
  for (bool again = true; again;) {
    again = false;
    int slot = 0;
    ITextView *view = nullptr;
    while (GetNextViewWithoutUnit(slot, view) == SITEMAN_Ok) {
      if (std::find(told.begin(), told.end(), view) != told.end()) continue;
      ITextDocument *doc = view->GetTEV3Document();
      CTEV3File *file = doc ? doc->GetFile() : nullptr;
      bool of_image = std::find(files.begin(), files.end(), file) != files.end();
      if (!doc || (doc->GetImage() != image && !(file && of_image))) continue;
      told.push_back(view);
      view->OnImageRemoved(engine);
      again = true;
      break;
    }
  }
  for (CTEV3File *file : files) file->Discard();
  ReportObjectRemoved(image);
  if (m_pCurrentImage == image) {
    m_pCurrentImage = nullptr;
    if (ISiteFrame *frame = MainFrame()) frame->SetStatusImageName("");
  }
  IActionPointList *points = ActionPoints();
  if (points) points->UnloadImagePoints(image);
  image->Discard();
  if (points) {
    points->ResumeAll();
    points->PurgeInvalid();
  }
  NotifyAllUnits(SITE_ImagesUnloaded, 0L, 0, 0);
  return SITEMAN_Ok;
}

int CSiteMan::ProfileCommand(int type) {
  CImage *image = m_pCurrentImage;
  if (!image || !m_pRouter) return SITEMAN_NotImage;
  CDBE_Image *engine = image->GetEngineImage();
  CDBEC_FileRequest request(static_cast<tagPROFILE_OPERATION>(type), engine);
  if (type == 4) {
    CString path;
    if (!ChooseProfileFile(path)) return SITEMAN_Ok;  // cancelled: nothing is asked
    request.SetName(path);
  } else {
    request.SetProfileInterval(image->GetProfilingInterval());
  }
  CProcessor *processor = m_pCurrentProcessor;
  if (processor && processor->GetEngineProcessor()) request.AddProcessor(processor->GetEngineProcessor());
  unsigned long status = m_pRouter->Profile(&request);
  if (RouterFailed(status)) return ReportedStatus(status);
  if (type == 1) image->SetProfiling(true);
  if (type == 2) image->SetProfiling(false);
  return SITEMAN_Ok;
}

int CSiteMan::ImportProcessorFormats(CDBE_Processor *processor) {
  if (!m_pRouter || !processor) return 0;
  CDBEC_List list;
  if (m_pRouter->GetFormatFiles(processor, &list) != ROUTER_Ok) return 0;
  CString text;
  CDBE_Index index(0);
  for (CDBE_Param item = list.GetNextValue(index); item; item = list.GetNextValue(index)) {
    if (CDBE_External *file = dynamic_cast<CDBE_External *>(item.GetObject())) text += file->GetName();
    text += "\n";
    m_pRouter->DeleteItem(item);
  }
  char error[512] = "";
  CFormatImportRecord record{text, "", error, 1, 32};
  unsigned long status = m_pRouter->EDMImportFormats(reinterpret_cast<LONG_PTR>(&record));
  error[sizeof error - 1] = '\0';
  if (status != 0) VYXMessageBox(error);
  return static_cast<int>(status);
}

// ------------------------------------------------------------------ statistics
unsigned long CSiteMan::AddStatistic(LONG_PTR word1) {
  const char *name = reinterpret_cast<const char *>(word1);
  return m_pStatistics && name && m_pStatistics->AddSnapshot(name) ? ROUTER_Ok : ROUTER_StatisticsFailed;
}

unsigned long CSiteMan::DeleteStatistic(LONG_PTR word1) {
  const char *name = reinterpret_cast<const char *>(word1);
  return m_pStatistics && name && m_pStatistics->DeleteSnapshot(name) ? ROUTER_Ok : ROUTER_StatisticsFailed;
}

unsigned long CSiteMan::CopyStatistics(LONG_PTR word1) {
  tagSTATISTIC_TABLE *target = reinterpret_cast<tagSTATISTIC_TABLE *>(word1);
  return m_pStatistics && target && m_pStatistics->CopyToRecord(target) ? ROUTER_Ok : ROUTER_StatisticsFailed;
}

unsigned long CSiteMan::RefreshStatistics(LONG_PTR word1, LONG_PTR word2) {
  CDBE_Value *value = dynamic_cast<CDBE_Value *>(reinterpret_cast<CQuillet *>(word1));
  tagSTATISTIC_TABLE *target = reinterpret_cast<tagSTATISTIC_TABLE *>(word2);
  return m_pStatistics && target && m_pStatistics->RefreshAndCopy(value, target) ? ROUTER_Ok
                                                                                 : ROUTER_StatisticsFailed;
}

IStatisticTable *CSiteMan::GetStatisticTable() { return m_pStatistics; }
