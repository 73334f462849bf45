// Documents, document templates, the application's document services and the
// recent-file list.
#include <cstring>

#include "fw_internal.h"

// ---------------------------------------------------------------- CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() : m_pDocTemplate(nullptr), m_bModified(FALSE), m_bAutoDelete(TRUE) {}

// The views are unhooked straight from the list, not through RemoveView, because its
// OnChangedViewList call could start OnCloseDocument and delete the object a second time.
CDocument::~CDocument() {
  // Views still attached lose their document.
  while (!m_viewList.IsEmpty()) static_cast<CView *>(m_viewList.RemoveHead())->m_pDocument = nullptr;
  // The template's list must drop the document here; CloseAllDocuments relies on this to move on
  // to the next one.
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

void CDocument::SetTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle;
  // The frames show the new title at the next idle time.
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView *pView = GetNextView(pos);
    if (CFrameWnd *pFrame = pView->GetParentFrame()) pFrame->m_nIdleFlags |= CFrameWnd::idleTitle;
  }
  // The main window may be a different frame from the ones holding the views, so it is flagged too
  // when it is a frame window.
  if (CWnd *pMain = AfxGetMainWnd()) {
    if (pMain->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
      static_cast<CFrameWnd *>(pMain)->m_nIdleFlags |= CFrameWnd::idleTitle;
  }
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
  char full[MAX_PATH];
  LPSTR lpszFile = nullptr;
  // A result of 0 means the path could not be resolved; the name is then kept as given, cut to fit
  // the buffer.
  if (::GetFullPathNameA(lpszPathName, MAX_PATH, full, &lpszFile) == 0) lstrcpynA(full, lpszPathName, MAX_PATH);
  m_strPathName = full;
  // With "C:\docs\a.txt" the last backslash is at 7, so Mid(8) gives "a.txt". Without a backslash
  // ReverseFind returns -1 and Mid(0) keeps the whole name.
  CString name(m_strPathName.Mid(m_strPathName.ReverseFind('\\') + 1));
  SetTitle(name);
  if (bAddToMRU && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView *pView) {
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

// Taking out the last view can delete this document through OnChangedViewList and OnCloseDocument,
// so a caller must not use the document afterwards unless m_bAutoDelete is off.
void CDocument::RemoveView(CView *pView) {
  POSITION pos = m_viewList.Find(pView);
  if (pos) m_viewList.RemoveAt(pos);
  // The view's link is cleared before OnChangedViewList, since the document may no longer exist
  // when that returns.
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

CView *CDocument::GetNextView(POSITION &rPosition) const {
  return static_cast<CView *>(m_viewList.GetNext(rPosition));
}

// The sender is skipped because it is taken to show its own change already. With a null pSender no
// view matches, so the whole list is updated.
void CDocument::UpdateAllViews(CView *pSender, LPARAM lHint, CObject *pHint) {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView *pView = GetNextView(pos);
    if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::OnChangedViewList() {
  // The last view gone: the document goes too.
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    OnCloseDocument();
  }
}

// Also serves to reuse an existing document: the old contents go, and the empty path marks it as
// not yet tied to a file. The modified flag is cleared after DeleteContents, so that a change
// flagged while emptying does not remain.
BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Checks only that the path names an existing file and not a folder; reading the data is left to a
// derived class. The check comes before DeleteContents, so a bad path leaves the present contents
// untouched.
BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
  DWORD attr = ::GetFileAttributesA(lpszPathName);
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return FALSE;
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR) {
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::DeleteContents() {}

// Destroys the frames, which takes the views out of the list, and then deletes the document if
// auto delete was on at entry. The flag is off during the loop because the last RemoveView would
// otherwise enter this method again through OnChangedViewList.
void CDocument::OnCloseDocument() {
  BOOL bAutoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // the frames' destruction must not delete it again
  // The head is read afresh on each pass, because destroying one frame can remove several views at
  // once and a stored position would then be stale.
  while (!m_viewList.IsEmpty()) {
    CView *pView = static_cast<CView *>(m_viewList.GetHead());
    CFrameWnd *pFrame = pView->GetParentFrame();
    if (pFrame) {
      PreCloseFrame(pFrame);
      pFrame->DestroyWindow();
    } else {
      pView->DestroyWindow();
    }
    // A view whose window is gone has left the list; one that stayed is
    // taken out here so that the loop ends.
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
  }
  // The saved value is put back before the test below, so a document that its owner keeps (flag
  // off at entry) is emptied but not deleted.
  m_bAutoDelete = bAutoDelete;
  DeleteContents();
  // Must stay the last statement: no member may be touched after it.
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd *) { return SaveModified(); }
BOOL CDocument::SaveModified() { return TRUE; }
void CDocument::PreCloseFrame(CFrameWnd *) {}

// The document's own message map has the first chance at a command; what it does not handle goes
// on to its template, if it has one.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // The document may be deleted by this call, so nothing may follow it.
  OnCloseDocument();
}
void CDocument::OnFileSave() {
  if (!m_strPathName.IsEmpty()) OnSaveDocument(m_strPathName);
}
void CDocument::OnFileSaveAs() { OnFileSave(); }

// ---------------------------------------------------------------- templates

IMPLEMENT_DYNAMIC(CDocumentTemplate, CCmdTarget)

CDocumentTemplate::CDocumentTemplate(UINT nIDResource, CRuntimeClass *pDocClass, CRuntimeClass *pFrameClass,
                                     CRuntimeClass *pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass),
      m_hMenuShared(nullptr),
      m_hAccelTable(nullptr) {
  m_strDocStrings.LoadString(nIDResource);
}

CDocumentTemplate::~CDocumentTemplate() {
  // The template owns the shared menu. The MDI child frames only borrow the handle they get in
  // CreateNewFrame.
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
}

// Skips one newline for each field before the wanted one. For "A\nB\nC" and index 1, the first
// newline is at 1, so start is 2 and end is 3, which gives "B". Index 3 finds no third newline and
// returns FALSE with rString empty. A field that exists but is empty returns TRUE, so callers that
// need text test for both.
BOOL CDocumentTemplate::GetDocString(CString &rString, DocStringIndex index) const {
  // Fields separated by "\n", in the order of DocStringIndex.
  rString.Empty();
  int start = 0;
  for (int i = 0; i < int(index); i++) {
    int nl = m_strDocStrings.Find('\n', start);
    if (nl < 0) return FALSE;
    start = nl + 1;
  }
  int end = m_strDocStrings.Find('\n', start);
  // The last field has no newline after it and runs to the end of the string.
  rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return TRUE;
}

void CDocumentTemplate::LoadTemplate() {
  // The constructor has already tried to load the strings; this repeats the attempt only if they
  // are still empty.
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

// The base class only sets the link back to the template. CMultiDocumentTemplate extends this pair
// of methods with the list that keeps the documents.
void CDocumentTemplate::AddDocument(CDocument *pDoc) { pDoc->m_pDocTemplate = this; }
void CDocumentTemplate::RemoveDocument(CDocument *pDoc) { pDoc->m_pDocTemplate = nullptr; }

// Returns null when there is no class, creation fails or the object is not a CDocument; an object
// of the wrong type is deleted here. A document that is returned is already linked to this
// template.
CDocument *CDocumentTemplate::CreateNewDocument() {
  CObject *pObject = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
    delete pObject;
    return nullptr;
  }
  CDocument *pDoc = static_cast<CDocument *>(pObject);
  AddDocument(pDoc);
  return pDoc;
}

CFrameWnd *CDocumentTemplate::CreateNewFrame(CDocument *pDoc, CFrameWnd *pOther) {
  // The context passes the view class and the document through LoadFrame, so that the view made
  // inside the frame can be attached to this document.
  CCreateContext context = {m_pViewClass, pDoc, this, nullptr, pOther};
  CObject *pObject = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    delete pObject;
    return nullptr;
  }
  CFrameWnd *pFrame = static_cast<CFrameWnd *>(pObject);
  if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, AfxGetMainWnd(), &context))
    return nullptr;
  // Only MDI child frames take the template's menu and accelerators, which are switched in while
  // their document is active.
  if (pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) {
    static_cast<CMDIChildWnd *>(pFrame)->m_hMenuShared = m_hMenuShared;
    static_cast<CMDIChildWnd *>(pFrame)->m_hAccelShared = m_hAccelTable;
  }
  return pFrame;
}

