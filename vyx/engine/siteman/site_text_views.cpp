// The site manager's text views: attaching the source and disassembly views
// to their units, finding or opening the view of a file, of the unit's
// execution position or of a stack frame, and opening the source files an
// object names.
#include "engine/objects/banks.h"
#include "engine/objects/image.h"
#include "engine/objects/target_objects.h"
#include "engine/objects/tev3_file.h"
#include "router.h"
#include "shell/app/tev3_app.h"
#include "shell/dialogs/open_source_dialog.h"
#include "shell/frame/main_frame.h"
#include "shell/views/tev3_doc.h"
#include "shell/views/tev3_view.h"
#include "site_man.h"

namespace {

constexpr int kNoView = 3078;
constexpr unsigned long kNoSource = 5186;        // the engine has no such source file
constexpr unsigned long kFileUnchanged = 17218;  // the engine file needs no refresh

// A position is a source position unless bits 4-6 of its flag word hold 2.
bool IsSourceStackPosition(CDBE_Position *position) {
  return position && ((position->GetOptionWord() >> 4) & 7) != 2;
}

CTEV3File *FileObjectOfEngineFile(CDBE_File *file) {
  return file ? static_cast<CTEV3File *>(file->GetGUIHandle()) : nullptr;
}

// The document's engine file, or null.
CDBE_File *EngineFileShownBy(CTEV3View *view) {
  CTEV3Doc *doc = view ? view->GetTEV3Document() : nullptr;
  CTEV3File *file = doc ? doc->GetFile() : nullptr;
  return file ? file->GetEngineFile() : nullptr;
}

// Two engine files name the same source when their first words (the
// engine's own identity of the file) are equal.
bool SameEngineFile(CDBE_File *a, CDBE_File *b) { return a && b && (a == b || a->GetName() == b->GetName()); }

void BringViewToFront(CTEV3View *view) {
  CFrameWnd *frame = view ? view->GetParentFrame() : nullptr;
  if (!frame) return;
  if (frame->IsIconic()) {
    if (CMDIChildWnd *child = dynamic_cast<CMDIChildWnd *>(frame))
      child->MDIRestore();
    else
      frame->ShowWindow(SW_RESTORE);
  } else {
    frame->ActivateFrame();
  }
}

}  // namespace

int CSiteMan::AttachView(CUnit *unit, CTEV3View *view, CTEV3File *file) {
  if (!view) return kSiteNoUnit;
  if (!unit) {
    m_viewsWithoutUnit.Add(view);
    return kSiteOk;
  }
  if (unit->GetType() != kKindUnit) return kSiteNoUnit;
  view->SetSlot(unit->AddView(view));
  if (!file) unit->SetMainView(view);
  return kSiteOk;
}

int CSiteMan::RemoveView(CUnit *unit, CTEV3View *view) {
  if (!view) return kSiteOk;
  if (unit) {
    if (view->GetSlot() >= 0) unit->RemoveSite(2, view->GetSlot());
    if (unit->GetMainView() == view) unit->SetMainView(nullptr);
    if (unit->GetPreviousStopView() == view) unit->SetPreviousStopView(nullptr);
  } else {
    for (int i = 0; i < m_viewsWithoutUnit.GetSize(); ++i) {
      if (m_viewsWithoutUnit.GetAt(i) == view) {
        m_viewsWithoutUnit.RemoveAt(i);
        break;
      }
    }
  }
  view->SetSlot(-1);
  return kSiteOk;
}

int CSiteMan::GetNextAttachedView(CUnit *unit, int &position, CTEV3View *&view) {
  view = nullptr;
  if (!unit) return kSiteEndOfWalk;
  void *site = nullptr;
  int status = unit->GetNextSite(2, position, site);
  if (status == kSiteOk) view = static_cast<CTEV3View *>(site);
  return status;
}

