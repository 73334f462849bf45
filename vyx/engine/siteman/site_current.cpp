// CSiteMan: the current unit, processor and image, and the state reports
// (SITE_Update under mask 0x10000000) that tell the Control view which they
// are.
#include "banks.h"
#include "image.h"
#include "site_frame.h"
#include "site_man.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "view_bar_site.h"

namespace {

// The unit of the first engine thread met walking from the engine processor
// up its parent chain; null when none has one.
CUnit *FirstUnitUpFrom(CDBE_Processor *engine) {
  // The engine processor itself is tried first, and a thread without a unit does not stop the
  // climb. The limit of 64 ends the walk even if the parent links form a loop.
  for (int depth = 0; engine && depth < 64; ++depth, engine = engine->GetParent())
    if (CDBE_Thread *thread = engine->GetDefaultThread())
      if (CUnit *unit = UnitOf(thread)) return unit;
  return nullptr;
}

}  // namespace

// Either argument may be null: a unit alone brings its own processor, a processor alone brings a
// unit found through its engine threads, and two nulls change nothing and answer SITEMAN_Ok.
int CSiteMan::SetCurrentUnit(CUnit *unit, CProcessor *processor) {
  if (unit) {
    if (unit->GetType() != TARGETOBJ_Unit) return SITEMAN_NoUnit;
    CProcessor *own = static_cast<CProcessor *>(unit->GetContainer(TARGETOBJ_Processor));
    // Refused before any report goes out, so the current objects stay as they were.
    if (processor && processor != own) return SITEMAN_WrongProcessor;
    if (!processor) processor = own;
  }

  if (processor && processor != m_pCurrentProcessor) {
    CProcessor *old = m_pCurrentProcessor;
    if (old) ReportObjectState(old, nullptr, 0, kCurrentState, 0);
    ReportObjectState(processor, nullptr, kCurrentState, kCurrentState, 0);
    // On a change of processor the unit found here replaces the one passed in. If none is found
    // the caller's unit stands; from SelectProcessor that is null, and the current unit is kept.
    if (CUnit *found = FirstUnitUpFrom(processor->GetEngineProcessor())) unit = found;
    CDBE_Index index(0);
    if (old && old->GetEngineProcessor())
      while (CDBE_Image *image = old->GetEngineProcessor()->GetNextImage(index))
        if (CImage *object = ImageObjectOf(image)) ReportObjectState(old, object, 0, kCurrentState, 4);
    // The walk over the old processor's images has advanced the index, so it must restart for the
    // new one.
    index = 0;
    if (processor->GetEngineProcessor())
      while (CDBE_Image *image = processor->GetEngineProcessor()->GetNextImage(index))
        if (CImage *object = ImageObjectOf(image))
          ReportObjectState(processor, object, kCurrentState, kCurrentState, 4);
    m_pCurrentProcessor = processor;
  } else if (!processor && unit) {
    // Reached only by a unit with no containing processor, so this leaves the current processor
    // null.
    m_pCurrentProcessor = static_cast<CProcessor *>(unit->GetContainer(TARGETOBJ_Processor));
  }

  if (unit && unit != m_pCurrentUnit) {
    if (m_pCurrentUnit) ReportObjectState(m_pCurrentUnit, nullptr, 0, kCurrentState, 0);
    ReportObjectState(unit, nullptr, kCurrentState, kCurrentState, 0);
    m_pCurrentUnit = unit;
    if (ISiteFrame *frame = MainFrame()) {
      frame->SetStatusUnitName(unit->GetName());
    }
  }

  // Done even when the unit was already current, and the bar's status becomes the result of the
  // whole call.
  if (unit)
    if (IViewBar *bar = SystemBar(SYSVIEW_CommandLine)) return bar->InitCommandLineView(unit);
  return SITEMAN_Ok;
}

int CSiteMan::SelectUnit(CUnit *unit) { return SetCurrentUnit(unit, nullptr); }

int CSiteMan::SelectProcessor(CProcessor *processor) {
  if (!processor || processor->GetType() != TARGETOBJ_Processor) return SITEMAN_WrongProcessor;
  return SetCurrentUnit(nullptr, processor);
}

int CSiteMan::SetCurrentImage(CImage *image) {
  if (!image || image->GetType() != TARGETOBJ_Image) return SITEMAN_NotImage;
  if (image == m_pCurrentImage) return SITEMAN_Ok;
  if (m_pCurrentImage) ReportObjectState(m_pCurrentImage, nullptr, 0, kCurrentState, 0);
  ReportObjectState(image, nullptr, kCurrentState, kCurrentState, 0);
  m_pCurrentImage = image;
  if (ISiteFrame *frame = MainFrame()) {
    frame->SetStatusImageName(image->GetName());
  }
  return SITEMAN_Ok;
}

int CSiteMan::GetCurrentUnit(CUnit *&unit) {
  unit = m_pCurrentUnit;
  return SITEMAN_Ok;
}

int CSiteMan::GetCurrentProcessor(CProcessor *&processor) {
  processor = m_pCurrentProcessor;
  return SITEMAN_Ok;
}

// Answers 1 or 0, not a status word: under the (status & 3) test a found image would read as a
// failure.
int CSiteMan::GetCurrentImage(CImage *&image) {
  image = m_pCurrentImage;
  return image != nullptr;
}
