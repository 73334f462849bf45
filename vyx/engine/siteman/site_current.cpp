// CSiteMan: the current unit, processor and image, and the state reports
// (request 22 under mask 0x10000000) that tell the Control view which they
// are.
#include "engine/objects/banks.h"
#include "engine/objects/image.h"
#include "engine/objects/target_objects.h"
#include "engine/objects/tev3_file.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/view_bar.h"
#include "site_man.h"

namespace {

// The unit of the first engine thread met walking from the engine processor
// up its parent chain; null when none has one.
CUnit *FirstUnitUpFrom(CDBE_Processor *engine) {
  for (int depth = 0; engine && depth < 64; ++depth, engine = engine->GetParent())
    if (CDBE_Thread *thread = engine->GetDefaultThread())
      if (CUnit *unit = UnitOf(thread)) return unit;
  return nullptr;
}

}  // namespace

int CSiteMan::SetCurrentUnit(CUnit *unit, CProcessor *processor) {
  if (unit) {
    if (unit->GetType() != kKindUnit) return kSiteNoUnit;
    CProcessor *own = static_cast<CProcessor *>(unit->GetContainer(kKindProcessor));
    if (processor && processor != own) return kSiteWrongProcessor;
    if (!processor) processor = own;
  }

  if (processor && processor != m_pCurrentProcessor) {
    CProcessor *old = m_pCurrentProcessor;
    if (old) ReportObjectState(old, nullptr, 0, kCurrentState, 0);
    ReportObjectState(processor, nullptr, kCurrentState, kCurrentState, 0);
    if (CUnit *found = FirstUnitUpFrom(processor->GetEngineProcessor())) unit = found;
    CDBE_Index index(0);
    if (old && old->GetEngineProcessor())
      while (CDBE_Image *image = old->GetEngineProcessor()->GetNextImage(index))
        if (CImage *object = ImageObjectOf(image)) ReportObjectState(old, object, 0, kCurrentState, 4);
    index = 0;
    if (processor->GetEngineProcessor())
      while (CDBE_Image *image = processor->GetEngineProcessor()->GetNextImage(index))
        if (CImage *object = ImageObjectOf(image))
          ReportObjectState(processor, object, kCurrentState, kCurrentState, 4);
    m_pCurrentProcessor = processor;
  } else if (!processor && unit) {
    m_pCurrentProcessor = static_cast<CProcessor *>(unit->GetContainer(kKindProcessor));
  }

  if (unit && unit != m_pCurrentUnit) {
    if (m_pCurrentUnit) ReportObjectState(m_pCurrentUnit, nullptr, 0, kCurrentState, 0);
    ReportObjectState(unit, nullptr, kCurrentState, kCurrentState, 0);
    m_pCurrentUnit = unit;
    if (CMainFrame *frame = MainFrame()) {
      frame->SetStatusUnitName(unit->GetName());
    }
  }

  if (unit)
    if (CViewBar *bar = SystemBar(kViewCommandLine)) return bar->InitCommandLineView(unit);
  return kSiteOk;
}

int CSiteMan::SelectUnit(CUnit *unit) { return SetCurrentUnit(unit, nullptr); }

int CSiteMan::SelectProcessor(CProcessor *processor) {
  if (!processor || processor->GetType() != kKindProcessor) return kSiteWrongProcessor;
  return SetCurrentUnit(nullptr, processor);
}

int CSiteMan::SetCurrentImage(CImage *image) {
  if (!image || image->GetType() != kKindImage) return kSiteNotImage;
  if (image == m_pCurrentImage) return kSiteOk;
  if (m_pCurrentImage) ReportObjectState(m_pCurrentImage, nullptr, 0, kCurrentState, 0);
  ReportObjectState(image, nullptr, kCurrentState, kCurrentState, 0);
  m_pCurrentImage = image;
  if (CMainFrame *frame = MainFrame()) {
    frame->SetStatusImageName(image->GetName());
  }
  return kSiteOk;
}

int CSiteMan::GetCurrentUnit(CUnit *&unit) {
  unit = m_pCurrentUnit;
  return kSiteOk;
}

int CSiteMan::GetCurrentProcessor(CProcessor *&processor) {
  processor = m_pCurrentProcessor;
  return kSiteOk;
}

int CSiteMan::GetCurrentImage(CImage *&image) {
  image = m_pCurrentImage;
  return image != nullptr;
}
