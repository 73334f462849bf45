// Search Memory on windows: the fields, the units list and the pattern
// history; the search itself is the plain CMemorySearch over the program's
// reads, progress and memory views.
#include "search_memory_dlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "dialog_support.h"
#include "main_frame.h"
#include "router.h"
#include "site_man.h"
#include "status_words.h"
#include "unit.h"
#include "vyx_dialogs.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

using namespace vyx_dialogs;

// ------------------------------------------------------------------ the program's reads

void CMemorySearchTarget::BeginProgress() {
  if (m_pFrame) m_pFrame->BeginProgress(IDS_SEARCHING_MEMORY);
}

void CMemorySearchTarget::EndProgress() {
  if (m_pFrame) m_pFrame->EndProgress();
}

// Reads one area through the router and copies out what was answered. False, for no router, no
// unit, a failed request or an answer of another type, makes the search stop at once. An answer
// without a buffer still counts as read and leaves bytes as it was, so the caller passes an empty
// vector.
bool CMemorySearchTarget::ReadMemory(uint32_t address, uint32_t size, std::vector<unsigned char> &bytes) {
  if (!m_pRouter || !m_pUnit) return false;
  CDBE_Memory request;
  request.SetThread(m_pUnit->GetEngineThread());
  request.AskForArea(address, size);
  request.SetMemOptions(static_cast<tagDBE_MEM_Options>(1));
  CDBEC_Single single;
  if (m_pRouter->CreateItem(&request, &single) != ROUTER_Ok) return false;
  CDBE_Param answer = single.GetValueOut();
  CDBE_Memory *memory = dynamic_cast<CDBE_Memory *>(answer.GetObject());
  if (memory && memory->GetBuffer()) {
    // The engine may transfer less than the buffer holds; only the bytes covered by both counts
    // are taken.
    unsigned long answered = std::min(memory->GetSize(), memory->GetBytesTransferred());
    bytes.assign(memory->GetBuffer(), memory->GetBuffer() + answered);
  }
  // The answer goes back after its bytes are copied, and also when it was no memory object. From
  // here on the memory pointer may only be compared with null, not followed.
  if (answer) m_pRouter->DeleteItem(answer);
  return memory != nullptr;
}

void CMemorySearchTarget::ShowHit(uint32_t address, uint32_t length) {
  if (m_pSiteMan) m_pSiteMan->OpenMemoryView(m_pUnit, address, length);
}

void CMemorySearchTarget::ShowEndReached() { VYXMessageBox(IDS_SEARCH_END_REACHED); }

// ------------------------------------------------------------------ the dialog

BEGIN_MESSAGE_MAP(CSearchMemoryDlg, CTEV3Dialog)
ON_BN_CLICKED(IDC_SEARCHMEM_FIND, OnFind)
ON_BN_CLICKED(IDC_SEARCHMEM_FIND_NEXT, OnFindNext)
END_MESSAGE_MAP()

CSearchMemoryDlg::CSearchMemoryDlg(CMainFrame *pFrame, IFrameHost *pHost)
    : CTEV3Dialog(IDD_SEARCH_MEMORY, pFrame), m_pFrame(pFrame), m_pHost(pHost) {}

// The window goes while the object is still a CSearchMemoryDlg, so messages sent during
// destruction reach this class's overrides, among them the empty PostNcDestroy.
CSearchMemoryDlg::~CSearchMemoryDlg() {
  if (m_hWnd) DestroyWindow();
}

BOOL CSearchMemoryDlg::OnInitDialog() {
  CTEV3Dialog::OnInitDialog();
  SendDlgItemMessage(IDC_SEARCHMEM_PATTERN, CB_LIMITTEXT, 200);
  // Ten characters hold "0x" and eight hex digits, the longest 32-bit address in that form.
  SendDlgItemMessage(IDC_SEARCHMEM_START, EM_LIMITTEXT, 10);
  SendDlgItemMessage(IDC_SEARCHMEM_END, EM_LIMITTEXT, 10);
  CheckRadioButton(IDC_SEARCHMEM_ASCII, IDC_SEARCHMEM_HEX, IDC_SEARCHMEM_ASCII);
  return TRUE;
}

// Stores the texts first and stops there when no window exists. A start of 4096 is shown as
// "0x1000". Without an end the field stays empty, and CheckSearchRequest refuses the search until
// one is typed.
void CSearchMemoryDlg::Setup(CUnit *pUnit, unsigned long nStart, unsigned long nEnd, LPCSTR lpszText, BOOL bHasEnd) {
  m_strPattern = lpszText ? lpszText : "";
  m_strStart.Format("0x%lx", nStart);
  if (bHasEnd)
    m_strEnd.Format("0x%lx", nEnd);
  else
    m_strEnd.Empty();
  if (!m_hWnd) return;
  CSiteMan *site_man = m_pHost ? m_pHost->GetSiteMan() : nullptr;
  CUnit *selected = pUnit;
  if (!selected && site_man) site_man->GetCurrentUnit(selected);
  SendDlgItemMessage(IDC_SEARCHMEM_PROCESSOR, CB_RESETCONTENT);
  int position = 0;
  CUnit *unit = nullptr;
  while (site_man && site_man->GetNextUnit(position, unit) == SITEMAN_Ok) {
    // The site manager can answer Ok with a null unit; such an entry gets no line and the walk
    // goes on.
    if (!unit) continue;
    CString name = unit->GetName();
    int index =
        int(SendDlgItemMessage(IDC_SEARCHMEM_PROCESSOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(name))));
    // Each line carries the bare unit pointer, which ChosenUnit reads back. The list does not own
    // the units, and its lines are rebuilt only by the next Setup.
    SendDlgItemMessage(IDC_SEARCHMEM_PROCESSOR, CB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(unit));
    if (unit == selected) SendDlgItemMessage(IDC_SEARCHMEM_PROCESSOR, CB_SETCURSEL, WPARAM(index));
  }
  SetDlgItemText(IDC_SEARCHMEM_PATTERN, m_strPattern);
  SetDlgItemText(IDC_SEARCHMEM_START, m_strStart);
  SetDlgItemText(IDC_SEARCHMEM_END, m_strEnd);
  if (CWnd *pattern = GetDlgItem(IDC_SEARCHMEM_PATTERN)) GotoDlgCtrl(pattern);
}