void CDocumentTemplate::InitialUpdateFrame(CFrameWnd *pFrame, CDocument *pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Restarts from the head after each close, because a closing document deletes itself and its
// destructor removes it from the list, leaving any saved position unusable. The loop therefore
// depends on the documents having auto delete on.
void CDocumentTemplate::CloseAllDocuments(BOOL) {
  POSITION pos = GetFirstDocPosition();
  while (pos) {
    CDocument *pDoc = GetNextDoc(pos);
    pDoc->OnCloseDocument();
    pos = GetFirstDocPosition();  // the list changed
  }
}

// Stops at the first document that refuses. Those before it have already been through SaveModified
// and are not undone.
BOOL CDocumentTemplate::SaveAllModified() {
  for (POSITION pos = GetFirstDocPosition(); pos;)
    if (!GetNextDoc(pos)->SaveModified()) return FALSE;
  return TRUE;
}

IMPLEMENT_DYNAMIC(CMultiDocumentTemplate, CDocumentTemplate)

CMultiDocumentTemplate::CMultiDocumentTemplate(UINT nIDResource, CRuntimeClass *pDocClass,
                                               CRuntimeClass *pFrameClass, CRuntimeClass *pViewClass)
    : CDocumentTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_nUntitledCount(0) {
  LoadTemplate();
}

// Documents that outlive the template lose their link, so their destructors do not call
// RemoveDocument on a template that is gone. The documents themselves are not deleted.
CMultiDocumentTemplate::~CMultiDocumentTemplate() {
  while (!m_docList.IsEmpty()) static_cast<CDocument *>(m_docList.RemoveHead())->m_pDocTemplate = nullptr;
}

// Handles already loaded are kept, so a repeated call neither leaks a menu nor replaces one that
// frames are using.
void CMultiDocumentTemplate::LoadTemplate() {
  CDocumentTemplate::LoadTemplate();
  // The documents' menu and accelerators (shown while a document is active).
  if (m_hMenuShared == nullptr) {
    if (HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCEA(m_nIDResource), MAKEINTRESOURCEA(4)))
      m_hMenuShared = ::LoadMenuA(h, MAKEINTRESOURCEA(m_nIDResource));
  }
  if (m_hAccelTable == nullptr) {
    if (HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCEA(m_nIDResource), MAKEINTRESOURCEA(9)))
      m_hAccelTable = ::LoadAcceleratorsA(h, MAKEINTRESOURCEA(m_nIDResource));
  }
}

