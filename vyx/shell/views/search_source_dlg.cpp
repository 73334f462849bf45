// The Search Source dialog's window: its lists, Find Next and Cancel.
#include "search_source_dlg.h"

#include "action_point_host.h"
#include "image.h"
#include "processor.h"
#include "site_man.h"
#include "source_search.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "tev3_view.h"
#include "unit.h"
#include "vyx_dialogs.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

namespace {

// Runs the search dialog from filling its lists to selecting a match. Setup loads the processor
// and file lists and remembers a view; OnFindNext reads the controls back, has ViewForSearch find
// or open the view, builds a request from that view's caret and document, and passes it to
// FindNext with the dialog's own line window. The list entries carry object pointers as item data,
// with 0 standing for the disassembly. m_bFirstSearch links one search to the next: it decides
// whether the search starts at the caret or one column off it.
CSiteMan *SearchSiteMan() {
  IActionPointHost *host = GetActionPointHost();
  return host ? host->GetSiteMan() : nullptr;
}

CTEV3File *FileOfView(const CTEV3View *view) {
  CTEV3Doc *doc = view ? view->GetDocument() : nullptr;
  return doc ? doc->GetFile() : nullptr;
}

CString FileListName(CTEV3File *file) {
  CDBE_File *engine = file->GetEngineFile();
  CString name = engine ? CString(engine->GetName()) : file->GetName();
  return CompactString(name, CSearchSourceDlg::kFileNameWidth);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSearchSourceDlg, CTEV3Dialog)
ON_BN_CLICKED(IDC_SRCSEARCH_FIND_NEXT, OnFindNext)
ON_BN_CLICKED(IDC_SRCSEARCH_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

CSearchSourceDlg::CSearchSourceDlg()
    : CTEV3Dialog(IDD_SEARCH_SOURCE),
      m_bMatchCase(0),
      m_nDirection(kDown),
      m_bWholeWord(0),
      m_bWrap(0),
      m_pRouter(nullptr),
      m_bFirstSearch(true),
      m_pView(nullptr),
      m_nTabSize(4) {}

// Destroyed here, while the object is still a CSearchSourceDlg, so that messages sent during
// destruction still reach its own overrides and members.
CSearchSourceDlg::~CSearchSourceDlg() {
  if (m_hWnd) DestroyWindow();
}

void CSearchSourceDlg::DoDataExchange(CDataExchangeRecord *pDX) {
  CTEV3Dialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SRCSEARCH_TEXT, m_text);
  DDX_Control(pDX, IDC_SRCSEARCH_FILE, m_file);
  DDX_Control(pDX, IDC_SRCSEARCH_PROCESSOR, m_processor);
  DDX_CBString(pDX, IDC_SRCSEARCH_TEXT, m_strText);
  // Has to follow the exchange of the same control directly, since the check applies to the
  // control exchanged last.
  DDV_MaxChars(pDX, m_strText, kMaxText);
  DDX_Check(pDX, IDC_SRCSEARCH_MATCH_CASE, m_bMatchCase);
  DDX_Radio(pDX, IDC_SRCSEARCH_UP, m_nDirection);
  DDX_Check(pDX, IDC_SRCSEARCH_WHOLE_WORD, m_bWholeWord);
  DDX_Check(pDX, IDC_SRCSEARCH_WRAP, m_bWrap);
}

// For a view of another class it returns false and leaves pUnit and text untouched.
bool CSearchSourceDlg::ReadView(CView *pView, CUnit *&pUnit, CString &text) {
  CTEV3View *view = dynamic_cast<CTEV3View *>(pView);
  if (!view) return false;
  pUnit = view->GetUnit();
  text = view->SelectionText(false);
  return true;
}

void CSearchSourceDlg::Setup(IEngineRequests *pRouter, CUnit *pUnit, CView *pView, LPCSTR lpszText, int nTabSize) {
  if (!m_hWnd) return;
  CTEV3View *view = dynamic_cast<CTEV3View *>(pView);
  m_pRouter = pRouter;
  m_nTabSize = nTabSize > 0 ? nTabSize : 4;
  m_processor.ResetContent();
  m_file.ResetContent();
  m_strText = lpszText ? lpszText : "";
  m_pView = view;
  // With text given, even the first Find Next steps one column off the caret, as if a match
  // already stood there; with none it starts at the caret itself.
  m_bFirstSearch = m_strText.IsEmpty();

  CSiteMan *site = SearchSiteMan();
  // The current unit is taken only when neither a unit nor a view came in. A view without a unit
  // leaves pUnit null, and then just the file it shows is listed.
  if (!pUnit && !view && site) site->GetCurrentUnit(pUnit);
  if (site) {
    int position = 0;
    CUnit *unit = nullptr;
    while (site->GetNextUnit(position, unit) == SITEMAN_Ok) {
      if (!unit) continue;
      int index = m_processor.AddString(unit->GetName());
      if (index < 0) continue;
      m_processor.SetItemData(index, reinterpret_cast<DWORD_PTR>(unit));
      if (unit == pUnit) m_processor.SetCurSel(index);
    }
  }
  // Sorted lists: the selection is set where each entry landed.
  CTEV3File *shown = FileOfView(view);
  if (view && view->GetMode() == DOCMODE_Disassembly) {
    int index = m_file.AddString("Disassembly");
    if (index >= 0) {
      // Item data 0 is what OnFindNext takes for the disassembly, so a file entry must never carry
      // a null pointer.
      m_file.SetItemData(index, 0);
      m_file.SetCurSel(index);
    }
  }
  auto addFile = [this, shown](CTEV3File *file) {
    int index = m_file.AddString(FileListName(file));
    if (index < 0) return;
    m_file.SetItemData(index, reinterpret_cast<DWORD_PTR>(file));
    if (file == shown) m_file.SetCurSel(index);
  };
  if (pUnit) {
    if (CTargetObj *image = pUnit->GetContainer(TARGETOBJ_Image)) {
      int position = 0;
      while (CTargetObj *file = image->GetNextLinkedOfKind(TARGETOBJ_File, position))
        addFile(static_cast<CTEV3File *>(file));
    }
  } else if (shown) {
    addFile(shown);
  }
  if (!view && m_file.GetCount() > 0) m_file.SetCurSel(0);
  // Copies m_strText and the options into the controls, so it has to come after m_strText is set.
  UpdateData(FALSE);
  GotoDlgCtrl(&m_text);
}

bool CSearchSourceDlg::RememberedViewIsLive() const { return m_pView && CTEV3View::IsLiveView(m_pView); }

CTEV3View *CSearchSourceDlg::ViewForSearch(CUnit *pUnit, CTEV3File *pFile, bool bDisassembly) {
  CSiteMan *site = SearchSiteMan();
  // The view may have been closed since the last search, so a dead pointer is dropped before
  // anything below dereferences it.
  if (!RememberedViewIsLive()) m_pView = nullptr;
  if (pFile) {
    CTEV3View *found = nullptr;
    // With a unit, only views attached to that unit count, and the first one showing the file
    // wins. Without one, the remembered view is used if it shows the file.
    if (pUnit && site) {
      int position = 0;
      ITextView *attached = nullptr;
      while (!found && site->GetNextAttachedView(pUnit, position, attached) == SITEMAN_Ok) {
        CTEV3View *view = dynamic_cast<CTEV3View *>(attached);
        if (view && FileOfView(view) == pFile) found = view;
      }
    } else if (m_pView && FileOfView(m_pView) == pFile) {
      found = m_pView;
    }
    if (!found && site) {
      ITextView *opened = nullptr;
      site->OpenDocumentDefault(pUnit, opened, pFile);
      found = dynamic_cast<CTEV3View *>(opened);
    }
    m_pView = found;
  } else if (bDisassembly && pUnit) {
    // The disassembly view of the dialog's own unit (which need not be the
    // current one) is opened through the site manager.
    CTEV3View *main = dynamic_cast<CTEV3View *>(pUnit->GetMainView());
    // Opening is skipped only when the unit's main view is already the remembered one. The main
    // view is read again afterwards, because opening may have changed it.
    if ((!main || main != m_pView) && site) {
      ITextView *opened = nullptr;
      site->OpenDocumentDefault(pUnit, opened, nullptr);
      main = dynamic_cast<CTEV3View *>(pUnit->GetMainView());
    }
    m_pView = main;
  }
  // With no file chosen and no disassembly of a known unit, this is still the remembered view, or
  // null if that was closed.
  return m_pView;
}

bool CSearchSourceDlg::AskContinue(unsigned long n) {
  CString address;
  address.Format("0x%lx", n);
  CString question;
  AfxFormatString1(question, IDS_VIEW_SEARCH_LIMIT, address);
  return VYXMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CSearchSourceDlg::OnFindNext() {
  if (!UpdateData(TRUE)) return;
  CWaitCursor wait;
  if (m_strText.IsEmpty()) {
    VYXMessageBox("No search string was specified");
    return;
  }
  // Keeps a history with the newest text on top. FindStringExact ignores case, so "Foo" isn't
  // added when "foo" is already listed.
  if (m_text.FindStringExact(-1, m_strText) < 0) m_text.InsertString(0, m_strText);

  int selected = m_processor.GetCurSel();
  CUnit *unit = selected >= 0 ? reinterpret_cast<CUnit *>(m_processor.GetItemData(selected)) : nullptr;
  int chosen = m_file.GetCurSel();
  CTEV3File *file = chosen >= 0 ? reinterpret_cast<CTEV3File *>(m_file.GetItemData(chosen)) : nullptr;
  // A null file means the disassembly only if an entry is selected; with no selection,
  // ViewForSearch falls back to the remembered view.
  bool disassembly = chosen >= 0 && !file;

  CTEV3View *view = ViewForSearch(unit, file, disassembly);
  CTEV3Doc *doc = view ? view->GetDocument() : nullptr;
  if (!view || !doc) {
    VYXMessageBox(IDS_VIEW_SEARCH_NO_VIEW);
    return;
  }
  view->ActivateViewFrame();

  CFindNextRequest request;
  request.file = doc->GetFile();
  request.image = request.file ? request.file->GetImageObject() : doc->GetImage();
  if (!request.image) request.image = doc->GetImage();
  request.processor = doc->GetProcessor();
  request.unit = unit ? unit : view->GetUnit();
  request.mode = view->GetMode();
  view->GetCaretSourcePosition(request.caret_column, request.caret);
  request.last_row = view->GetLineCount() - 1;
  request.text = m_strText;
  request.forwards = m_nDirection == kDown;
  request.match_case = m_bMatchCase != 0;
  request.whole_word = m_bWholeWord != 0;
  request.wrap = m_bWrap != 0;
  request.first_search = m_bFirstSearch;
  request.tab_size = m_nTabSize;
  request.router = m_pRouter;

  CSearchMatch match;
  int outcome = FindNext(m_window, request, match, &CSearchSourceDlg::AskContinue);
  if (outcome == FINDNEXT_Found) {
    view->SelectRange(match.column, match.row, m_strText.GetLength());
    // Cleared only by a hit, so after a miss the next search doesn't step off the caret on its
    // account.
    m_bFirstSearch = false;
    return;
  }
  // A search stopped at the limit question has no message, so answering No brings up no second
  // box.
  if (const char *message = FindNextMessage(outcome)) VYXMessageBox(message);
}

// The base class is not called: the window is only hidden and keeps its lists and options for the
// next showing.
void CSearchSourceDlg::OnCancel() {
  GotoDlgCtrl(GetDlgItem(IDC_SRCSEARCH_FIND_NEXT));
  RedrawWindow();
  ShowWindow(SW_HIDE);
}