// The unit's attached view (not its main view) whose document shows the
// engine file, or null.
CTEV3View *CSiteMan::FindFileView(CUnit *unit, CDBE_File *file, CDBE_Image *image) {
  int position = 0;
  CTEV3View *view = nullptr;
  while (GetNextAttachedView(unit, position, view) == kSiteOk) {
    if (view == unit->GetMainView()) continue;
    if (!SameEngineFile(EngineFileShownBy(view), file)) continue;
    if (image) {
      CTEV3Doc *doc = view->GetTEV3Document();
      CImage *shown = doc ? doc->GetImage() : nullptr;
      if (!shown || shown->GetEngineImage() != image) continue;
    }
    return view;
  }
  return nullptr;
}

int CSiteMan::OpenDocument(CUnit *unit, CTEV3File *file, CDocumentTemplate *doc_template, CTEV3View *&view) {
  view = nullptr;
  if (unit) {
    CTEV3View *found = file ? FindFileView(unit, file->GetEngineFile(), nullptr) : unit->GetMainView();
    if (found) {
      BringViewToFront(found);
      view = found;
      return kSiteOk;
    }
  }
  if (file && m_pRouter) {
    unsigned long status = m_pRouter->GetData(file->GetEngineFile());
    if ((status & 3) != 0 && status != kFileUnchanged) {
      if (status == kNoSource) file->SetAvailable(false);
      return static_cast<int>(status);
    }
  }
  if (!doc_template) return kNoView;
  CTEV3Doc *doc = dynamic_cast<CTEV3Doc *>(doc_template->OpenDocumentFile(nullptr));
  CTEV3View *made = doc ? doc->GetView() : nullptr;
  if (!made) return kNoView;
  CImage *image = file   ? file->GetImageObject()
                  : unit ? static_cast<CImage *>(unit->GetContainer(kKindImage))
                         : nullptr;
  CProcessor *processor = unit ? static_cast<CProcessor *>(unit->GetContainer(kKindProcessor)) : nullptr;
  CMainFrame *frame = MainFrame();
  int mode = !file ? CTEV3View::kModeDisassembly : frame ? frame->GetInterleaveSetting() : CTEV3View::kModeSource;
  doc->SetContents(image, processor, file, mode);
  made->SetUnit(unit);
  made->SetTimeStampText(TimeStampText());
  made->UpdateFrameTitle();
  AttachView(unit, made, file);
  view = made;
  if (!unit) return kSiteOk;

  // The new view is brought to the unit's execution state.
  CDBE_Thread *thread = unit->GetEngineThread();
  CTEV3View *at_thread = LocatePosition(unit, made->GetMode() == CTEV3View::kModeDisassembly ? 2 : 1, FALSE);
  CDBE_Position *selected = unit->GetSelectedStackPosition();
  CTEV3View *at_frame = selected ? FindViewForPosition(unit, selected, 0, FALSE) : nullptr;
  if (selected && selected != static_cast<CDBE_Position *>(thread)) {
    if (at_thread == made) made->SetExecutionContext(0L, thread, 1);
    if (at_frame == made) made->SetExecutionContext(selected, 0L, 1);
  } else if (at_thread == made) {
    made->SetExecutionContext(thread, 0L, 1);
  }
  return kSiteOk;
}

int CSiteMan::OpenDocumentDefault(CUnit *unit, CTEV3View *&view, CTEV3File *file) {
  return OpenDocument(unit, file, FirstDocTemplate(), view);
}

CDocumentTemplate *CSiteMan::FirstDocTemplate() const {
  CWinApp *app = AfxGetApp();
  if (!app) return nullptr;
  POSITION position = app->GetFirstDocTemplatePosition();
  return position ? app->GetNextDocTemplate(position) : nullptr;
}

CTEV3View *CSiteMan::LocatePosition(CUnit *unit, int mode, BOOL create) {
  if (!unit) return nullptr;
  CDBE_Thread *thread = unit->GetEngineThread();
  if (mode != 2 && thread && thread->GetFile() && thread->GetImage()) {
    if (CTEV3View *view = FindFileView(unit, thread->GetFile(), thread->GetImage())) return view;
    CTEV3File *file = FileObjectOfEngineFile(thread->GetFile());
    if (create && file && file->IsAvailable()) {
      CTEV3View *view = nullptr;
      OpenDocumentDefault(unit, view, file);
      return view;
    }
  }
  CTEV3View *view = unit->GetMainView();
  if (!view && create) OpenDocumentDefault(unit, view, nullptr);
  return view;
}