CDocument *CMultiDocumentTemplate::GetNextDoc(POSITION &rPos) const {
  return static_cast<CDocument *>(m_docList.GetNext(rPos));
}

void CMultiDocumentTemplate::AddDocument(CDocument *pDoc) {
  CDocumentTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

// Reached from the document's destructor. A document that is not in the list is simply unlinked.
void CMultiDocumentTemplate::RemoveDocument(CDocument *pDoc) {
  CDocumentTemplate::RemoveDocument(pDoc);
  POSITION pos = m_docList.Find(pDoc);
  if (pos) m_docList.RemoveAt(pos);
}

// The counter goes up before use, so a template named "Doc" yields "Doc1", then "Doc2". Numbers
// are not given back when a document closes. A missing or empty name field falls back to the
// general untitled string.
void CMultiDocumentTemplate::SetDefaultTitle(CDocument *pDocument) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
  CString title;
  // The explicit conversion is needed because Format takes variable arguments, where the compiler
  // does not convert a CString to a C string.
  title.Format("%s%u", name.operator LPCSTR(), ++m_nUntitledCount);
  pDocument->SetTitle(title);
}

// Creates the document first, then its frame and view, and only then fills the document: a null
// path means a new, untitled one. Returns null on failure, with nothing left for the caller to
// free.
CDocument *CMultiDocumentTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument *pDocument = CreateNewDocument();
  if (pDocument == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    return nullptr;
  }
  BOOL bAutoDelete = pDocument->m_bAutoDelete;
  pDocument->m_bAutoDelete = FALSE;  // a frame that fails must not delete it
  CFrameWnd *pFrame = CreateNewFrame(pDocument, nullptr);
  pDocument->m_bAutoDelete = bAutoDelete;
  if (pFrame == nullptr) {
    AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
    // Auto delete was off while the frame was being made, so the document still exists here and
    // has to be deleted by hand. Its destructor takes it off the template's list.
    delete pDocument;
    return nullptr;
  }
  if (lpszPathName == nullptr) {
    SetDefaultTitle(pDocument);
    if (!pDocument->OnNewDocument()) {
      // There is no delete here: auto delete is on again, so the document goes when the frame's
      // destruction removes its last view.
      pFrame->DestroyWindow();
      return nullptr;
    }
  } else {
    if (!pDocument->OnOpenDocument(lpszPathName)) {
      pFrame->DestroyWindow();
      return nullptr;
    }
    // The path is set only after a successful open, so that a failed one does not change the title
    // or path.
    pDocument->SetPathName(lpszPathName);
  }
  // Comes last, so that the views get their first update when the document already has its
  // contents and title.
  InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
  return pDocument;
}

