// The six pages of Configure Interface and the sheet that shows them.
#include "config_pages.h"

#include <cstring>
#include <initializer_list>

#include "helpers.h"
#include "main_frame.h"
#include "settings_actions.h"
#include "vyx_dialogs.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

namespace {

// The drop-down list's texts; the list is sorted, so it shows them ATTACH,
// HALT, NOHALT.
const char *const kConnectionTexts[] = {
    "HALT:       Stop target when connecting",
    "NOHALT:  Do not stop target when connecting",
    "ATTACH:  Connect according to target properties",
};
// The target connection of each drop-down index.
const int kConnectionOfIndex[] = {3, 1, 2};

// Each Min/Max pair serves two checks: SetSpinRange gives it to the spin control, and
// DDV_MinMaxInt applies it to typed text. Both take the pair from here, so arrows and typing keep
// the same limits.
const int kRecentSizeMin = 4;
const int kRecentSizeMax = 16;
const int kTabSizeMin = 1;
const int kTabSizeMax = 12;
const int kThresholdMin = 4;
const int kThresholdMax = 256;
// Longest user format, in characters, that the Formatting page accepts for a group.
const int kFormatMaxChars = 16;
// The refresh interval is edited in tenths of a second: 1 to 600 tenths are stored as 100 to 60000
// milliseconds.
const int kTenthsMin = 1;
const int kTenthsMax = 600;
const int kMillisecondsPerTenth = 100;

// The Formatting page's groups: their controls and the frame's format each shows.
struct FormatGroup {
  int auto_id;
  int user_id;
  int edit_id;
  int frame_format;
};
// An entry's position is also the index into m_nKind and m_strFormat, while frame_format is the
// index into the frame's arrays. The two numberings are separate, so go through this table
// whenever a value passes between page and frame.
const FormatGroup kFormatGroups[CConfigFormat::kGroups] = {
    {IDC_CONFIG_DEC_AUTO, IDC_CONFIG_DEC_USER, IDC_CONFIG_DEC_FORMAT, CMainFrame::kFormatDecimal},
    {IDC_CONFIG_HEX_AUTO, IDC_CONFIG_HEX_USER, IDC_CONFIG_HEX_FORMAT, CMainFrame::kFormatHex},
    {IDC_CONFIG_FLOAT_AUTO, IDC_CONFIG_FLOAT_USER, IDC_CONFIG_FLOAT_FORMAT, CMainFrame::kFormatSingle},
    {IDC_CONFIG_DOUBLE_AUTO, IDC_CONFIG_DOUBLE_USER, IDC_CONFIG_DOUBLE_FORMAT, CMainFrame::kFormatDouble},
    {IDC_CONFIG_Q15_AUTO, IDC_CONFIG_Q15_USER, IDC_CONFIG_Q15_FORMAT, CMainFrame::kFormatQ15},
    {IDC_CONFIG_Q31_AUTO, IDC_CONFIG_Q31_USER, IDC_CONFIG_Q31_FORMAT, CMainFrame::kFormatQ31},
};

// The Toolbars page's checks, in their order, with the toolbar each shows.
const int kToolbarChecks[CConfigToolbar::kToolbars] = {
    IDC_CONFIG_TB_FILE,         IDC_CONFIG_TB_SEARCH,  IDC_CONFIG_TB_PROCESSOR_VIEWS,
    IDC_CONFIG_TB_SYSTEM_VIEWS, IDC_CONFIG_TB_EXECUTE, IDC_CONFIG_TB_HELP,
};
// Runs parallel to kToolbarChecks and m_bShow: index 3 is System Views in all three. Reordering
// one means reordering the others and renumbering kToolbarApplyOrder.
const UINT kToolbarIds[CConfigToolbar::kToolbars] = {
    IDR_TOOLBAR_FILE,         IDR_TOOLBAR_SEARCH,  IDR_TOOLBAR_PROCESSOR_VIEWS,
    IDR_TOOLBAR_SYSTEM_VIEWS, IDR_TOOLBAR_EXECUTE, IDR_TOOLBAR_HELP,
};
// The order Apply shows them in (indices into the checks): File, Search,
// System Views, Processor Views, Help, Execute.
const int kToolbarApplyOrder[CConfigToolbar::kToolbars] = {0, 1, 3, 2, 5, 4};

const char kScriptExtension[] = ".txt";
// Pairs of shown text and pattern, separated by bars; the double bar ends the list.
const char kScriptFilter[] = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
const DWORD kScriptFlags = 0x804;  // hide read-only, path must exist
const char kScriptTitle[] = "Select filename";
const char kNoScriptName[] = "You must specify a configuration script filename.";

// Index i here, in kRecentSpins and in m_nRecentSizes means the same list: files, images, symbols,
// sessions.
const int kRecentEdits[4] = {IDC_CONFIG_RECENT_FILES, IDC_CONFIG_RECENT_IMAGES, IDC_CONFIG_RECENT_SYMBOLS,
                             IDC_CONFIG_RECENT_SESSIONS};
const int kRecentSpins[4] = {IDC_CONFIG_RECENT_FILES_SPIN, IDC_CONFIG_RECENT_IMAGES_SPIN,
                             IDC_CONFIG_RECENT_SYMBOLS_SPIN, IDC_CONFIG_RECENT_SESSIONS_SPIN};

// The result can still be null, when there is no main window or it is not a CMainFrame. The page
// constructors then use fixed defaults and every OnApply returns FALSE.
CMainFrame *FrameOrMainWindow(CMainFrame *frame) {
  return frame ? frame : dynamic_cast<CMainFrame *>(AfxGetMainWnd());
}

// Limits what the arrows can reach; a number typed into the edit is checked separately in
// DoDataExchange. A control missing from the page is skipped.
void SetSpinRange(CWnd *page, int nID, int nLower, int nUpper) {
  if (CWnd *spin = page->GetDlgItem(nID)) spin->SendMessage(UDM_SETRANGE32, WPARAM(nLower), LPARAM(nUpper));
}

}  // namespace

