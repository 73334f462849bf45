// The processor and unit objects of the target object tree, as far as the
// router uses them: a processor's load follow-ups (flash download, run after
// load, the argument text of the next image) and a unit's execution marks.
// An engine processor's and an engine thread's user word (the GUI handle)
// point back to these objects.
#ifndef VYX_ENGINE_OBJECTS_TARGET_OBJECTS_H
#define VYX_ENGINE_OBJECTS_TARGET_OBJECTS_H

#include "framework.h"
#include "quillet.h"

class CImage;

class CProcessor {
 public:
  CDBE_Processor *GetEngineProcessor() const;
  CString GetName() const;
  // A flash download was asked for: the next image load starts the program
  // and the stop that follows unloads the image.
  bool IsFlashDownloadPending() const;
  void SetFlashDownloadPending(bool on);
  // Start the program once the next image has loaded.
  bool IsRunAfterLoad() const;
  void SetRunAfterLoad(bool on);
  // The command-line argument text of the next image.
  CString GetPendingArguments() const;
  void SetPendingArguments(const char *text);
};

class CUnit {
 public:
  CDBE_Thread *GetEngineThread() const;
  // Set while an execution request is outstanding or the unit runs.
  bool IsRunning() const;
  void SetRunning(bool on);
  // Set while a reload of the unit's image is outstanding.
  bool IsReloading() const;
  void SetReloading(bool on);
  // Set when the unit stopped or changed; cleared once its views read it.
  void SetStateChanged(bool on);
  // The selected stack position, cleared before a "stopped" notification.
  void ClearSelectedStackPosition();
  // Set when the running program was started by a flash download.
  bool IsFlashDownload() const;
  void SetFlashDownload(bool on);
  // Puts back the step mode kept before an automation step.
  void RestoreStepMode();
};

// The object of an engine thread, processor or image (its user word).
inline CUnit *UnitOf(CDBE_Thread *thread) { return thread ? static_cast<CUnit *>(thread->GetGUIHandle()) : nullptr; }
inline CProcessor *ProcessorObjectOf(CDBE_Processor *processor) {
  return processor ? static_cast<CProcessor *>(processor->GetGUIHandle()) : nullptr;
}
inline CImage *ImageObjectOf(CDBE_Image *image) {
  return image ? static_cast<CImage *>(image->GetGUIHandle()) : nullptr;
}

#endif