// ---------------------------------------------------------------- the application's documents

void CWinApp::AddDocTemplate(CDocumentTemplate *pTemplate) { m_templateList.AddTail(pTemplate); }
POSITION CWinApp::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }
CDocumentTemplate *CWinApp::GetNextDocTemplate(POSITION &pos) const {
  return static_cast<CDocumentTemplate *>(m_templateList.GetNext(pos));
}

CDocument *CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
  // A document already open for the file is activated instead.
  for (POSITION pos = m_templateList.GetHeadPosition(); pos;) {
    CDocumentTemplate *pTemplate = static_cast<CDocumentTemplate *>(m_templateList.GetNext(pos));
    for (POSITION docPos = pTemplate->GetFirstDocPosition(); docPos;) {
      CDocument *pDoc = pTemplate->GetNextDoc(docPos);
      // The comparison ignores case, as Windows file names do. A null name matches nothing, so the
      // request falls through to a new document.
      if (lpszFileName && pDoc->GetPathName().CompareNoCase(lpszFileName) == 0) {
        POSITION viewPos = pDoc->GetFirstViewPosition();
        if (viewPos) {
          CFrameWnd *pFrame = pDoc->GetNextView(viewPos)->GetParentFrame();
          if (pFrame) pFrame->ActivateFrame();
        }
        return pDoc;
      }
    }
  }
  if (m_templateList.IsEmpty()) return nullptr;
  // The first template added handles the file whatever its extension, so the order of
  // AddDocTemplate calls matters.
  return static_cast<CDocumentTemplate *>(m_templateList.GetHead())->OpenDocumentFile(lpszFileName);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = m_templateList.GetHeadPosition(); pos;)
    static_cast<CDocumentTemplate *>(m_templateList.GetNext(pos))->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::SaveAllModified() {
  for (POSITION pos = m_templateList.GetHeadPosition(); pos;)
    if (!static_cast<CDocumentTemplate *>(m_templateList.GetNext(pos))->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::OnFileNew() {
  if (!m_templateList.IsEmpty())
    static_cast<CDocumentTemplate *>(m_templateList.GetHead())->OpenDocumentFile(nullptr);
}

void CWinApp::OnFilePrintSetup() {
  // No printer is installed.
  AfxMessageBox(AFX_IDS_NO_PRINTER, MB_OK | MB_ICONINFORMATION);
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName) {
  // There is no list after LoadStdProfileSettings was called with 0; the name is then dropped.
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

// Frees the old list first, so it can be called again with another size. With 0 the application
// keeps no list, and the other recent-file methods test for that.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU) {
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", int(nMaxMRU));
    m_pRecentFileList->ReadList();
  }
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUpdate *pCmdUI) {
  if (m_pRecentFileList == nullptr)
    pCmdUI->Enable(FALSE);
  else
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
  if (m_pRecentFileList == nullptr) return FALSE;
  // The command IDs run upwards from ID_FILE_MRU_FILE1, matching the order in which UpdateMenu
  // numbers its items. An ID just below that base becomes negative through the cast and is turned
  // away by the range check.
  int nIndex = int(nID - ID_FILE_MRU_FILE1);
  if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty()) return FALSE;
  // A file that cannot be opened is taken off the list. The result is still TRUE, because the
  // command itself was handled.
  if (OpenDocumentFile((*m_pRecentFileList)[nIndex]) == nullptr) m_pRecentFileList->Remove(nIndex);
  return TRUE;
}