// ------------------------------------------------------------------ common

CConfigPage::CConfigPage(UINT nIDTemplate, CMainFrame *pFrame)
    : CPropertyPage(nIDTemplate), m_pFrame(FrameOrMainWindow(pFrame)) {}

// Filling the controls can send the same change notifications as a user's edit. They are ignored
// until OnInitDialog sets m_bReady, so a page that has just opened does not count as modified.
void CConfigPage::Changed() {
  if (m_bReady) SetModified(TRUE);
}

// Does nothing when the page has no control with this ID.
void CConfigPage::EnableItem(int nID, BOOL bEnable) {
  if (CWnd *item = GetDlgItem(nID)) item->EnableWindow(bEnable);
}

// ------------------------------------------------------------------ General

BEGIN_MESSAGE_MAP(CConfigGeneral, CConfigPage)
ON_BN_CLICKED(IDC_CONFIG_AUTO_SESSION, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_REPORT_EXCEPTIONS, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_REPORT_WARNINGS, OnControlChanged)
ON_CBN_SELCHANGE(IDC_CONFIG_CONNECTION, OnControlChanged)
ON_EN_CHANGE(IDC_CONFIG_RECENT_FILES, OnSizeChanged)
ON_EN_CHANGE(IDC_CONFIG_RECENT_IMAGES, OnSizeChanged)
ON_EN_CHANGE(IDC_CONFIG_RECENT_SYMBOLS, OnSizeChanged)
ON_EN_CHANGE(IDC_CONFIG_RECENT_SESSIONS, OnSizeChanged)
END_MESSAGE_MAP()

CConfigGeneral::CConfigGeneral(CMainFrame *pFrame) : CConfigPage(IDD_CONFIG_GENERAL, pFrame) {
  // The page works on copies, so nothing reaches the frame's settings before OnApply. The values
  // after the colons are used when there is no frame.
  m_bReportExceptions = m_pFrame ? m_pFrame->Settings().m_bReportExceptions : 1;
  m_bReportAllWarnings = m_pFrame ? m_pFrame->Settings().m_bReportAllWarnings : 0;
  m_bAutoSession = m_pFrame ? m_pFrame->Settings().m_bAutoSession : 1;
  m_nTargetConnection = m_pFrame ? m_pFrame->Settings().m_nTargetConnection : 1;
  for (int i = 0; i < 4; i++) m_nRecentSizes[i] = m_pFrame ? m_pFrame->Settings().m_nRecentSizes[i] : 4;
  m_nConnectionIndex = ConnectionIndex(m_nTargetConnection);
}

// Positions in the sorted list: connections 1 and 2 sit at the index equal to their number, and
// any other value selects index 0, ATTACH. Connection 3 therefore gives 0, and
// ConnectionOfIndex(0) gives 3 back.
int CConfigGeneral::ConnectionIndex(int nConnection) {
  return nConnection == 1 || nConnection == 2 ? nConnection : 0;
}

// An index outside 0 to 2 counts as index 0. The -1 that CB_GETCURSEL returns when nothing is
// selected thus becomes connection 3.
int CConfigGeneral::ConnectionOfIndex(int nIndex) {
  return nIndex >= 0 && nIndex < 3 ? kConnectionOfIndex[nIndex] : kConnectionOfIndex[0];
}

