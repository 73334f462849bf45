// Set PC and Flash Download on windows: they read their controls, call the
// plain rules and show their messages.
#include "target_dialogs.h"

#include <string>

#include "dialog_support.h"
#include "host_settings.h"
#include "processor.h"
#include "site_man.h"
#include "target_objects.h"
#include "status_words.h"
#include "target_dialog_rules.h"
#include "vyx_dialogs.h"
#include "vyx_strings.h"

using namespace vyx_dialogs;

// ------------------------------------------------------------------ Set PC

BEGIN_MESSAGE_MAP(CSetPCDlg, CTEV3Dialog)
ON_BN_CLICKED(IDC_SETPC_RETAIN, OnStackChoice)
ON_BN_CLICKED(IDC_SETPC_USER_DEFINED, OnStackChoice)
END_MESSAGE_MAP()

CSetPCDlg::CSetPCDlg(CWnd *pParentWnd)
    : CTEV3Dialog(IDD_SET_PC, pParentWnd), m_nStackChoice(0), m_pRequest(nullptr) {}

// Fills the members that DoDataExchange carries to the controls, so it belongs before the dialog
// is run. Only the pointer is kept: the request has to live until OnOK has written to it. With a
// null request the members stay as they were and OnOK writes nothing back.
void CSetPCDlg::SetRequest(CDBEC_SetPCRequest *pRequest) {
  m_pRequest = pRequest;
  if (!pRequest) return;
  SetPCTexts texts = SetPCTextsOf(pRequest->GetPC(), pRequest->GetMode(), pRequest->GetFramePointer());
  m_strPC = texts.pc.c_str();
  m_nStackChoice = texts.user_defined ? 1 : 0;
  m_strStack = texts.stack.c_str();
}

void CSetPCDlg::DoDataExchange(CDataExchangeRecord *pDX) {
  CTEV3Dialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SETPC_PC, m_strPC);
  // Ten characters hold "0x" and eight digits. Each length check follows the exchange of its own
  // field, because it tests the value just read.
  DDV_MaxChars(pDX, m_strPC, 10);
  // The value is the button's position in the group that starts at the named control, so 1 means
  // user defined only while that button comes second.
  DDX_Radio(pDX, IDC_SETPC_RETAIN, m_nStackChoice);
  DDX_Text(pDX, IDC_SETPC_STACK, m_strStack);
  DDV_MaxChars(pDX, m_strStack, 10);
}

BOOL CSetPCDlg::OnInitDialog() {
  CTEV3Dialog::OnInitDialog();
  // Reads the radio button, so it comes after the base class has set up the controls.
  EnableStack();
  return TRUE;
}

// Asks the button and not m_nStackChoice, which follows a click only at the next UpdateData(TRUE).
void CSetPCDlg::EnableStack() {
  if (CWnd *stack = GetDlgItem(IDC_SETPC_STACK))
    stack->EnableWindow(IsDlgButtonChecked(IDC_SETPC_USER_DEFINED) == BST_CHECKED);
}

void CSetPCDlg::OnStackChoice() { EnableStack(); }

void CSetPCDlg::OnOK() {
  // A failed exchange or length check keeps the dialog open with the request unchanged.
  if (!UpdateData(TRUE)) return;
  SetPCResult result;
  FieldCheck check = ConfirmSetPC({std::string(m_strPC), m_nStackChoice == 1, std::string(m_strStack)}, result);
  if (!check.Accepted()) {
    ShowFieldCheck(this, check);
    return;
  }
  if (m_pRequest) {
    // The request is touched only after the texts have passed, so a refused OK changes nothing in
    // it.
    m_pRequest->SetMode(static_cast<DBE_SETPC_MODES>(result.mode));
    m_pRequest->SetPC(result.pc);
    // With the stack retained the result's frame pointer is 0; writing it would wipe the value the
    // request came with.
    if (result.mode == kSetPCUserStack) m_pRequest->SetFramePointer(result.frame_pointer);
  }
  EndDialog(IDOK);
}

// ------------------------------------------------------------------ Flash Download