void CWinApp::EnableShellOpen() { m_bShellOpen = TRUE; }

namespace {

// Writes a default value below HKEY_CURRENT_USER\Software\Classes.
BOOL set_class_key(LPCSTR lpszKey, LPCSTR lpszValue, LPCSTR lpszValueName = nullptr) {
  CString path("Software\\Classes\\");
  path += lpszKey;
  HKEY hKey = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
    return FALSE;
  // The length counts the terminating null, as REG_SZ data requires. A null lpszValueName writes
  // the key's default value.
  LONG rc = RegSetValueExA(hKey, lpszValueName, 0, REG_SZ, reinterpret_cast<const BYTE *>(lpszValue),
                           DWORD(lstrlenA(lpszValue) + 1));
  RegCloseKey(hKey);
  return rc == ERROR_SUCCESS;
}

}  // namespace

void CWinApp::RegisterShellFileTypes(BOOL) {
  // Per user (HKEY_CURRENT_USER\Software\Classes): no run needs
  // administrator rights.
  char exe[MAX_PATH];
  ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
  for (POSITION pos = m_templateList.GetHeadPosition(); pos;) {
    CDocumentTemplate *pTemplate = static_cast<CDocumentTemplate *>(m_templateList.GetNext(pos));
    CString typeId, typeName, ext;
    // A template without a file type ID has nothing to register and is skipped.
    if (!pTemplate->GetDocString(typeId, CDocumentTemplate::regFileTypeId) || typeId.IsEmpty()) continue;
    pTemplate->GetDocString(typeName, CDocumentTemplate::regFileTypeName);
    pTemplate->GetDocString(ext, CDocumentTemplate::filterExt);
    set_class_key(typeId, typeName);
    CString command;
    // "%%1" comes out as a literal %1, which the shell replaces with the file's path. Both parts
    // are quoted because paths may contain spaces: "C:\My App\a.exe" "%1".
    command.Format("\"%s\" \"%%1\"", exe);
    set_class_key(typeId + "\\shell\\open\\command", command);
    CString icon;
    icon.Format("%s,0", exe);
    set_class_key(typeId + "\\DefaultIcon", icon);
    // The extension's key points to the type ID, and the keys written above under that ID supply
    // the command and icon.
    if (!ext.IsEmpty()) set_class_key(ext, typeId);
  }
}

// Reads the same two string fields as RegisterShellFileTypes, so the template strings must not
// change between the two calls. RegDeleteTreeA also removes the subkeys, such as the open command
// and the icon.
void CWinApp::UnregisterShellFileTypes() {
  for (POSITION pos = m_templateList.GetHeadPosition(); pos;) {
    CDocumentTemplate *pTemplate = static_cast<CDocumentTemplate *>(m_templateList.GetNext(pos));
    CString typeId, ext;
    if (!pTemplate->GetDocString(typeId, CDocumentTemplate::regFileTypeId) || typeId.IsEmpty()) continue;
    pTemplate->GetDocString(ext, CDocumentTemplate::filterExt);
    RegDeleteTreeA(HKEY_CURRENT_USER, CString("Software\\Classes\\") + typeId);
    if (!ext.IsEmpty()) RegDeleteTreeA(HKEY_CURRENT_USER, CString("Software\\Classes\\") + ext);
  }
}