CTEV3View *CSiteMan::FindViewForPosition(CUnit *unit, CDBE_Position *position, int flags, BOOL create) {
  (void)flags;
  if (!unit || !position || !position->GetImage() || !position->GetFile() || !position->GetSourceLine())
    return nullptr;
  if (CTEV3View *view = FindFileView(unit, position->GetFile(), nullptr)) return view;
  if (!create) return nullptr;
  CTEV3View *view = nullptr;
  OpenDocumentDefault(unit, view, FileObjectOfEngineFile(position->GetFile()));
  return view;
}

int CSiteMan::ShowStackFrame(CUnit *unit, int code, CDBE_Thread *thread, CDBE_Position *position, int extra) {
  if (!unit) return kSiteNoUnit;
  CDBE_Position *previous = unit->GetSelectedStackPosition();
  unit->SetSelectedStackPosition(position);
  CDBE_Position *at_thread = thread;
  CDBE_Position *positions[3] = {previous, at_thread, position};
  CTEV3View *views[3] = {};
  for (int i = 0; i < 3; ++i)
    if (positions[i]) views[i] = FindViewForPosition(unit, positions[i], 0, i == 2);
  CTEV3View *disassembly = LocatePosition(unit, 2, position && !views[2]);
  // Every view served gets the event: the thread's position and the new
  // stack position.
  bool served_new = false;
  bool served_disassembly = false;
  for (int i = 0; i < 3; ++i) {
    if (!views[i] || !IsSourceStackPosition(positions[i])) continue;
    if (code == 32) views[i]->SetExecutionContext(thread, position, 1);
    if (views[i] == views[2]) served_new = true;
  }
  if (disassembly) {
    if (code == 32) disassembly->SetExecutionContext(thread, position, 1);
    served_disassembly = true;
  }
  if (served_new && extra != 3)
    BringViewToFront(views[2]);
  else if (served_disassembly)
    BringViewToFront(disassembly);
  return kSiteOk;
}

int CSiteMan::SelectSourceFiles(CTEV3Object *object, CImage *image) {
  CTargetObj *target = dynamic_cast<CTargetObj *>(object);
  if (!target || (target->GetType() != kKindUnit && target->GetType() != kKindFile)) return kSiteBadId;
  if (target->GetType() == kKindFile) {
    CTEV3File *file = static_cast<CTEV3File *>(target);
    CImage *owner = image ? image : file->GetImageObject();
    CDBE_Image *engine = owner ? owner->GetEngineImage() : nullptr;
    // One thread: the file opens in its unit; two or more: nothing opens.
    int threads = 0;
    CDBE_Thread *only = nullptr;
    if (engine) {
      CDBE_Index index(0);
      while (threads < 2) {
        CDBE_Thread *thread = engine->GetNextThread(index);
        if (!thread) break;
        only = thread;
        ++threads;
      }
    }
    if (threads == 1 && UnitOf(only)) {
      CTEV3View *view = nullptr;
      OpenDocumentDefault(UnitOf(only), view, file);
    }
    return kSiteOk;
  }
  CUnit *unit = static_cast<CUnit *>(target);
  CDocumentTemplate *doc_template = FirstDocTemplate();
  if (!doc_template) return kSiteNotImage;
  COpenSourceDlg dialog(kKindFile, image ? static_cast<CTEV3Object *>(image) : unit, unit);
  if (dialog.DoModal() != IDOK) return kSiteOk;
  const CPtrArray &chosen = dialog.GetChosen();
  for (int i = 0; i < chosen.GetSize(); ++i) {
    CTEV3File *file = dynamic_cast<CTEV3File *>(static_cast<CTEV3Object *>(chosen.GetAt(i)));
    if (!file) continue;
    CTEV3View *view = nullptr;
    if (OpenDocument(unit, file, doc_template, view) != kSiteOk || !view) continue;
    CTEV3Doc *doc = view->GetTEV3Document();
    if (doc) doc->SetImage(dialog.GetImage() ? dialog.GetImage() : file->GetImageObject());
  }
  return kSiteOk;
}