CUnit *CSearchMemoryDlg::ChosenUnit() const {
  int selected = int(SendDlgItemMessage(IDC_SEARCHMEM_PROCESSOR, CB_GETCURSEL));
  // CB_GETCURSEL answers CB_ERR, which is -1, when no line is selected. The null unit then makes
  // the first ReadMemory fail, and the search ends without a message.
  if (selected < 0) return nullptr;
  return reinterpret_cast<CUnit *>(SendDlgItemMessage(IDC_SEARCHMEM_PROCESSOR, CB_GETITEMDATA, WPARAM(selected)));
}

// Takes the fields afresh for every search, so edits made since Setup count. The range receives
// the pattern's bytes, while pattern receives the text as typed, for the history; neither is set
// when a check refuses.
bool CSearchMemoryDlg::ReadRequest(SearchRange &range, CString &pattern) {
  GetDlgItemText(IDC_SEARCHMEM_PATTERN, m_strPattern);
  GetDlgItemText(IDC_SEARCHMEM_START, m_strStart);
  GetDlgItemText(IDC_SEARCHMEM_END, m_strEnd);
  SearchRequest request;
  request.pattern = std::string(m_strPattern);
  request.hexadecimal = IsDlgButtonChecked(IDC_SEARCHMEM_HEX) == BST_CHECKED;
  request.start = std::string(m_strStart);
  request.end = std::string(m_strEnd);
  FieldCheck check = CheckSearchRequest(request, range);
  if (!check.Accepted()) {
    ShowFieldCheck(this, check);
    return false;
  }
  pattern = m_strPattern;
  return true;
}

// The target serves a single search. A missing host gives it null pointers, which its methods test
// before use.
std::unique_ptr<IMemorySearchTarget> CSearchMemoryDlg::NewTarget(CUnit *pUnit) {
  CRouter *router = m_pHost ? m_pHost->GetRouter() : nullptr;
  CSiteMan *site_man = m_pHost ? m_pHost->GetSiteMan() : nullptr;
  return std::unique_ptr<IMemorySearchTarget>(new CMemorySearchTarget(m_pFrame, router, site_man, pUnit));
}

void CSearchMemoryDlg::FillHistory() {
  // The latest pattern goes to the top of the list once.
  const std::vector<std::string> &history = m_search.History();
  if (history.empty()) return;
  const std::string &latest = history.front();
  // The start index -1 makes the combo box look through its whole list. Searching for an older
  // pattern again leaves the history's front unchanged, so that front is already listed and
  // nothing is inserted.
  if (SendDlgItemMessage(IDC_SEARCHMEM_PATTERN, CB_FINDSTRINGEXACT, WPARAM(-1),
                         reinterpret_cast<LPARAM>(latest.c_str())) != CB_ERR)
    return;
  SendDlgItemMessage(IDC_SEARCHMEM_PATTERN, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(latest.c_str()));
}

void CSearchMemoryDlg::Search(bool bFirst) {
  SearchRange range;
  CString pattern;
  if (!ReadRequest(range, pattern)) return;
  CWaitCursor wait;
  std::unique_ptr<IMemorySearchTarget> target = NewTarget(ChosenUnit());
  if (bFirst)
    m_search.Find(*target, range, std::string(pattern));
  else
    m_search.FindNext(*target, range, std::string(pattern));
  // This comes after the search because the search itself adds the pattern to the history. The
  // button then follows the search's state: enabled after a hit, disabled once the end is reached,
  // and unchanged after a failed read.
  FillHistory();
  if (CWnd *next = GetDlgItem(IDC_SEARCHMEM_FIND_NEXT)) next->EnableWindow(m_search.FindNextEnabled());
}

void CSearchMemoryDlg::OnFind() { Search(true); }
// The start field is still read and checked here, but after a hit the search goes on one byte past
// that hit.
void CSearchMemoryDlg::OnFindNext() { Search(false); }

// Only hides the window, so the fields, the pattern list and the place of the last hit are still
// there when the dialog is shown again. The focus moves to Find while the window is still visible,
// and UpdateWindow paints that change before it disappears.
void CSearchMemoryDlg::OnCancel() {
  if (CWnd *find = GetDlgItem(IDC_SEARCHMEM_FIND)) GotoDlgCtrl(find);
  UpdateWindow();
  ShowWindow(SW_HIDE);
}