// The result is not a plain success flag: unregistering returns FALSE even when it has been done,
// and FileNew returns TRUE whatever came of OnFileNew. Commands not listed do nothing and return
// TRUE.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo &rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew: OnFileNew(); return TRUE;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::AppUnregister: UnregisterShellFileTypes(); return FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: AfxMessageBox(AFX_IDS_NO_PRINTER, MB_OK | MB_ICONINFORMATION); return FALSE;
    default: return TRUE;
  }
}

// ---------------------------------------------------------------- recent files

CString AfxAbbreviateName(LPCSTR lpszCanon, int nMaxLength, BOOL bAtLeastName) {
  // A path that fits is returned unchanged. When no shortened form fits, bAtLeastName chooses
  // between the bare file name, which may exceed nMaxLength, and an empty string.
  CString path(lpszCanon);
  if (path.GetLength() <= nMaxLength) return path;
  int nameStart = path.ReverseFind('\\') + 1;
  CString name = path.Mid(nameStart);
  // The 4 characters are the room needed for "...\" beside the name. A path without a backslash
  // has no folders to leave out.
  if (name.GetLength() >= nMaxLength - 4 || nameStart == 0) return bAtLeastName ? name : CString();
  // The first component (drive or server) is kept, then "\...", then as many
  // trailing components as fit.
  int firstEnd = path.Find('\\', path.Left(2) == "\\\\" ? path.Find('\\', 2) + 1 : 0);
  // For "C:\dir\f.txt" firstEnd is 2. For "\\srv\share\f.txt" the search starts after the server
  // name and gives 11, so the share is kept as well.
  CString head = path.Left(firstEnd + 1) + "...";
  // Drops leading folders one at a time until the rest fits. "C:\alpha\beta\gamma\file.txt" with a
  // limit of 22: cutting at 8 gives 26 characters, and cutting at 13 gives "C:\...\gamma\file.txt"
  // with 21, which is returned.
  for (int cut = path.Find('\\', firstEnd + 1); cut >= 0 && cut < nameStart; cut = path.Find('\\', cut + 1)) {
    CString candidate = head + path.Mid(cut);
    if (candidate.GetLength() <= nMaxLength) return candidate;
  }
  CString shortest = head + "\\" + name;
  if (shortest.GetLength() <= nMaxLength) return shortest;
  return bAtLeastName ? name : CString();
}

// The array has at least one element even for a size of 0, while m_nSize keeps the size given and
// bounds the loops. The list owns the array.
CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nSize(nSize),
      m_arrNames(new CString[size_t(nSize > 0 ? nSize : 1)]),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen) {}

CRecentFileList::~CRecentFileList() { delete[] m_arrNames; }

namespace {

// A name as a full path (relative names from the current folder), for
// comparing; the name itself when it makes none.
CString full_path_of(const CString &name) {
  char full[MAX_PATH * 2];
  DWORD nFull = name.IsEmpty() ? 0 : ::GetFullPathNameA(name, DWORD(sizeof full), full, nullptr);
  // When the buffer is too small, GetFullPathNameA returns the size it needs, so a result not
  // below the buffer size counts as a failure.
  return nFull > 0 && nFull < sizeof full ? CString(full) : name;
}

}  // namespace

void CRecentFileList::Add(LPCSTR lpszPathName) {
  // The entry is the full path (a relative name from the current folder), so
  // that it names the same file wherever the current folder goes later; one
  // file named two ways is one entry.
  CString full = full_path_of(lpszPathName);
  int i;
  // The last slot is not compared, since it is overwritten in either case. With A, B, C, D, adding
  // C stops at 2 and gives C, A, B, D; adding E runs to 3 and gives E, A, B, C, so D drops out.
  for (i = 0; i < m_nSize - 1; i++)
    if (full_path_of(m_arrNames[i]).CompareNoCase(full) == 0) break;  // already there: moves to the top
  for (; i > 0; i--) m_arrNames[i] = m_arrNames[i - 1];
  if (m_nSize > 0) m_arrNames[0] = full;
}