// Runs in both directions, filling the controls from the members or the members from the controls.
// The connection list is not part of it: OnInitDialog sets its selection and OnOK reads it.
void CConfigGeneral::DoDataExchange(CDataExchangeRecord *pDX) {
  DDX_Check(pDX, IDC_CONFIG_AUTO_SESSION, m_bAutoSession);
  DDX_Check(pDX, IDC_CONFIG_REPORT_EXCEPTIONS, m_bReportExceptions);
  DDX_Check(pDX, IDC_CONFIG_REPORT_WARNINGS, m_bReportAllWarnings);
  for (int i = 0; i < 4; i++) {
    DDX_Text(pDX, kRecentEdits[i], m_nRecentSizes[i]);
    // Must directly follow the DDX call for the same edit, because a failed check returns the
    // focus to the control exchanged last. Sizes 4 and 16 pass; 3 and 17 are refused.
    DDV_MinMaxInt(pDX, m_nRecentSizes[i], kRecentSizeMin, kRecentSizeMax);
  }
}

// The selection is set after the texts have been added, since an index means nothing in an empty
// list. m_bReady comes last so that none of the filling counts as a change.
BOOL CConfigGeneral::OnInitDialog() {
  if (CWnd *list = GetDlgItem(IDC_CONFIG_CONNECTION))
    for (const char *text : kConnectionTexts) list->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  CConfigPage::OnInitDialog();
  for (int spin : kRecentSpins) SetSpinRange(this, spin, kRecentSizeMin, kRecentSizeMax);
  if (CWnd *list = GetDlgItem(IDC_CONFIG_CONNECTION))
    list->SendMessage(CB_SETCURSEL, WPARAM(ConnectionIndex(m_nTargetConnection)));
  m_bReady = TRUE;
  return TRUE;
}

// Keeps the raw list index; OnApply turns it into a connection after the base call has come
// through here. If the list is missing, the index from the constructor stays.
void CConfigGeneral::OnOK() {
  if (CWnd *list = GetDlgItem(IDC_CONFIG_CONNECTION)) m_nConnectionIndex = int(list->SendMessage(CB_GETCURSEL));
  CConfigPage::OnOK();
}

void CConfigGeneral::OnSizeChanged() {
  // Changed() has this guard too, but it is needed here as well: without it, filling the edits
  // would set m_bSizesChanged and the first Apply would resize the lists for nothing.
  if (!m_bReady) return;
  m_bSizesChanged = TRUE;
  Changed();
}

// The base call goes first, so a refused page leaves the frame's settings as they were.
BOOL CConfigGeneral::OnApply() {
  if (!CConfigPage::OnApply() || !m_pFrame) return FALSE;
  m_pFrame->Settings().m_bReportAllWarnings = m_bReportAllWarnings;
  m_pFrame->Settings().m_bReportExceptions = m_bReportExceptions;
  // SetRecentListSizes takes no arguments, so the new sizes must be in the settings before the
  // call. Clearing the flag keeps a second Apply from repeating the work until a size is edited
  // again.
  if (m_bSizesChanged) {
    for (int i = 0; i < 4; i++) m_pFrame->Settings().m_nRecentSizes[i] = m_nRecentSizes[i];
    m_pFrame->SetRecentListSizes();
    m_bSizesChanged = FALSE;
  }
  m_pFrame->Settings().m_bAutoSession = m_bAutoSession;
  // m_nConnectionIndex was refreshed by OnOK during the base call above. A connection outside 1 to
  // 3 in the settings was shown as ATTACH and, if left selected, is stored as 3.
  m_nTargetConnection = ConnectionOfIndex(m_nConnectionIndex);
  m_pFrame->Settings().m_nTargetConnection = m_nTargetConnection;
  return TRUE;
}

// ------------------------------------------------------------------ Views

BEGIN_MESSAGE_MAP(CConfigView, CConfigPage)
ON_BN_CLICKED(IDC_CONFIG_GENERAL_FONT, OnGeneralFont)
ON_BN_CLICKED(IDC_CONFIG_FIXED_FONT, OnFixedFont)
ON_EN_CHANGE(IDC_CONFIG_TAB_SIZE, OnTabSizeChanged)
ON_EN_SETFOCUS(IDC_CONFIG_TAB_SIZE, OnTabSizeFocus)
ON_BN_CLICKED(IDC_CONFIG_INTERLEAVE, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_LINE_NUMBERS, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_MARGIN, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_TOOLTIPS, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_DOCKED, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_UNDOCKED, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_FLOATING, OnControlChanged)
END_MESSAGE_MAP()

