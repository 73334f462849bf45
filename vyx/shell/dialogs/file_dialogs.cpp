// The file dialogs: construction from their table, the processor lists of
// their templates, the profiling controls, and the confirmations, which read
// the controls, call the plain rules and show their messages.
#include "file_dialogs.h"

#include <string>

#include "dialog_support.h"
#include "helpers.h"
#include "processor.h"
#include "site_man.h"
#include "status_words.h"
#include "vyx_dialogs.h"

using namespace vyx_dialogs;

// A field's message: the string, formatted with its number where it takes
// one; the box goes through the debugger's one message box.
void ShowFieldCheck(CWnd *pDialog, const FieldCheck &check) {
  // A formatted message needs its string loaded first, because the number is put into the text; a
  // plain one goes to the box by its id.
  if (check.formatted) {
    CString format, text;
    format.LoadString(check.message);
    text.Format(format, check.argument);
    VYXMessageBox(text);
  } else {
    VYXMessageBox(check.message);
  }
  // GetDlgItem answers null when the dialog has no such control, and then the focus stays where it
  // is.
  if (CWnd *field = pDialog->GetDlgItem(check.field)) field->SetFocus();
}

// The processor objects of the site manager as the lists see them.
std::vector<ProcessorCandidate> ProcessorCandidates(CSiteMan *pSiteMan) {
  std::vector<ProcessorCandidate> candidates;
  // Without a site manager the list is empty, so the dialogs open with no processors to choose.
  if (!pSiteMan) return candidates;
  int position = 0;
  CProcessor *processor = nullptr;
  // The position is the cursor that GetNextProcessor moves; it starts at 0, and any answer other
  // than SITEMAN_Ok ends the walk.
  while (pSiteMan->GetNextProcessor(position, processor) == SITEMAN_Ok) {
    if (!processor) continue;
    CDBE_Processor *engine = processor->GetEngineProcessor();
    ProcessorCandidate candidate{std::string(processor->GetName()), engine, false, false, ""};
    // A processor without an engine keeps false flags and an empty image name. It is still added
    // here, and BuildProcessorList drops it.
    if (engine) {
      candidate.has_parent = engine->GetParent() != nullptr;
      candidate.has_default_thread = engine->GetDefaultThread() != nullptr;
      // A new index for each processor and a single call give the first image and no later one.
      CDBE_Index index(0);
      if (CDBE_Image *image = engine->GetNextImage(index)) candidate.image = std::string(image->GetName());
    }
    candidates.push_back(candidate);
  }
  return candidates;
}

// The dialog structure stores a pointer to the title, not a copy, so the title is held in a member
// that lives as long as the dialog. The template is set only for a nonzero id, and the flags in
// the same settings must then carry the template bit.
CVyxFileDialog::CVyxFileDialog(const FileDialogSettings &settings, CWnd *pParentWnd)
    : CFileDialog(settings.open, settings.default_ext, nullptr, settings.flags, settings.filter, pParentWnd),
      m_strTitle(settings.title) {
  m_ofn.lpstrTitle = m_strTitle;
  if (settings.template_id) m_ofn.lpTemplateName = MAKEINTRESOURCEA(settings.template_id);
}

// Both pointers are kept without taking ownership, so the site manager must outlive the dialog.
// The preselected processor is used only for comparing its address with the listed engines.
CProcessorFileDialog::CProcessorFileDialog(const FileDialogSettings &settings, CWnd *pParentWnd, CSiteMan *pSiteMan,
                                           CDBE_Processor *pPreselected)
    : CVyxFileDialog(settings, pParentWnd), m_pSiteMan(pSiteMan), m_pPreselected(pPreselected) {}

BOOL CProcessorFileDialog::OnInitDialog() { return CVyxFileDialog::OnInitDialog(); }