BEGIN_MESSAGE_MAP(CFlashDownloadDlg, CTEV3Dialog)
ON_BN_CLICKED(IDC_FLASH_ETHERNET, OnAction)
ON_BN_CLICKED(IDC_FLASH_DOWNLOAD, OnAction)
ON_BN_CLICKED(IDC_FLASH_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CFlashDownloadDlg::CFlashDownloadDlg(CWnd *pParentWnd, CSiteMan *pSiteMan)
    : CTEV3Dialog(IDD_FLASH_DOWNLOAD, pParentWnd), m_nAction(1), m_pSiteMan(pSiteMan) {}

void CFlashDownloadDlg::DoDataExchange(CDataExchangeRecord *pDX) {
  CTEV3Dialog::DoDataExchange(pDX);
  // Only the text is exchanged here; OnOK finds the processor through the chosen line's item data.
  DDX_CBString(pDX, IDC_FLASH_PROCESSOR, m_strProcessor);
  DDV_MaxChars(pDX, m_strProcessor, 64);
  DDX_Radio(pDX, IDC_FLASH_ETHERNET, m_nAction);
  DDX_Text(pDX, IDC_FLASH_IMAGE, m_strImage);
  DDV_MaxChars(pDX, m_strImage, 128);
  DDX_Text(pDX, IDC_FLASH_OPTIONS, m_strOptions);
  DDV_MaxChars(pDX, m_strOptions, 32);
}

BOOL CFlashDownloadDlg::OnInitDialog() {
  CTEV3Dialog::OnInitDialog();
  // Stays null without a site manager, and the list then selects its first line, if it has one.
  CProcessor *current = nullptr;
  if (m_pSiteMan) m_pSiteMan->GetCurrentProcessor(current);
  ProcessorList list =
      BuildFlashProcessorList(ProcessorCandidates(m_pSiteMan), current ? current->GetEngineProcessor() : nullptr);
  for (const ProcessorLine &line : list.lines) {
    int index =
        int(SendDlgItemMessage(IDC_FLASH_PROCESSOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str())));
    // Stored at the index the combo box returned for the string, so text and engine pointer stay
    // together; OnOK reads the pointer back from there.
    SendDlgItemMessage(IDC_FLASH_PROCESSOR, CB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(line.engine));
  }
  // The selection is a position in list.lines, so the combo box has to keep its strings in the
  // order they were added.
  if (list.selected >= 0) SendDlgItemMessage(IDC_FLASH_PROCESSOR, CB_SETCURSEL, WPARAM(list.selected));
  CheckRadioButton(IDC_FLASH_ETHERNET, IDC_FLASH_DOWNLOAD, m_nAction ? IDC_FLASH_DOWNLOAD : IDC_FLASH_ETHERNET);
  // Limits typing only. Text set by OnBrowse is not cut by it, so the check in DoDataExchange is
  // what stops a browsed path of more than 128 characters, quotes included.
  SendDlgItemMessage(IDC_FLASH_IMAGE, EM_LIMITTEXT, 128);
  SendDlgItemMessage(IDC_FLASH_OPTIONS, EM_LIMITTEXT, 32);
  // Has to follow CheckRadioButton, as it reads the button's state.
  EnableImageControls();
  return TRUE;
}

void CFlashDownloadDlg::EnableImageControls() {
  BOOL download = IsDlgButtonChecked(IDC_FLASH_DOWNLOAD) == BST_CHECKED;
  for (int id : {IDC_FLASH_IMAGE, IDC_FLASH_BROWSE, IDC_FLASH_OPTIONS})
    if (CWnd *control = GetDlgItem(id)) control->EnableWindow(download);
}

void CFlashDownloadDlg::OnAction() { EnableImageControls(); }

bool CFlashDownloadDlg::BrowseImage(CString &path) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "All Files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

void CFlashDownloadDlg::OnBrowse() {
  CString path;
  if (!BrowseImage(path)) return;
  // The command line puts a blank between image and options, so a path with a blank of its own
  // needs the quotes to remain one argument.
  SetDlgItemText(IDC_FLASH_IMAGE, QuoteImagePath(std::string(path)).c_str());
}

void CFlashDownloadDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  int selected = int(SendDlgItemMessage(IDC_FLASH_PROCESSOR, CB_GETCURSEL));
  // CB_GETCURSEL answers -1 when no line is chosen.
  CDBE_Processor *engine = selected < 0
                               ? nullptr
                               : reinterpret_cast<CDBE_Processor *>(
                                     SendDlgItemMessage(IDC_FLASH_PROCESSOR, CB_GETITEMDATA, WPARAM(selected)));
  // No site manager ends in the same message as no processor, so m_pSiteMan can be used below
  // without another test.
  CProcessor *processor = m_pSiteMan ? ProcessorObjectOf(engine) : nullptr;
  if (!processor) {
    VYXMessageBox(IDS_SELECT_PROCESSOR);
    return;
  }
  CDBE_Index first(0);
  CDBE_MemBank *bank = engine->GetNextMemBank(first);
  // Without a memory bank the loader is the little-endian one, "flash.li".
  std::string loader = FlashLoaderPath(vyx_host::program_path(), bank && bank->IsBigEndian());
  std::string command_line = FlashCommandLine(m_nAction == 1, std::string(m_strImage), std::string(m_strOptions));
  // Arguments and flag are both in place before LoadImage is called; the failure branch below
  // takes both back.
  processor->SetPendingArguments(command_line.c_str());
  processor->SetFlashDownloadPending(true);
  CProcessor *processors[1] = {processor};
  // A load that did not start leaves no flash download pending for the
  // processor's next image.
  if (m_pSiteMan->LoadImage(loader.c_str(), processors, 1, 0, 0, TRUE, FALSE) != SITEMAN_Ok) {
    processor->SetFlashDownloadPending(false);
    processor->SetPendingArguments("");
  }
  // Closes whether or not the load started; only a failed exchange or a missing processor keeps
  // the dialog open.
  EndDialog(IDOK);
}