CConfigView::CConfigView(CMainFrame *pFrame) : CConfigPage(IDD_CONFIG_VIEWS, pFrame) {
  // Without a frame the fonts start as zeroed structures, so their face names are empty.
  m_lfGeneral = m_pFrame ? m_pFrame->Settings().m_lfGeneral : LOGFONTA();
  m_lfFixed = m_pFrame ? m_pFrame->Settings().m_lfFixed : LOGFONTA();
  m_nTabSize = m_pFrame ? m_pFrame->Settings().m_nTabSize : CMainFrame::kDefaultTabSize;
  m_nInterleave = m_pFrame ? m_pFrame->Settings().m_nInterleave : 0;
  m_bShowLineNumbers = m_pFrame ? m_pFrame->Settings().m_bShowLineNumbers : 1;
  m_bShowMargin = m_pFrame ? m_pFrame->Settings().m_bShowMargin : 1;
  m_bShowTooltips = m_pFrame ? m_pFrame->Settings().m_bShowTooltips : 1;
  m_nViewState = m_pFrame ? m_pFrame->Settings().m_nInitViewState : 0;
  // Any other state selects Docked.
  if (m_nViewState < 0 || m_nViewState > 2) m_nViewState = 0;
}

void CConfigView::DoDataExchange(CDataExchangeRecord *pDX) {
  DDX_Text(pDX, IDC_CONFIG_TAB_SIZE, m_nTabSize);
  // Checks the edit exchanged just above and must stay next to it: 1 to 12 is accepted.
  DDV_MinMaxInt(pDX, m_nTabSize, kTabSizeMin, kTabSizeMax);
  DDX_Check(pDX, IDC_CONFIG_INTERLEAVE, m_nInterleave);
  DDX_Check(pDX, IDC_CONFIG_LINE_NUMBERS, m_bShowLineNumbers);
  DDX_Check(pDX, IDC_CONFIG_MARGIN, m_bShowMargin);
  DDX_Check(pDX, IDC_CONFIG_TOOLTIPS, m_bShowTooltips);
  // The member holds the position of the chosen button within the radio group that starts at
  // Docked, so Docked is 0.
  DDX_Radio(pDX, IDC_CONFIG_DOCKED, m_nViewState);
}

namespace {
// A face name terminated inside its buffer.
CString FaceName(const LOGFONTA &font) {
  // A face name may fill all LF_FACESIZE characters with no terminator. The extra zeroed byte ends
  // the string even then.
  char face[LF_FACESIZE + 1] = {};
  memcpy(face, font.lfFaceName, LF_FACESIZE);
  return face;
}
}  // namespace

// The two font buttons carry the face name of their font as caption, so they show the current
// choice without a separate label.
BOOL CConfigView::OnInitDialog() {
  CConfigPage::OnInitDialog();
  SetDlgItemText(IDC_CONFIG_GENERAL_FONT, FaceName(m_lfGeneral));
  SetDlgItemText(IDC_CONFIG_FIXED_FONT, FaceName(m_lfFixed));
  SetSpinRange(this, IDC_CONFIG_TAB_SIZE_SPIN, kTabSizeMin, kTabSizeMax);
  m_bReady = TRUE;
  return TRUE;
}

// The dialog starts from the font passed in and writes the choice back into it. That font is the
// page's copy, so views keep the old one until Apply. Cancelling leaves font, caption and flags
// alone.
BOOL CConfigView::ChooseFont(LOGFONTA &font, BOOL bFixedOnly, int nButton) {
  // The fixed font's button restricts the choice to fixed-pitch faces; the general font's button
  // offers all screen fonts.
  CFontDialog dialog(&font, CF_SCREENFONTS | (bFixedOnly ? CF_FIXEDPITCHONLY : 0), nullptr, this);
  if (dialog.DoModal() != IDOK) return FALSE;
  dialog.GetCurrentFont(&font);
  SetDlgItemText(nButton, FaceName(font));
  m_bFontsChanged = TRUE;
  Changed();
  return TRUE;
}

void CConfigView::OnGeneralFont() { ChooseFont(m_lfGeneral, FALSE, IDC_CONFIG_GENERAL_FONT); }
void CConfigView::OnFixedFont() { ChooseFont(m_lfFixed, TRUE, IDC_CONFIG_FIXED_FONT); }

void CConfigView::OnTabSizeChanged() {
  // Keeps the filling of the edit from setting m_bTabSizeChanged, which would make the first Apply
  // broadcast an unchanged tab size.
  if (!m_bReady) return;
  m_bTabSizeChanged = TRUE;
  Changed();
}

void CConfigView::OnTabSizeFocus() {
  // Enter in the tab size edit presses the sheet's OK, not a font button.
  SetDefID(IDOK);
  // Puts both font buttons back to the plain style and redraws them, so neither keeps the look of
  // the default button once OK has that role.
  for (int button : {IDC_CONFIG_GENERAL_FONT, IDC_CONFIG_FIXED_FONT})
    if (CWnd *item = GetDlgItem(button)) item->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
}