// Closes the gap, so that names stay together at the front: UpdateMenu stops at the first empty
// entry. Removing index 0 from A, B, C leaves B, C and an empty slot.
void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) return;
  for (int i = nIndex; i < m_nSize - 1; i++) m_arrNames[i] = m_arrNames[i + 1];
  m_arrNames[m_nSize - 1].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString &strName, int nIndex, LPCSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
  strName.Empty();
  if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty()) return FALSE;
  CString path = m_arrNames[nIndex];
  // lpszCurDir must end in a backslash. With "C:\docs\" (length 8), "C:\docs\a.txt" is shown as
  // "a.txt", while a file in "C:\docs2" keeps its full path.
  if (lpszCurDir && nCurDir > 0 && path.GetLength() > nCurDir && _strnicmp(path, lpszCurDir, size_t(nCurDir)) == 0)
    path = path.Mid(nCurDir);
  strName = AfxAbbreviateName(path, m_nMaxDisplayLength, bAtLeastName);
  return !strName.IsEmpty();
}

void CRecentFileList::UpdateMenu(CCmdUpdate *pCmdUI) {
  CMenu *pMenu = pCmdUI->m_pMenu;
  if (pMenu == nullptr) return;
  // The placeholder's text is saved before the items are first replaced, so that it can be shown
  // again when the list becomes empty.
  if (m_strOriginal.IsEmpty()) pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  if (m_nSize == 0 || m_arrNames[0].IsEmpty()) {
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  // Removes the placeholder or the items of an earlier update across the whole ID range, since
  // there may have been more names then than now.
  for (int i = 0; i < m_nSize; i++) pMenu->DeleteMenu(pCmdUI->m_nID + UINT(i), MF_BYCOMMAND);
  char curDir[MAX_PATH + 1];
  int nCurDir = int(::GetCurrentDirectoryA(MAX_PATH, curDir));
  // Adds the trailing backslash GetDisplayName needs; a root such as "C:\" already has one. The
  // extra byte in curDir leaves room for it.
  if (nCurDir > 0 && curDir[nCurDir - 1] != '\\') {
    curDir[nCurDir++] = '\\';
    curDir[nCurDir] = '\0';
  }
  int i;
  for (i = 0; i < m_nSize; i++) {
    CString name;
    if (!GetDisplayName(name, i, curDir, nCurDir)) break;
    // A single & in a menu text marks the shortcut key, so one in a file name is doubled to be
    // shown.
    name.Replace("&", "&&");
    CString text;
    // With m_nStart at 0 the first item gets the key 1, the tenth gets (0 + 9 + 1) % 10 = 0, and
    // the eleventh starts again at 1.
    text.Format("&%d %s", int((m_nStart + UINT(i) + 1) % 10), name.operator LPCSTR());
    // Position and ID advance together, so entry i gets the first ID plus i, which
    // OnOpenRecentFile turns back into the index.
    pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text);
  }
  // The caller goes on after the items just made.
  pCmdUI->m_nIndex--;
  // The menu's item count has changed, so the limit for the caller's walk through it is renewed.
  pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
  CWinApp *pApp = AfxGetApp();
  if (pApp == nullptr) return;
  for (int i = 0; i < m_nSize; i++) {
    CString entry;
    // Stored names count from 1: with the format "File%d", array index 0 is read from "File1". A
    // missing entry gives an empty slot.
    entry.Format(m_strEntryFormat, i + 1);
    m_arrNames[i] = pApp->GetProfileString(m_strSectionName, entry, "");
  }
}

void CRecentFileList::WriteList() {
  CWinApp *pApp = AfxGetApp();
  if (pApp == nullptr) return;
  // A null entry name deletes the whole section, so that names stored by an earlier, longer list
  // do not come back at the next ReadList.
  pApp->WriteProfileString(m_strSectionName, nullptr, nullptr);
  for (int i = 0; i < m_nSize; i++) {
    if (m_arrNames[i].IsEmpty()) continue;
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[i]);
  }
}
