// The site manager's text views: attaching the source and disassembly views
// to their units, finding or opening the view of a file, of the unit's
// execution position or of a stack frame, and opening the source files an
// object names.
#include "banks.h"
#include "engine_requests.h"
#include "image.h"
#include "site_dialogs.h"
#include "site_frame.h"
#include "site_man.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "text_view_site.h"
#include "view_host.h"

namespace {

// Keeps the link between units and text views and picks the view that shows a given place. A null
// file stands for disassembly throughout: the view opened for it becomes the unit's main view,
// while source views are found by comparing engine files. LocatePosition, FindViewForPosition and
// SelectSourceFiles open what they lack through OpenDocument, which first looks for an open view,
// then makes and attaches one. ShowStackFrame uses both lookups to update the views and choose
// which comes to the front.
constexpr unsigned long kViewNoSource = 5186;    // the engine has no such source file
constexpr unsigned long kFileUnchanged = 17218;  // the engine file needs no refresh

// A position is a source position unless bits 4-6 of its flag word hold 2.
bool IsSourceStackPosition(CDBE_Position *position) {
  // A flag word of 0x20 gives 2 and is refused, 0x10 gives 1 and passes; a null position is never
  // a source position.
  return position && ((position->GetOptionWord() >> 4) & 7) != 2;
}

CTEV3File *FileObjectOfEngineFile(CDBE_File *file) {
  return file ? static_cast<CTEV3File *>(file->GetGUIHandle()) : nullptr;
}

// The document's engine file, or null.
CDBE_File *EngineFileShownBy(ITextView *view) {
  ITextDocument *doc = view ? view->GetTEV3Document() : nullptr;
  CTEV3File *file = doc ? doc->GetFile() : nullptr;
  return file ? file->GetEngineFile() : nullptr;
}

// Two engine files name the same source when their first words (the
// engine's own identity of the file) are equal.
bool SameEngineFile(CDBE_File *a, CDBE_File *b) { return a && b && (a == b || a->GetName() == b->GetName()); }

void BringViewToFront(ITextView *view) {
  if (view) view->BringViewToFront();
}

}  // namespace

// A view without a unit goes on a separate list and gets no slot. With a unit, a null file also
// makes the view the unit's main view, replacing the one set before.
int CSiteMan::AttachView(CUnit *unit, ITextView *view, CTEV3File *file) {
  if (!view) return SITEMAN_NoUnit;
  if (!unit) {
    m_viewsWithoutUnit.Add(view);
    return SITEMAN_Ok;
  }
  if (unit->GetType() != TARGETOBJ_Unit) return SITEMAN_NoUnit;
  view->SetSlot(unit->AddView(view));
  if (!file) unit->SetMainView(view);
  return SITEMAN_Ok;
}

// Undoes AttachView and also clears the unit's main and previous-stop pointers where they name
// this view, so that the unit does not keep a pointer to a view that has left it.
int CSiteMan::RemoveView(CUnit *unit, ITextView *view) {
  if (!view) return SITEMAN_Ok;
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
  // With the slot at -1, a second removal skips RemoveSite and cannot free a slot that now belongs
  // to another view.
  view->SetSlot(-1);
  return SITEMAN_Ok;
}

// Start with position 0 and pass it back unchanged. A null unit ends the walk at once, so callers
// can loop without checking it.
int CSiteMan::GetNextAttachedView(CUnit *unit, int &position, ITextView *&view) {
  view = nullptr;
  if (!unit) return SITEMAN_EndOfWalk;
  void *site = nullptr;
  int status = unit->GetNextSite(2, position, site);
  if (status == SITEMAN_Ok) view = static_cast<ITextView *>(site);
  return status;
}

int CSiteMan::GetNextViewWithoutUnit(int &position, ITextView *&view) const {
  view = nullptr;
  if (position < 0 || position >= m_viewsWithoutUnit.GetSize()) return SITEMAN_EndOfWalk;
  // The position moves on before the caller sees the view. Removing that view during the walk
  // shifts the rest down: after index 0 is returned and removed, the old index 1 sits at 0,
  // position is 1, and that view is skipped.
  view = static_cast<ITextView *>(m_viewsWithoutUnit.GetAt(position++));
  return SITEMAN_Ok;
}

// The unit's attached view (not its main view) whose document shows the
// engine file, or null.
ITextView *CSiteMan::FindFileView(CUnit *unit, CDBE_File *file, CDBE_Image *image) {
  int position = 0;
  ITextView *view = nullptr;
  while (GetNextAttachedView(unit, position, view) == SITEMAN_Ok) {
    if (view == unit->GetMainView()) continue;
    if (!SameEngineFile(EngineFileShownBy(view), file)) continue;
    // One source file can belong to several images; with an image given, the view must show the
    // file for that very image.
    if (image) {
      ITextDocument *doc = view->GetTEV3Document();
      CImage *shown = doc ? doc->GetImage() : nullptr;
      if (!shown || shown->GetEngineImage() != image) continue;
    }
    return view;
  }
  return nullptr;
}