BOOL CConfigView::OnApply() {
  if (!CConfigPage::OnApply() || !m_pFrame) return FALSE;
  m_pFrame->Settings().m_nInterleave = m_nInterleave;
  m_pFrame->Settings().m_bShowLineNumbers = m_bShowLineNumbers;
  m_pFrame->Settings().m_bShowMargin = m_bShowMargin;
  m_pFrame->Settings().m_bShowTooltips = m_bShowTooltips;
  m_pFrame->Settings().m_nTabSize = m_nTabSize;
  m_pFrame->Settings().m_lfGeneral = m_lfGeneral;
  m_pFrame->Settings().m_lfFixed = m_lfFixed;
  // The broadcasts are given just the frame, so fonts and tab size are written to its settings
  // beforehand. Each one runs solely when its value was touched, and clearing both flags below
  // stops the next Apply from repeating them.
  if (m_bFontsChanged) GetSettingsActions().BroadcastViewFonts(m_pFrame);
  if (m_bTabSizeChanged) GetSettingsActions().BroadcastTabSize(m_pFrame);
  m_bFontsChanged = m_bTabSizeChanged = FALSE;
  m_pFrame->Settings().m_nInitViewState = m_nViewState;
  return TRUE;
}

// ------------------------------------------------------------------ Formatting

BEGIN_MESSAGE_MAP(CConfigFormat, CConfigPage)
ON_BN_CLICKED(IDC_CONFIG_DEC_AUTO, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_DEC_USER, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_HEX_AUTO, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_HEX_USER, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_FLOAT_AUTO, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_FLOAT_USER, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_DOUBLE_AUTO, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_DOUBLE_USER, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_Q15_AUTO, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_Q15_USER, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_Q31_AUTO, OnKindClicked)
ON_BN_CLICKED(IDC_CONFIG_Q31_USER, OnKindClicked)
ON_EN_CHANGE(IDC_CONFIG_DEC_FORMAT, OnControlChanged)
ON_EN_CHANGE(IDC_CONFIG_HEX_FORMAT, OnControlChanged)
ON_EN_CHANGE(IDC_CONFIG_FLOAT_FORMAT, OnControlChanged)
ON_EN_CHANGE(IDC_CONFIG_DOUBLE_FORMAT, OnControlChanged)
ON_EN_CHANGE(IDC_CONFIG_Q15_FORMAT, OnControlChanged)
ON_EN_CHANGE(IDC_CONFIG_Q31_FORMAT, OnControlChanged)
ON_EN_CHANGE(IDC_CONFIG_THRESHOLD, OnControlChanged)
END_MESSAGE_MAP()

CConfigFormat::CConfigFormat(CMainFrame *pFrame) : CConfigPage(IDD_CONFIG_FORMAT, pFrame) {
  for (int i = 0; i < kGroups; i++) {
    // Translates the page's group number into the frame's format number; the settings arrays are
    // indexed by the latter.
    int format = kFormatGroups[i].frame_format;
    // Becomes the radio position that DDX_Radio expects: 0 for Auto, 1 for User.
    m_nKind[i] = m_pFrame && m_pFrame->Settings().m_bFormatIsUser[format] ? 1 : 0;
    if (m_pFrame) m_strFormat[i] = m_pFrame->Settings().m_strFormats[format];
  }
  m_nThreshold = m_pFrame ? m_pFrame->Settings().m_nArrayThreshold : 16;
}

void CConfigFormat::DoDataExchange(CDataExchangeRecord *pDX) {
  for (int i = 0; i < kGroups; i++) {
    // auto_id has to be the first button of its radio group, with the User button second, for
    // positions 0 and 1 to mean Auto and User.
    DDX_Radio(pDX, kFormatGroups[i].auto_id, m_nKind[i]);
    DDX_Text(pDX, kFormatGroups[i].edit_id, m_strFormat[i]);
    // Refuses more than 16 characters. The text is checked for length alone, not for being a
    // usable format.
    DDV_MaxChars(pDX, m_strFormat[i], kFormatMaxChars);
  }
  DDX_Text(pDX, IDC_CONFIG_THRESHOLD, m_nThreshold);
  DDV_MinMaxInt(pDX, m_nThreshold, kThresholdMin, kThresholdMax);
}

// Asks the buttons rather than m_nKind, because after a click the member still holds the old
// choice until the next data exchange. OnInitDialog can use it too, as the base call has set the
// buttons by then.
void CConfigFormat::EnableEdits() {
  for (const FormatGroup &group : kFormatGroups) EnableItem(group.edit_id, IsDlgButtonChecked(group.user_id) != 0);
}