// Fills the list box from BuildProcessorList and stores each engine pointer as item data, which
// SelectedProcessors later reads back. An image list also gets a scroll width, and the chosen line
// is selected in the way the box's style requires.
void CProcessorFileDialog::FillProcessors(int nListId, ProcessorListKind kind) {
  ProcessorList list = BuildProcessorList(ProcessorCandidates(m_pSiteMan), kind, m_pPreselected);
  CWnd *control = GetDlgItem(nListId);
  if (!control) return;
  bool multiple = (control->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  CClientDC dc(control);
  // Widths have to be measured in the list's own font, since a new device context starts with a
  // different one. The former font is put back below, before the context is released.
  CFont *previous = dc.SelectObject(control->GetFont());
  int extent = 0;
  for (const ProcessorLine &line : list.lines) {
    // LB_ADDSTRING answers the index where the line landed, and the engine pointer must go to that
    // same index.
    int index = int(SendDlgItemMessage(nListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.text.c_str())));
    SendDlgItemMessage(nListId, LB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(line.engine));
    CSize size = dc.GetTextExtent(line.text.c_str(), int(line.text.size()));
    if (size.cx > extent) extent = size.cx;
  }
  dc.SelectObject(previous);
  // A list box does not work out its own scroll width. The image lines can be long because they
  // carry the image name, so the widest measured line is passed on.
  if (kind == ProcessorListKind::kImage) SendDlgItemMessage(nListId, LB_SETHORIZONTALEXTENT, WPARAM(extent));
  if (list.selected < 0) return;
  // The selected number is a position in the built list, so it fits the box only while the box
  // keeps lines in the order they were added; a sorting style in the template would break this.
  // LB_SETSEL works on multiple-selection boxes and LB_SETCURSEL on single-selection ones.
  if (multiple)
    SendDlgItemMessage(nListId, LB_SETSEL, TRUE, list.selected);
  else
    SendDlgItemMessage(nListId, LB_SETCURSEL, WPARAM(list.selected));
}