// Returns SITEMAN_Ok with a view, SITEMAN_NoView when none can be made, or the engine's own status
// when the file cannot be read. An open view is reused before the template is looked at, so a null
// template matters just when a new view is needed.
int CSiteMan::OpenDocument(CUnit *unit, CTEV3File *file, CDocumentTemplate *doc_template, ITextView *&view) {
  view = nullptr;
  if (unit) {
    ITextView *found = file ? FindFileView(unit, file->GetEngineFile(), nullptr) : unit->GetMainView();
    if (found) {
      BringViewToFront(found);
      view = found;
      return SITEMAN_Ok;
    }
  }
  if (file && m_pRouter) {
    unsigned long status = m_pRouter->GetData(file->GetEngineFile());
    // Both named statuses leave 2 in the low two bits (17218 = 4 * 4304 + 2, 5186 = 4 * 1296 + 2),
    // so the unchanged file has to be excepted by value. A missing source also marks the file
    // unavailable, which LocatePosition checks before it tries to open one.
    if ((status & 3) != 0 && status != kFileUnchanged) {
      if (status == kViewNoSource) file->SetAvailable(false);
      return static_cast<int>(status);
    }
  }
  if (!doc_template) return SITEMAN_NoView;
  IViewHost *host = ViewHost();
  ITextDocument *doc = host ? host->OpenTextDocument(doc_template) : nullptr;
  ITextView *made = doc ? doc->GetView() : nullptr;
  if (!made) return SITEMAN_NoView;
  CImage *image = file   ? file->GetImageObject()
                  : unit ? static_cast<CImage *>(unit->GetContainer(TARGETOBJ_Image))
                         : nullptr;
  CProcessor *processor = unit ? static_cast<CProcessor *>(unit->GetContainer(TARGETOBJ_Processor)) : nullptr;
  ISiteFrame *frame = MainFrame();
  int mode = !file ? ITextView::kModeDisassembly : frame ? frame->GetInterleaveSetting() : ITextView::kModeSource;
  doc->SetContents(image, processor, file, mode);
  made->SetUnit(unit);
  made->SetTimeStampText(TimeStampText());
  made->UpdateFrameTitle();
  // The view has to be attached, with its contents set, before the lookups below, since they
  // search the unit's attached views and compare their documents' files.
  AttachView(unit, made, file);
  view = made;
  if (!unit) return SITEMAN_Ok;

  // The new view is brought to the unit's execution state.
  CDBE_Thread *thread = unit->GetEngineThread();
  // Both lookups run with create FALSE: they only ask whether the new view is the one showing the
  // place, and must not open further views from inside this call.
  ITextView *at_thread = LocatePosition(unit, made->GetMode() == ITextView::kModeDisassembly ? 2 : 1, FALSE);
  CDBE_Position *selected = unit->GetSelectedStackPosition();
  ITextView *at_frame = selected ? FindViewForPosition(unit, selected, 0, FALSE) : nullptr;
  if (selected && selected != static_cast<CDBE_Position *>(thread)) {
    if (at_thread == made) made->SetExecutionContext(0L, thread, 1);
    if (at_frame == made) made->SetExecutionContext(selected, 0L, 1);
  } else if (at_thread == made) {
    made->SetExecutionContext(thread, 0L, 1);
  }
  return SITEMAN_Ok;
}

int CSiteMan::OpenDocumentDefault(CUnit *unit, ITextView *&view, CTEV3File *file) {
  return OpenDocument(unit, file, FirstDocTemplate(), view);
}

CDocumentTemplate *CSiteMan::FirstDocTemplate() const {
  IViewHost *host = ViewHost();
  return host ? host->GetFirstDocTemplate() : nullptr;
}

// Mode 2 goes straight to the main view. Other modes try the source view of the thread's file
// first and fall back to the main view when the thread has no file or image, or when no view is
// open and none may be opened.
ITextView *CSiteMan::LocatePosition(CUnit *unit, int mode, BOOL create) {
  if (!unit) return nullptr;
  CDBE_Thread *thread = unit->GetEngineThread();
  if (mode != 2 && thread && thread->GetFile() && thread->GetImage()) {
    if (ITextView *view = FindFileView(unit, thread->GetFile(), thread->GetImage())) return view;
    CTEV3File *file = FileObjectOfEngineFile(thread->GetFile());
    if (create && file && file->IsAvailable()) {
      ITextView *view = nullptr;
      OpenDocumentDefault(unit, view, file);
      return view;
    }
  }
  ITextView *view = unit->GetMainView();
  if (!view && create) OpenDocumentDefault(unit, view, nullptr);
  return view;
}