BOOL CConfigFormat::OnInitDialog() {
  CConfigPage::OnInitDialog();
  EnableEdits();
  SetSpinRange(this, IDC_CONFIG_THRESHOLD_SPIN, kThresholdMin, kThresholdMax);
  m_bReady = TRUE;
  return TRUE;
}

BOOL CConfigFormat::OnApply() {
  if (!CConfigPage::OnApply() || !m_pFrame) return FALSE;
  for (int i = 0; i < kGroups; i++) {
    int format = kFormatGroups[i].frame_format;
    // Every kind other than 1 is stored as Auto, including the -1 that DDX_Radio gives when no
    // button is checked.
    m_pFrame->Settings().m_bFormatIsUser[format] = m_nKind[i] == 1 ? 1 : 0;
    // The text is stored for Auto groups as well, so a user format is kept while Auto is in force
    // and is there again when User is chosen.
    m_pFrame->Settings().m_strFormats[format] = m_strFormat[i];
  }
  m_pFrame->Settings().m_nArrayThreshold = m_nThreshold;
  // Runs after the loop and the threshold, when the settings it is handed through the frame are
  // complete.
  GetSettingsActions().ApplyDisplayFormats(m_pFrame);
  return TRUE;
}

// ------------------------------------------------------------------ Session File

BEGIN_MESSAGE_MAP(CConfigSession, CConfigPage)
ON_BN_CLICKED(IDC_CONFIG_RESELECT_TARGET, OnReselectTarget)
ON_BN_CLICKED(IDC_CONFIG_RELOAD_IMAGES, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_RUN_SCRIPT, OnRunScript)
ON_BN_CLICKED(IDC_CONFIG_BROWSE, OnBrowse)
ON_EN_CHANGE(IDC_CONFIG_SCRIPT_NAME, OnControlChanged)
END_MESSAGE_MAP()

CConfigSession::CConfigSession(CMainFrame *pFrame) : CConfigPage(IDD_CONFIG_SESSION, pFrame) {
  m_bReselectTarget = m_pFrame ? m_pFrame->Settings().m_bReselectTarget : 1;
  m_bReloadImages = m_pFrame ? m_pFrame->Settings().m_bReloadImages : 0;
  m_bRunScript = m_pFrame ? m_pFrame->Settings().m_bRunConfigScript : 0;
  if (m_pFrame) m_strScript = m_pFrame->Settings().m_strConfigScript;
}

// Nothing is refused here; whether a script name is required depends on the run check and is
// tested in OnApply.
void CConfigSession::DoDataExchange(CDataExchangeRecord *pDX) {
  DDX_Check(pDX, IDC_CONFIG_RESELECT_TARGET, m_bReselectTarget);
  DDX_Check(pDX, IDC_CONFIG_RELOAD_IMAGES, m_bReloadImages);
  DDX_Check(pDX, IDC_CONFIG_RUN_SCRIPT, m_bRunScript);
  DDX_Text(pDX, IDC_CONFIG_SCRIPT_NAME, m_strScript);
}

BOOL CConfigSession::OnInitDialog() {
  CConfigPage::OnInitDialog();
  // The members can be used here because the controls have just been filled from them; the click
  // handlers below must ask the buttons.
  EnableItem(IDC_CONFIG_RELOAD_IMAGES, m_bReselectTarget != 0);
  EnableItem(IDC_CONFIG_SCRIPT_NAME, m_bRunScript != 0);
  EnableItem(IDC_CONFIG_BROWSE, m_bRunScript != 0);
  m_bReady = TRUE;
  return TRUE;
}

// Reloading images depends on reselecting the target. Disabling the check would not clear it, and
// it would still be read on Apply, so it is unchecked first. Checking Reselect again enables it
// but does not restore the earlier tick.
void CConfigSession::OnReselectTarget() {
  BOOL reselect = IsDlgButtonChecked(IDC_CONFIG_RESELECT_TARGET) != 0;
  if (!reselect) CheckDlgButton(IDC_CONFIG_RELOAD_IMAGES, BST_UNCHECKED);
  EnableItem(IDC_CONFIG_RELOAD_IMAGES, reselect);
  Changed();
}

// Turning the script off disables the name but keeps its text, so OnApply stores the name together
// with a cleared run flag.
void CConfigSession::OnRunScript() {
  BOOL run = IsDlgButtonChecked(IDC_CONFIG_RUN_SCRIPT) != 0;
  EnableItem(IDC_CONFIG_SCRIPT_NAME, run);
  EnableItem(IDC_CONFIG_BROWSE, run);
  Changed();
}