// Answers the engine pointers of the chosen lines in list order, for both kinds of list box. A
// missing control or no choice gives an empty vector, which the confirmations turn into the
// message to select a processor.
std::vector<const void *> CProcessorFileDialog::SelectedProcessors(int nListId) const {
  std::vector<const void *> selected;
  CWnd *control = GetDlgItem(nListId);
  if (!control) return selected;
  int count = int(SendDlgItemMessage(nListId, LB_GETCOUNT));
  bool multiple = (control->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  // A single-selection box without a choice answers LB_ERR, which is -1 and so equals no line
  // index.
  int current = multiple ? -1 : int(SendDlgItemMessage(nListId, LB_GETCURSEL));
  for (int i = 0; i < count; ++i) {
    // LB_GETSEL answers a negative value on error, so the test is for greater than 0 and not for
    // nonzero.
    bool chosen = multiple ? SendDlgItemMessage(nListId, LB_GETSEL, WPARAM(i)) > 0 : i == current;
    if (chosen)
      selected.push_back(reinterpret_cast<const void *>(SendDlgItemMessage(nListId, LB_GETITEMDATA, WPARAM(i))));
  }
  return selected;
}

CString CProcessorFileDialog::ControlText(int nId) const {
  CString text;
  GetDlgItemText(nId, text);
  return text;
}

// The result is meant for OnFileNameOK, where a nonzero answer makes the framework keep the dialog
// open. When an action failed but no field was refused, the dialog stays open and no message is
// shown from here.
BOOL CProcessorFileDialog::Answer(const Confirmation &answer) {
  if (!answer.check.Accepted()) ShowFieldCheck(this, answer.check);
  return answer.stay_open ? TRUE : FALSE;
}

// Turns engine pointers back into the site manager's own objects by walking all processors again
// for each pointer. The order is kept, and an engine that is no longer found is left out, so the
// result can be shorter than the input.
std::vector<CProcessor *> CProcessorFileDialog::ProcessorObjects(const std::vector<const void *> &processors) const {
  std::vector<CProcessor *> objects;
  if (!m_pSiteMan) return objects;
  for (const void *engine : processors) {
    int position = 0;
    CProcessor *processor = nullptr;
    while (m_pSiteMan->GetNextProcessor(position, processor) == SITEMAN_Ok) {
      if (processor && processor->GetEngineProcessor() == engine) {
        objects.push_back(processor);
        break;
      }
    }
  }
  return objects;
}

unsigned long CProcessorFileDialog::LoadImageFile(const std::string &path,
                                                  const std::vector<const void *> &processors, unsigned long flags,
                                                  unsigned long interval) {
  std::vector<CProcessor *> objects = ProcessorObjects(processors);
  // Without a site manager, or when no engine could be matched to an object, the answer is given
  // here and the site manager is not called.
  if (!m_pSiteMan || objects.empty()) return SITEMAN_WrongProcessor;
  return unsigned(
      m_pSiteMan->LoadImage(path.c_str(), objects.data(), int(objects.size()), flags, interval, TRUE, FALSE));
}

unsigned long CProcessorFileDialog::LoadSymbols(const std::string &path, const std::vector<const void *> &processors,
                                                unsigned long flags, unsigned long interval) {
  std::vector<CProcessor *> objects = ProcessorObjects(processors);
  if (!m_pSiteMan || objects.empty()) return SITEMAN_WrongProcessor;
  return unsigned(m_pSiteMan->LoadSymbols(path.c_str(), objects.data(), int(objects.size()), flags, interval));
}

// The engine pointer is passed on directly, without the lookup that LoadImageFile needs. The cast
// holds because ProcessorCandidates stored a CDBE_Processor pointer in the first place; putting
// another type there would break this method and SaveMemory.
unsigned long CProcessorFileDialog::LoadMemory(const std::string &path, const void *processor, uint32_t address) {
  if (!m_pSiteMan) return SITEMAN_WrongProcessor;
  return unsigned(m_pSiteMan->LoadMemoryFromFile(path.c_str(),
                                                 static_cast<CDBE_Processor *>(const_cast<void *>(processor)),
                                                 address));
}

unsigned long CProcessorFileDialog::SaveMemory(const std::string &path, const void *processor, uint32_t start,
                                               uint32_t length) {
  if (!m_pSiteMan) return SITEMAN_WrongProcessor;
  return unsigned(m_pSiteMan->SaveMemoryToFile(path.c_str(),
                                               static_cast<CDBE_Processor *>(const_cast<void *>(processor)), start,
                                               length));
}

// ------------------------------------------------------------------ Load Image

BEGIN_MESSAGE_MAP(CLoadImageDlg, CProcessorFileDialog)
ON_BN_CLICKED(IDC_LOADIMAGE_PROFILE, OnProfile)
ON_BN_CLICKED(IDC_LOADSYMBOLS_FLAT, OnFlat)
END_MESSAGE_MAP()

CLoadImageDlg::CLoadImageDlg(CWnd *pParentWnd, CSiteMan *pSiteMan, CDBE_Processor *pPreselected, BOOL bLoadImage)
    : CProcessorFileDialog(bLoadImage ? kLoadImageSettings : kLoadSymbolsSettings, pParentWnd, pSiteMan,
                           pPreselected),
      m_bLoadImage(bLoadImage) {}

// The order matters at the end: EnableProfiling reads the buttons, so it runs after the radio
// buttons have their starting state.
BOOL CLoadImageDlg::OnInitDialog() {
  CProcessorFileDialog::OnInitDialog();
  FillProcessors(IDC_LOADIMAGE_PROCESSORS, ProcessorListKind::kImage);
  SetDlgItemText(IDC_LOADIMAGE_INTERVAL, "100");
  // Ten characters are enough for the largest accepted interval, 4294967295.
  SendDlgItemMessage(IDC_LOADIMAGE_INTERVAL, EM_LIMITTEXT, 10);
  // Set only for Load Image; the symbols variant of this dialog uses the other template.
  if (m_bLoadImage) CheckRadioButton(IDC_LOADIMAGE_CALL_GRAPH, IDC_LOADIMAGE_FLAT, IDC_LOADIMAGE_FLAT);
  EnableProfiling();
  return TRUE;
}

// Brings the profiling controls in line with the buttons, at start-up and after each click. For
// Load Image the profile box governs the interval, its labels and both radio buttons; in the
// symbols variant the flat box governs the interval field alone.
void CLoadImageDlg::EnableProfiling() {
  if (m_bLoadImage) {
    BOOL enable = IsDlgButtonChecked(IDC_LOADIMAGE_PROFILE) == BST_CHECKED;
    for (int id : {IDC_LOADIMAGE_INTERVAL_LABEL, IDC_LOADIMAGE_UNITS_LABEL, IDC_LOADIMAGE_CALL_GRAPH,
                   IDC_LOADIMAGE_FLAT, IDC_LOADIMAGE_INTERVAL})
      if (CWnd *control = GetDlgItem(id)) control->EnableWindow(enable);
  } else if (CWnd *interval = GetDlgItem(IDC_LOADIMAGE_INTERVAL)) {
    interval->EnableWindow(IsDlgButtonChecked(IDC_LOADSYMBOLS_FLAT) == BST_CHECKED);
  }
}

void CLoadImageDlg::OnProfile() { EnableProfiling(); }
void CLoadImageDlg::OnFlat() { EnableProfiling(); }

// The interval through the framework's exchange, which shows its own message
// and focuses the field when the text is not a number from 1 to 4294967295.
static BOOL ReadInterval(CWnd *pDialog, DWORD &interval) {
  // The exchange functions refuse a value by throwing. Framework exceptions are caught by pointer
  // and released with Delete, and FALSE tells the caller to keep the dialog open.
  try {
    CDataExchangeRecord dx(pDialog, TRUE);
    DDX_Text(&dx, IDC_LOADIMAGE_INTERVAL, interval);
    DDV_MinMaxDWord(&dx, interval, 1, 0xFFFFFFFFul);
  } catch (CUserException *e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// The interval is read first, whether or not profiling is ticked, so an invalid one keeps the
// dialog open in either case. The dialog passes itself as the actions object, so ConfirmLoadImage
// calls back into LoadImageFile or LoadSymbols above.
BOOL CLoadImageDlg::OnFileNameOK() {
  DWORD interval = 0;
  if (!ReadInterval(this, interval)) return TRUE;
  // Both buttons are asked only for Load Image; in the symbols variant the two values are false
  // without looking at any control.
  bool profile = m_bLoadImage && IsDlgButtonChecked(IDC_LOADIMAGE_PROFILE) == BST_CHECKED;
  bool call_graph = m_bLoadImage && IsDlgButtonChecked(IDC_LOADIMAGE_CALL_GRAPH) == BST_CHECKED;
  return Answer(ConfirmLoadImage(*this, std::string(GetPathName()), SelectedProcessors(IDC_LOADIMAGE_PROCESSORS),
                                 m_bLoadImage != FALSE, profile, call_graph, interval));
}

// ------------------------------------------------------------------ Load Debug Symbols

BEGIN_MESSAGE_MAP(CLoadSymbolsDlg, CProcessorFileDialog)
ON_BN_CLICKED(IDC_LOADSYMBOLS_FLAT, OnFlat)
END_MESSAGE_MAP()

CLoadSymbolsDlg::CLoadSymbolsDlg(CWnd *pParentWnd, CSiteMan *pSiteMan, CDBE_Processor *pPreselected)
    : CProcessorFileDialog(kLoadSymbolsSettings, pParentWnd, pSiteMan, pPreselected) {}

// Uses the same list and interval ids as the Load Image dialog. OnFlat comes last so that the
// interval field starts out matching the flat box.
BOOL CLoadSymbolsDlg::OnInitDialog() {
  CProcessorFileDialog::OnInitDialog();
  FillProcessors(IDC_LOADIMAGE_PROCESSORS, ProcessorListKind::kImage);
  SetDlgItemText(IDC_LOADIMAGE_INTERVAL, "100");
  SendDlgItemMessage(IDC_LOADIMAGE_INTERVAL, EM_LIMITTEXT, 10);
  OnFlat();
  return TRUE;
}

void CLoadSymbolsDlg::OnFlat() {
  if (CWnd *interval = GetDlgItem(IDC_LOADIMAGE_INTERVAL))
    interval->EnableWindow(IsDlgButtonChecked(IDC_LOADSYMBOLS_FLAT) == BST_CHECKED);
}

// As in Load Image, the interval must be valid even when the flat box is clear. With the box
// ticked the symbols are loaded with flags 2, otherwise with 0.
BOOL CLoadSymbolsDlg::OnFileNameOK() {
  DWORD interval = 0;
  if (!ReadInterval(this, interval)) return TRUE;
  return Answer(ConfirmLoadSymbols(*this, std::string(GetPathName()), SelectedProcessors(IDC_LOADIMAGE_PROCESSORS),
                                   IsDlgButtonChecked(IDC_LOADSYMBOLS_FLAT) == BST_CHECKED, interval));
}

// ------------------------------------------------------------------ Load and Save Memory

CLoadMemoryDlg::CLoadMemoryDlg(CWnd *pParentWnd, CSiteMan *pSiteMan, CDBE_Processor *pPreselected)
    : CProcessorFileDialog(kLoadMemorySettings, pParentWnd, pSiteMan, pPreselected) {}

BOOL CLoadMemoryDlg::OnInitDialog() {
  CProcessorFileDialog::OnInitDialog();
  FillProcessors(IDC_LOADMEMORY_PROCESSORS, ProcessorListKind::kLoadMemory);
  // Ten characters hold both "0xFFFFFFFF" and 4294967295, the largest address in either notation.
  SendDlgItemMessage(IDC_LOADMEMORY_ADDRESS, EM_LIMITTEXT, 10);
  SetDlgItemText(IDC_LOADMEMORY_ADDRESS, "0x0");
  return TRUE;
}

// The address goes on as text: ConfirmLoadMemory parses it and names the field to focus if it is
// refused.
BOOL CLoadMemoryDlg::OnFileNameOK() {
  return Answer(ConfirmLoadMemory(*this, std::string(GetPathName()),
                                  std::string(ControlText(IDC_LOADMEMORY_ADDRESS)),
                                  SelectedProcessors(IDC_LOADMEMORY_PROCESSORS)));
}

CSaveMemoryDlg::CSaveMemoryDlg(CWnd *pParentWnd, CSiteMan *pSiteMan, CDBE_Processor *pPreselected)
    : CProcessorFileDialog(kSaveMemorySettings, pParentWnd, pSiteMan, pPreselected) {}

// The starting values form a valid request, address 0 and length 255, so the user can confirm as
// soon as a file and a processor are chosen.
BOOL CSaveMemoryDlg::OnInitDialog() {
  CProcessorFileDialog::OnInitDialog();
  FillProcessors(IDC_SAVEMEMORY_PROCESSOR, ProcessorListKind::kSaveMemory);
  SendDlgItemMessage(IDC_SAVEMEMORY_ADDRESS, EM_LIMITTEXT, 10);
  SendDlgItemMessage(IDC_SAVEMEMORY_LENGTH, EM_LIMITTEXT, 10);
  SetDlgItemText(IDC_SAVEMEMORY_ADDRESS, "0x0");
  SetDlgItemText(IDC_SAVEMEMORY_LENGTH, "0xff");
  return TRUE;
}

// Saving takes one processor, so the first chosen line counts. With none chosen a null pointer is
// passed, which ConfirmSaveMemory refuses after it has checked the address and the length.
BOOL CSaveMemoryDlg::OnFileNameOK() {
  std::vector<const void *> selected = SelectedProcessors(IDC_SAVEMEMORY_PROCESSOR);
  return Answer(
      ConfirmSaveMemory(*this, std::string(GetPathName()), std::string(ControlText(IDC_SAVEMEMORY_ADDRESS)),
                        std::string(ControlText(IDC_SAVEMEMORY_LENGTH)), selected.empty() ? nullptr : selected[0]));
}