ITextView *CSiteMan::FindViewForPosition(CUnit *unit, CDBE_Position *position, int flags, BOOL create) {
  (void)flags;
  // A position without a source line has no place in a source view, so none is searched for or
  // opened.
  if (!unit || !position || !position->GetImage() || !position->GetFile() || !position->GetSourceLine())
    return nullptr;
  if (ITextView *view = FindFileView(unit, position->GetFile(), nullptr)) return view;
  if (!create) return nullptr;
  ITextView *view = nullptr;
  OpenDocumentDefault(unit, view, FileObjectOfEngineFile(position->GetFile()));
  return view;
}

int CSiteMan::ShowStackFrame(CUnit *unit, int code, CDBE_Thread *thread, CDBE_Position *position, int extra) {
  if (!unit) return SITEMAN_NoUnit;
  // The old selection is read before it is overwritten, because its view has to be updated as
  // well.
  CDBE_Position *previous = unit->GetSelectedStackPosition();
  unit->SetSelectedStackPosition(position);
  CDBE_Position *at_thread = thread;
  CDBE_Position *positions[3] = {previous, at_thread, position};
  ITextView *views[3] = {};
  for (int i = 0; i < 3; ++i)
    if (positions[i]) views[i] = FindViewForPosition(unit, positions[i], 0, i == 2);
  // The disassembly is opened only when there is a new position that has no source view.
  ITextView *disassembly = LocatePosition(unit, 2, position && !views[2]);
  // Every view served gets the event: the thread's position and the new
  // stack position.
  bool served_new = false;
  bool served_disassembly = false;
  for (int i = 0; i < 3; ++i) {
    if (!views[i] || !IsSourceStackPosition(positions[i])) continue;
    if (code == SITE_ExecutionState) views[i]->SetExecutionContext(thread, position, 1);
    // Views are compared, not indexes: if the thread's position lies in the same file as the new
    // one, serving it at index 1 already counts.
    if (views[i] == views[2]) served_new = true;
  }
  if (disassembly) {
    if (code == SITE_ExecutionState) disassembly->SetExecutionContext(thread, position, 1);
    served_disassembly = true;
  }
  // An extra of 3 prefers the disassembly even when the source view was served.
  if (served_new && extra != 3)
    BringViewToFront(views[2]);
  else if (served_disassembly)
    BringViewToFront(disassembly);
  return SITEMAN_Ok;
}

int CSiteMan::SelectSourceFiles(CTEV3Object *object, CImage *image) {
  CTargetObj *target = dynamic_cast<CTargetObj *>(object);
  if (!target || (target->GetType() != TARGETOBJ_Unit && target->GetType() != TARGETOBJ_File)) return SITEMAN_BadId;
  if (target->GetType() == TARGETOBJ_File) {
    CTEV3File *file = static_cast<CTEV3File *>(target);
    CImage *owner = image ? image : file->GetImageObject();
    CDBE_Image *engine = owner ? owner->GetEngineImage() : nullptr;
    // One thread: the file opens in its unit; two or more: nothing opens.
    int threads = 0;
    CDBE_Thread *only = nullptr;
    if (engine) {
      CDBE_Index index(0);
      // Counting stops at two, which is enough to tell a single thread from several.
      while (threads < 2) {
        CDBE_Thread *thread = engine->GetNextThread(index);
        if (!thread) break;
        only = thread;
        ++threads;
      }
    }
    if (threads == 1 && UnitOf(only)) {
      ITextView *view = nullptr;
      OpenDocumentDefault(UnitOf(only), view, file);
    }
    return SITEMAN_Ok;
  }
  CUnit *unit = static_cast<CUnit *>(target);
  CDocumentTemplate *doc_template = FirstDocTemplate();
  // Checked before the dialog runs, so that the user is not asked for files that could not be
  // opened.
  if (!doc_template) return SITEMAN_NotImage;
  ISiteDialogs *dialogs = Dialogs();
  CPtrArray chosen;
  CImage *chosen_image = nullptr;
  // The dialog lists the files of the image given, or of every image of the
  // unit when none is given (the unit itself has no files).
  if (!dialogs || dialogs->RunOpenSourceDlg(TARGETOBJ_File, image, unit, chosen, chosen_image) != IDOK)
    return SITEMAN_Ok;
  for (int i = 0; i < chosen.GetSize(); ++i) {
    // The list holds plain pointers, so they are first taken as CTEV3Object and then checked;
    // entries that are not files are skipped.
    CTEV3File *file = dynamic_cast<CTEV3File *>(static_cast<CTEV3Object *>(chosen.GetAt(i)));
    if (!file) continue;
    ITextView *view = nullptr;
    // A file that fails to open is passed over and the remaining ones are still tried.
    if (OpenDocument(unit, file, doc_template, view) != SITEMAN_Ok || !view) continue;
    ITextDocument *doc = view->GetTEV3Document();
    // This replaces the image OpenDocument set, and also applies to a view that was already open.
    if (doc) doc->SetImage(chosen_image ? chosen_image : file->GetImageObject());
  }
  return SITEMAN_Ok;
}
