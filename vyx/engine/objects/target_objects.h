// The target object tree in one include: the object base and relations, the
// target, processor, unit, image, source-file, bank and register objects,
// and the lookups from an engine thread, processor or image to its object
// (the engine object's user word points back to it).
#ifndef VYX_ENGINE_OBJECTS_TARGET_OBJECTS_H
#define VYX_ENGINE_OBJECTS_TARGET_OBJECTS_H

#include "framework.h"
#include "quillet.h"
#include "processor.h"
#include "target.h"
#include "tev3_object.h"
#include "unit.h"

class CImage;

// The object of an engine thread, processor or image (its user word).
inline CUnit *UnitOf(CDBE_Thread *thread) { return thread ? static_cast<CUnit *>(thread->GetGUIHandle()) : nullptr; }
inline CProcessor *ProcessorObjectOf(CDBE_Processor *processor) {
  return processor ? static_cast<CProcessor *>(processor->GetGUIHandle()) : nullptr;
}
inline CImage *ImageObjectOf(CDBE_Image *image) {
  return image ? static_cast<CImage *>(image->GetGUIHandle()) : nullptr;
}

#endif