// The dialog starts from the text now in the edit, which may be newer than m_strScript. Setting
// the edit's text sends its change notification, and that marks the page modified through
// OnControlChanged. Cancelling changes nothing.
void CConfigSession::OnBrowse() {
  CString current;
  GetDlgItemText(IDC_CONFIG_SCRIPT_NAME, current);
  CFileDialog dialog(TRUE, kScriptExtension, current, kScriptFlags, kScriptFilter, this);
  dialog.m_ofn.lpstrTitle = kScriptTitle;
  if (dialog.DoModal() != IDOK) return;
  m_strScript = dialog.GetPathName();
  SetDlgItemText(IDC_CONFIG_SCRIPT_NAME, m_strScript);
}

BOOL CConfigSession::OnApply() {
  if (!CConfigPage::OnApply() || !m_pFrame) return FALSE;
  // Tested before the first setting is written, so a refusal leaves the frame unchanged and
  // returns FALSE to the sheet. An empty name is accepted while the script is off.
  if (m_bRunScript && m_strScript.IsEmpty()) {
    VYXMessageBox(kNoScriptName, 0, 0);
    return FALSE;
  }
  m_pFrame->Settings().m_bReselectTarget = m_bReselectTarget;
  m_pFrame->Settings().m_bReloadImages = m_bReloadImages;
  m_pFrame->Settings().m_bRunConfigScript = m_bRunScript;
  m_pFrame->Settings().m_strConfigScript = m_strScript;
  return TRUE;
}

// ------------------------------------------------------------------ Toolbars

BEGIN_MESSAGE_MAP(CConfigToolbar, CConfigPage)
ON_BN_CLICKED(IDC_CONFIG_TB_FILE, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_TB_SEARCH, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_TB_PROCESSOR_VIEWS, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_TB_SYSTEM_VIEWS, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_TB_EXECUTE, OnControlChanged)
ON_BN_CLICKED(IDC_CONFIG_TB_HELP, OnControlChanged)
END_MESSAGE_MAP()

CConfigToolbar::CConfigToolbar(CMainFrame *pFrame) : CConfigPage(IDD_CONFIG_TOOLBARS, pFrame) {
  // Starting values only; OnInitDialog replaces them with what the toolbars really show.
  for (int &show : m_bShow) show = 0;
}

void CConfigToolbar::DoDataExchange(CDataExchangeRecord *pDX) {
  for (int i = 0; i < kToolbars; i++) DDX_Check(pDX, kToolbarChecks[i], m_bShow[i]);
}

// Reads the state from the toolbars, not from the settings. It has to happen before the base call,
// whose data exchange copies m_bShow into the checks.
BOOL CConfigToolbar::OnInitDialog() {
  for (int i = 0; i < kToolbars; i++) {
    // The toolbar's own window (its floating frame's when it floats).
    CToolBar *bar = m_pFrame ? m_pFrame->GetToolbar(kToolbarIds[i]) : nullptr;
    CWnd *window = bar && bar->IsFloating() ? static_cast<CWnd *>(bar->GetParentFrame()) : bar;
    // Looks at the window's own style bit, so a toolbar still counts as shown while a parent
    // window is hidden. A toolbar that is missing or has no window counts as hidden.
    m_bShow[i] = window && window->m_hWnd && (window->GetStyle() & WS_VISIBLE) ? 1 : 0;
  }
  CConfigPage::OnInitDialog();
  m_bReady = TRUE;
  return TRUE;
}

BOOL CConfigToolbar::OnApply() {
  if (!CConfigPage::OnApply() || !m_pFrame) return FALSE;
  // Each index picks the toolbar and its check together. All six are set on every Apply, whether
  // or not their check changed.
  for (int index : kToolbarApplyOrder) m_pFrame->ShowToolbar(kToolbarIds[index], m_bShow[index]);
  return TRUE;
}

// ------------------------------------------------------------------ Timed Refresh

BEGIN_MESSAGE_MAP(CConfigRefresh, CConfigPage)
ON_BN_CLICKED(IDC_CONFIG_REFRESH_ENABLE, OnEnableClicked)
ON_BN_CLICKED(IDC_CONFIG_REFRESH_TERMINATE, OnControlChanged)
ON_EN_CHANGE(IDC_CONFIG_REFRESH_INTERVAL, OnControlChanged)
ON_NOTIFY(UDN_DELTAPOS, IDC_CONFIG_REFRESH_SPIN, OnSpin)
END_MESSAGE_MAP()

CConfigRefresh::CConfigRefresh(CMainFrame *pFrame) : CConfigPage(IDD_CONFIG_REFRESH, pFrame) {
  m_bEnable = m_pFrame ? m_pFrame->Settings().m_bTimedRefresh : 0;
  // Whole tenths only: 100 ms gives 1 and 1500 ms gives 15, while a remainder is dropped, so 250
  // ms is shown as 2.
  m_nTenths = (m_pFrame ? m_pFrame->Settings().m_nRefreshInterval : 100) / kMillisecondsPerTenth;
  m_bTerminate = m_pFrame ? m_pFrame->Settings().m_bTerminateOnSuspend : 0;
}

void CConfigRefresh::DoDataExchange(CDataExchangeRecord *pDX) {
  DDX_Check(pDX, IDC_CONFIG_REFRESH_ENABLE, m_bEnable);
  DDX_Text(pDX, IDC_CONFIG_REFRESH_INTERVAL, m_nTenths);
  DDV_MinMaxInt(pDX, m_nTenths, kTenthsMin, kTenthsMax);
  DDX_Check(pDX, IDC_CONFIG_REFRESH_TERMINATE, m_bTerminate);
}

BOOL CConfigRefresh::OnInitDialog() {
  CConfigPage::OnInitDialog();
  EnableItem(IDC_CONFIG_REFRESH_INTERVAL, m_bEnable != 0);
  EnableItem(IDC_CONFIG_REFRESH_SPIN, m_bEnable != 0);
  m_bReady = TRUE;
  return TRUE;
}

// The interval and its spin can be used only while refresh is enabled. The button is asked because
// m_bEnable still has the value of the last exchange.
void CConfigRefresh::OnEnableClicked() {
  BOOL enable = IsDlgButtonChecked(IDC_CONFIG_REFRESH_ENABLE) != 0;
  EnableItem(IDC_CONFIG_REFRESH_INTERVAL, enable);
  EnableItem(IDC_CONFIG_REFRESH_SPIN, enable);
  Changed();
}

void CConfigRefresh::OnSpin(NMHDR *pNMHDR, LRESULT *pResult) {
  // The spin keeps the platform's default range (100 at the bottom, 0 at the
  // top), under which the up arrow proposes a negative change: the interval
  // takes the change subtracted, so the up arrow raises it.
  Changed();
  // An edit without a valid number leaves number FALSE, and the step then starts from the last
  // good m_nTenths.
  BOOL number = FALSE;
  int tenths = int(GetDlgItemInt(IDC_CONFIG_REFRESH_INTERVAL, &number, TRUE));
  if (number) m_nTenths = tenths;
  // UpdateData(FALSE) below rewrites every control from the members, so both checks are read
  // first; otherwise a spin click would undo ticks not yet applied.
  m_bEnable = IsDlgButtonChecked(IDC_CONFIG_REFRESH_ENABLE) != 0;
  m_bTerminate = IsDlgButtonChecked(IDC_CONFIG_REFRESH_TERMINATE) != 0;
  // With 10 in the edit, the up arrow's iDelta of -1 gives 11. The limits below hold the result
  // within 1 to 600.
  m_nTenths -= reinterpret_cast<NMUPDOWN *>(pNMHDR)->iDelta;
  if (m_nTenths < kTenthsMin) m_nTenths = kTenthsMin;
  if (m_nTenths > kTenthsMax) m_nTenths = kTenthsMax;
  UpdateData(FALSE);
  *pResult = 0;
}

BOOL CConfigRefresh::OnApply() {
  if (!CConfigPage::OnApply() || !m_pFrame) return FALSE;
  // Stored before ApplyTimedRefreshSettings, so the new interval is in the settings when that call
  // runs.
  m_pFrame->Settings().m_nRefreshInterval = m_nTenths * kMillisecondsPerTenth;
  // Both sides are reduced to true or false, so differing nonzero values do not count as a change.
  // The call is made when the check differs from the frame's state; a change of interval alone is
  // just stored.
  if ((m_bEnable != 0) != (m_pFrame->Settings().m_bTimedRefresh != 0)) m_pFrame->ApplyTimedRefreshSettings(1);
  m_pFrame->Settings().m_bTerminateOnSuspend = m_bTerminate;
  return TRUE;
}

// ------------------------------------------------------------------ the sheet

INT_PTR RunConfigureInterface(CMainFrame *pFrame) {
  // The pages are locals declared before the sheet, which receives pointers to them. They outlive
  // its modal loop and are destroyed after it.
  CConfigGeneral general(pFrame);
  CConfigView view(pFrame);
  CConfigFormat format(pFrame);
  CConfigSession session(pFrame);
  CConfigToolbar toolbar(pFrame);
  CConfigRefresh refresh(pFrame);
  CString title;
  title.LoadString(IDS_CONFIGURE_INTERFACE);
  CPropertySheet sheet(title, pFrame);
  // The order of this list is the order of the tabs.
  for (CPropertyPage *page :
       std::initializer_list<CPropertyPage *>{&general, &view, &format, &session, &toolbar, &refresh})
    sheet.AddPage(page);
  return sheet.DoModal();
}
