// The main frame's settings groups in the instance subtree
// (CFrameSettingsGroups): one reader and one writer per group (the frame's
// placement, the interface settings with the recent lists and the source
// directories, the debug environment with the processors' thread values,
// the loaded images, the open source and disassembly views, the toolbar
// layout and the action points), and an image's own action points, watches
// and views.  Every value goes through the typed access of the instance
// settings; a reader applies what it reads to the frame's settings.
//
// Values come from session files that anyone can write: a binary value of
// another size than its record counts as missing, a font's face name is
// terminated inside its record, and a saved environment longer than the
// environment record can hold counts as missing.
#include <cstring>

#include "action_pt_list.h"
#include "frame_host.h"
#include "helpers.h"
#include "image.h"
#include "instance_settings.h"
#include "main_frame.h"
#include "settings_groups.h"
#include "processor.h"
#include "recent_list.h"
#include "router.h"
#include "site_events.h"
#include "site_man.h"
#include "target.h"
#include "target_objects.h"
#include "tev3_doc.h"
#include "tev3_file.h"
#include "tev3_view.h"
#include "text_view_site.h"
#include "unit.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

namespace {

// ---- sections and values
const char kMainWnd[] = "MainWnd";
// The same value name serves the MainWnd section and each stored view's section, so a rename here
// changes both formats.
const char kWndPlacement[] = "WndPlacement";
const char kWatches[] = "Watches";
const char kWatchProcessor[] = "Processor";
const char kWatchSystem[] = "System";
const char kWatchTab[] = "Tab";
const char kWatchExpression[] = "Expression";
const char kGeneral[] = "Interface\\General";
const char kViews[] = "Interface\\Views";
const char kFormatting[] = "Interface\\Formatting";
const char kSessionFiles[] = "Interface\\SessionFiles";
const char kToolbarsSection[] = "Interface\\Toolbars";
const char kAutoRefresh[] = "Interface\\AutoRefresh";
const char kSourcePaths[] = "Interface\\SourcePaths";
// Used both as the section and as the name of the one binary value inside it.
const char kDebugEnvironment[] = "DebugEnvironment";
const char kTarget[] = "Target";
const char kImages[] = "Images";
const char kViewsSection[] = "Views";
const char kTopOfMemoryName[] = "$top_of_memory";
const char kTrace[] = "Trace";
const char kTraceFilename[] = "Filename";
// The capture rules file beside a session file.
const char kCaptureRulesFormat[] = "%s.tcf";

// The recent lists kept in the session, in the frame's order.
const char *const kRecentSections[] = {"RecentFileList", "RecentImageList", "RecentSymbolsList"};

// The six display formats: the value names' stem, the frame's format and
// the default string of an empty user format.
struct FormatRow {
  // The first two fields are value names below Interface\Formatting; frame_format indexes
  // m_bFormatIsUser and m_strFormats, so the order of the rows in the table is free.
  const char *is_user;
  const char *format;
  int frame_format;
  UINT default_string;
};
const FormatRow kFormatRows[] = {
    {"DecIsUser", "DecFormat", CMainFrame::kFormatDecimal, IDS_FORMAT_DECIMAL},
    {"HexIsUser", "HexFormat", CMainFrame::kFormatHex, IDS_FORMAT_HEX},
    {"FloatIsUser", "FloatFormat", CMainFrame::kFormatSingle, IDS_FORMAT_SINGLE},
    {"DbleIsUser", "DbleFormat", CMainFrame::kFormatDouble, IDS_FORMAT_DOUBLE},
    {"Q15IsUser", "Q15Format", CMainFrame::kFormatQ15, IDS_FORMAT_Q15},
    {"Q31IsUser", "Q31Format", CMainFrame::kFormatQ31, IDS_FORMAT_Q31},
};

// The toolbars' flags in the order they are written, and the order their
// flags are applied when read.
struct ToolbarFlag {
  const char *name;
  UINT toolbar;
};
// ReadInterfaceSettings walks this table by index up to CMainFrame::kToolbars, so the number of
// rows and that constant must stay equal.
const ToolbarFlag kToolbarFlags[] = {
    {"TBFile", IDR_TOOLBAR_FILE},
    {"TBSearch", IDR_TOOLBAR_SEARCH},
    {"TBExecute", IDR_TOOLBAR_EXECUTE},
    {"TBSystemView", IDR_TOOLBAR_SYSTEM_VIEWS},
    {"TBProcView", IDR_TOOLBAR_PROCESSOR_VIEWS},
    {"TBHelp", IDR_TOOLBAR_HELP},
};
// A toolbar left out here would have its flag read but never applied. The order differs from the
// table above: the two view toolbars come before the execute toolbar.
const UINT kToolbarReadOrder[] = {IDR_TOOLBAR_FILE,         IDR_TOOLBAR_SEARCH,
                                  IDR_TOOLBAR_SYSTEM_VIEWS, IDR_TOOLBAR_PROCESSOR_VIEWS,
                                  IDR_TOOLBAR_EXECUTE,      IDR_TOOLBAR_HELP};

// The thread values of a processor's Target section; -1 is "not stored"
// for the first six, which never hold it.
const char *const kThreadValues[] = {"Mode",     "CommsChannel", "QorSWI",  "LiskSWI",
                                     "SHVector", "DCCSHVector",  "ECVector"};
const long kNotStored = -1;
const unsigned long kEveryCatchBit = 0xFFFFFFFFul;
// Stands in only when a section says that a top of memory exists but carries no value for it.
const int kDefaultTopOfMemory = 0x80000;

// Whether an int value is stored: a missing value reads as each of two
// different defaults, a stored one as itself both times.
bool IsIntStored(CInstanceSettings &settings, LPCSTR lpszSection, LPCSTR lpszEntry) {
  // A stored 0 passes the first test and a stored -1 fails it but passes the second. A missing
  // value reads as -1 and then as 0, fails both, and so is the one case that gives FALSE.
  return settings.GetSessionInt(lpszSection, lpszEntry, -1) != UINT(-1) ||
         settings.GetSessionInt(lpszSection, lpszEntry, 0) != 0;
}

// The longest saved environment the environment record holds.
const UINT kLongestEnvironment = 0xFFFF;

// A binary value of exactly the record's size, copied into it; FALSE (the
// record unchanged) when it is missing or of another size.
BOOL ReadRecord(CInstanceSettings &settings, LPCSTR lpszSection, LPCSTR lpszEntry, void *pRecord, UINT nSize) {
  // The buffer comes from the settings and goes back through FreeSessionBuffer whether or not the
  // size matched. The size test comes before the copy, because a longer value would otherwise run
  // past the caller's record.
  LPBYTE data = nullptr;
  UINT bytes = 0;
  if (!settings.GetSessionBinary(lpszSection, lpszEntry, &data, &bytes)) return FALSE;
  BOOL fits = data && bytes == nSize;
  if (fits) std::memcpy(pRecord, data, nSize);
  settings.FreeSessionBuffer(data);
  return fits;
}

// A font stored in the session: a whole LOGFONT whose face name ends inside
// its 32 characters.
void ReadFont(CInstanceSettings &settings, LPCSTR lpszEntry, LOGFONTA &font) {
  // The value goes into a local record first, so the terminator is in place before the caller's
  // font changes. A missing or wrongly sized value leaves the font as it was, where the integer
  // settings fall back to a default.
  LOGFONTA stored;
  if (!ReadRecord(settings, kViews, lpszEntry, &stored, sizeof stored)) return;
  stored.lfFaceName[LF_FACESIZE - 1] = '\0';
  font = stored;
}

// Entry 0 is "Images\Image_0". Reader and writer both build the name here and so cannot drift
// apart.
CString ImagesEntry(int n) {
  CString section;
  section.Format("%s\\Image_%d", kImages, n);
  return section;
}

CString ViewEntry(int n) {
  CString section;
  section.Format("%s\\View_%d", kViewsSection, n);
  return section;
}

// The section is found by processor name alone, so two processors of one name would share a
// section and the later one written would win.
CString TargetSection(CProcessor *processor) { return CString(kTarget) + "\\" + processor->GetName(); }

// The engine thread of a processor object that has one, or null.
CDBE_Thread *ThreadOf(CProcessor *processor) {
  CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr;
  return engine ? engine->GetDefaultThread() : nullptr;
}

// "$top_of_memory" evaluated for a thread: the engine's value item (the
// caller deletes it), or null when the engine made none.
CDBE_Value *EvaluateTopOfMemory(CRouter *router, CDBE_Thread *thread) {
  // The object pointer is taken out of the result before Clear. A result that is not a CDBE_Value
  // gives null through the cast, so callers test one pointer for both kinds of failure. They
  // release the item with the router's DeleteItem.
  CDBE_Expression expression(kTopOfMemoryName, thread);
  CDBEC_Single single;
  if (router->Evaluate(&expression, &single, FALSE) != ROUTER_Ok) {
    single.Clear();
    return nullptr;
  }
  CDBE_Value *value = dynamic_cast<CDBE_Value *>(single.GetValue().GetObject());
  single.Clear();
  return value;
}

}  // namespace

CFrameSettingsGroups::CFrameSettingsGroups(CMainFrame &frame) : m_frame(frame), m_settings(frame.Settings()) {}

// ------------------------------------------------------------------ window placement
void CFrameSettingsGroups::ReadWindowPlacement() {
  // The record stays uninitialised when nothing is stored, so it must not be used before the test
  // of stored below.
  WINDOWPLACEMENT placement;
  BOOL stored = ReadRecord(m_frame.GetHost()->GetSettings(), kMainWnd, kWndPlacement, &placement, sizeof placement);
  if (!m_frame.m_hWnd) return;
  if (!stored) {
    m_frame.ShowWindow(SW_RESTORE);
    return;
  }
  // A session saved while the frame was minimized would otherwise come back as an icon; a
  // maximized placement is kept as it is.
  if (placement.showCmd == SW_SHOWMINIMIZED) placement.showCmd = SW_RESTORE;
  // SetWindowPlacement needs the length to be right, and the one in the record came out of the
  // session file.
  placement.length = sizeof placement;
  ::SetWindowPlacement(m_frame.m_hWnd, &placement);
}

// Writes nothing when there is no window or Windows gives no placement, so a value already stored
// stays. The length must be set before the call, as GetWindowPlacement checks it.
void CFrameSettingsGroups::WriteWindowPlacement() {
  if (!m_frame.m_hWnd) return;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  if (!::GetWindowPlacement(m_frame.m_hWnd, &placement)) return;
  m_frame.GetHost()->GetSettings().WriteSessionBinary(kMainWnd, kWndPlacement, reinterpret_cast<LPBYTE>(&placement),
                                                      sizeof placement);
}

// ------------------------------------------------------------------ interface settings
void CFrameSettingsGroups::ReadInterfaceSettings() {
  // Each integer has its default at the call, so a session without the value resets the setting
  // instead of keeping the one in force. Values are put into m_settings before the frame's Apply
  // calls that follow them, and that order has to be kept when a setting is added.
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  m_settings.m_nTargetConnection = int(settings.GetSessionInt(kGeneral, "Target Connection", 1));
  m_settings.m_bReportAllWarnings = int(settings.GetSessionInt(kGeneral, "Report All Warnings", 0));
  m_settings.m_bReportExceptions = int(settings.GetSessionInt(kGeneral, "Report Exceptions", 1));

  // The three lists of the session, made anew and read from the instance
  // subtree.
  for (int list = CMainFrame::kRecentFiles; list <= CMainFrame::kRecentSymbols; list++) {
    // The list is handed to the frame and not deleted here; WriteInterfaceSettings later gets it
    // back through GetRecentList. It must have its session settings before ReadList runs.
    CAppRecentFileList *recent = new CAppRecentFileList(0, kRecentSections[list], "File_%d", 4, 30);
    m_frame.ReplaceRecentList(list, recent);
    recent->SetSessionSettings(&settings);
    recent->ReadList(kRecentSections[list], 1);
    m_settings.m_nRecentSizes[list] = recent->GetSize();
    // An entry dropped is said in the Output view.
    CStringArray &dropped = recent->DroppedEntries();
    // The array belongs to the list, so it is emptied after the report and the same entries are
    // not announced again. Without a site manager the entries are cleared unsaid.
    for (int i = 0; i < dropped.GetSize(); i++) {
      CString word;
      word.Format(IDS_RECENT_ENTRY_DROPPED, static_cast<LPCSTR>(dropped[i]));
      if (CSiteMan *siteMan = m_frame.GetSiteMan()) siteMan->WriteToOutput(1, word, 0);
    }
    dropped.RemoveAll();
  }

  ReadFont(settings, "Default General Font", m_settings.m_lfGeneral);
  ReadFont(settings, "Default Fixed Font", m_settings.m_lfFixed);
  m_settings.m_nTabSize = int(settings.GetSessionInt(kViews, "Tab Size", CMainFrame::kDefaultTabSize));
  m_settings.m_nInterleave = int(settings.GetSessionInt(kViews, "Interleave", 0));
  m_settings.m_bShowLineNumbers = int(settings.GetSessionInt(kViews, "Show Line Numbers", 1));
  m_settings.m_bShowMargin = int(settings.GetSessionInt(kViews, "Show Margin", 1));
  m_settings.m_bShowTooltips = int(settings.GetSessionInt(kViews, "Show Tooltips", 1));
  m_settings.m_nInitViewState = int(settings.GetSessionInt(kViews, "InitViewState", 0));

  // An empty format takes the default string whatever the user flag says. With neither HexIsUser
  // nor HexFormat stored, the flag becomes 0 and the text that of IDS_FORMAT_HEX.
  for (const FormatRow &row : kFormatRows) {
    m_settings.m_bFormatIsUser[row.frame_format] = int(settings.GetSessionInt(kFormatting, row.is_user, 0));
    CString format = settings.GetSessionString(kFormatting, row.format, "");
    if (format.IsEmpty()) format.LoadString(row.default_string);
    m_settings.m_strFormats[row.frame_format] = format;
  }
  m_settings.m_nArrayThreshold = int(settings.GetSessionInt(kFormatting, "ArrayThreshold", 16));
  // The display-format controls and the views take the formats just read.
  m_frame.ApplyDisplayFormats();

  // LoadSession looks at these four directly after this method to decide whether to connect, run
  // the script and load images. A session without them reconnects and reloads images but runs no
  // script.
  m_settings.m_bReselectTarget = int(settings.GetSessionInt(kSessionFiles, "Reselect Target", 1));
  m_settings.m_bReloadImages = int(settings.GetSessionInt(kSessionFiles, "Reload Images", 1));
  m_settings.m_bRunConfigScript = int(settings.GetSessionInt(kSessionFiles, "Run Config Script", 0));
  m_settings.m_strConfigScript = settings.GetSessionString(kSessionFiles, "Config Script Name", "");

  // The flags are gathered in table order first and applied afterwards in kToolbarReadOrder, which
  // is why there are two passes. A toolbar without a stored flag is shown.
  int shown[CMainFrame::kToolbars] = {};
  for (int i = 0; i < CMainFrame::kToolbars; i++)
    shown[i] = int(settings.GetSessionInt(kToolbarsSection, kToolbarFlags[i].name, 1));
  for (UINT toolbar : kToolbarReadOrder)
    for (int i = 0; i < CMainFrame::kToolbars; i++)
      if (kToolbarFlags[i].toolbar == toolbar) m_frame.ShowToolbar(toolbar, shown[i] != 0);

  // The stored state is only compared with the present one and is not assigned here. A stored 1
  // while timed refresh is off leads to the call, a stored 1 while it is on does not. The interval
  // and the terminate flag are set beforehand, so they are in place when the call is made.
  int enabled = int(settings.GetSessionInt(kAutoRefresh, "Enabled", 0));
  m_settings.m_nRefreshInterval = int(settings.GetSessionInt(kAutoRefresh, "Interval", 100));
  m_settings.m_bTerminateOnSuspend = int(settings.GetSessionInt(kAutoRefresh, "TerminateOnSuspend", 0));
  if ((enabled != 0) != (m_settings.m_bTimedRefresh != 0)) m_frame.ApplyTimedRefreshSettings(1);

  m_settings.SetSourcePaths(settings.GetSessionString(kSourcePaths, "Paths", ""));
  m_frame.ApplySourcePaths();
}

// The counterpart of ReadInterfaceSettings: section and value names must match the reader's
// exactly, since a mismatch shows up only as a default on the next load.
void CFrameSettingsGroups::WriteInterfaceSettings() {
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  settings.WriteSessionInt(kGeneral, "Target Connection", m_settings.m_nTargetConnection);
  settings.WriteSessionInt(kGeneral, "Report All Warnings", m_settings.m_bReportAllWarnings);
  settings.WriteSessionInt(kGeneral, "Report Exceptions", m_settings.m_bReportExceptions);

  for (int list = CMainFrame::kRecentFiles; list <= CMainFrame::kRecentSymbols; list++)
    if (CAppRecentFileList *recent = m_frame.GetRecentList(list)) recent->WriteList(kRecentSections[list], 1);

  settings.WriteSessionBinary(kViews, "Default Fixed Font", reinterpret_cast<LPBYTE>(&m_settings.m_lfFixed),
                              sizeof m_settings.m_lfFixed);
  settings.WriteSessionBinary(kViews, "Default General Font", reinterpret_cast<LPBYTE>(&m_settings.m_lfGeneral),
                              sizeof m_settings.m_lfGeneral);
  settings.WriteSessionInt(kViews, "Tab Size", m_settings.m_nTabSize);
  settings.WriteSessionInt(kViews, "Interleave", m_settings.m_nInterleave);
  settings.WriteSessionInt(kViews, "Show Line Numbers", m_settings.m_bShowLineNumbers);
  settings.WriteSessionInt(kViews, "Show Margin", m_settings.m_bShowMargin);
  settings.WriteSessionInt(kViews, "Show Tooltips", m_settings.m_bShowTooltips);
  settings.WriteSessionInt(kViews, "InitViewState", m_settings.m_nInitViewState);

  // The text written is the one in force, so a default string that the reader filled in for an
  // empty format is stored as ordinary text from then on.
  for (const FormatRow &row : kFormatRows) {
    settings.WriteSessionInt(kFormatting, row.is_user, m_settings.m_bFormatIsUser[row.frame_format]);
    settings.WriteSessionString(kFormatting, row.format, m_settings.m_strFormats[row.frame_format]);
  }
  settings.WriteSessionInt(kFormatting, "ArrayThreshold", m_settings.m_nArrayThreshold);

  settings.WriteSessionInt(kSessionFiles, "Reselect Target", m_settings.m_bReselectTarget);
  settings.WriteSessionInt(kSessionFiles, "Reload Images", m_settings.m_bReloadImages);
  settings.WriteSessionInt(kSessionFiles, "Run Config Script", m_settings.m_bRunConfigScript);
  settings.WriteSessionString(kSessionFiles, "Config Script Name", m_settings.m_strConfigScript);

  for (const ToolbarFlag &flag : kToolbarFlags) {
    CToolBar *bar = m_frame.GetToolbar(flag.toolbar);
    // Visibility is taken from the bar's own window style, not from a setting. WS_VISIBLE does not
    // depend on the parent being visible, so a hidden frame does not turn the flags to 0; a bar
    // without a window is written as hidden.
    int visible = bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE) != 0;
    settings.WriteSessionInt(kToolbarsSection, flag.name, visible);
  }

  settings.WriteSessionInt(kAutoRefresh, "Enabled", m_settings.m_bTimedRefresh);
  settings.WriteSessionInt(kAutoRefresh, "Interval", m_settings.m_nRefreshInterval);
  settings.WriteSessionInt(kAutoRefresh, "TerminateOnSuspend", m_settings.m_bTerminateOnSuspend);

  CString paths;
  m_frame.GetSourcePaths(paths);
  settings.WriteSessionString(kSourcePaths, "Paths", paths);
}

// ------------------------------------------------------------------ debug environment
int CFrameSettingsGroups::ReadDebugEnvironment() {
  // Returns 0 when no usable environment is stored, otherwise the answer of
  // ApplyTargetEnvironment. LoadSession restores images, action points and views only on a
  // non-zero answer. The target is applied first because the processors walked below are those the
  // site manager knows after it.
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  LPBYTE data = nullptr;
  UINT bytes = 0;
  if (!settings.GetSessionBinary(kDebugEnvironment, kDebugEnvironment, &data, &bytes)) return 0;
  // Sizes from 1 to 65535 bytes are accepted and 65536 is refused. The buffer has to be released
  // on this path too.
  if (!data || bytes == 0 || bytes > kLongestEnvironment) {
    settings.FreeSessionBuffer(data);
    return 0;
  }
  CDBE_Environment environment;
  environment.Reinstate(0, reinterpret_cast<const char *>(data), int(bytes));
  settings.FreeSessionBuffer(data);
  int result = m_frame.ApplyTargetEnvironment(&environment);

  CRouter *router = m_frame.GetHost()->GetRouter();
  if (router && m_frame.GetSiteMan()) {
    int position = 0;
    CProcessor *processor = nullptr;
    while (m_frame.GetSiteMan()->GetNextProcessor(position, processor) == SITEMAN_Ok) {
      // A processor without an engine thread is passed over, and its stored values stay unused for
      // this load.
      CDBE_Thread *thread = ThreadOf(processor);
      if (!thread) continue;
      const CString section = TargetSection(processor);
      long values[7];
      // A missing value becomes -1, and its setter below is then skipped so that the engine keeps
      // its own. With only Mode stored as 1, the semihosting mode is set and the next five are
      // left alone.
      for (int i = 0; i < 7; i++) values[i] = long(settings.GetSessionInt(section, kThreadValues[i], kNotStored));
      // Every bit set is a catch vector like any other: only a missing value
      // leaves the engine's.
      const bool catch_stored = IsIntStored(settings, section, kThreadValues[6]);
      if (values[0] != kNotStored) thread->SetSemiHosting(static_cast<tagDBE_SEMIHOSTING_MODE>(values[0]));
      if (values[1] != kNotStored) thread->SetCommsChannel(static_cast<unsigned long>(values[1]));
      if (values[2] != kNotStored) thread->SetSemiHostingQorSWI(static_cast<unsigned long>(values[2]));
      if (values[3] != kNotStored) thread->SetSemiHostingLiskSWI(static_cast<unsigned long>(values[3]));
      if (values[4] != kNotStored) thread->SetSemiHostingVector(static_cast<unsigned long>(values[4]));
      if (values[5] != kNotStored) thread->SetDCCSemiHostingVector(static_cast<unsigned long>(values[5]));
      // The catch vector is set whole (every bit of its mask).
      if (catch_stored) thread->SetExceptionCatchVector(static_cast<unsigned long>(values[6]), kEveryCatchBit);
      // All setters come before this one call, which hands the thread to the router with the new
      // values together; a value set after it would not be in that request.
      router->SetData(thread);
      // The flag was written as 1 only when the expression gave a value at save time. The
      // expression is evaluated again here to get an item to write through: its data is replaced,
      // the router is given the item, and then it is deleted.
      if (settings.GetSessionInt(section, "TopOfMemoryExists", 0) != 0) {
        if (CDBE_Value *value = EvaluateTopOfMemory(router, thread)) {
          value->SetData(
              static_cast<unsigned long long>(settings.GetSessionInt(section, "TopOfMemory", kDefaultTopOfMemory)));
          router->SetData(value);
          router->DeleteItem(value);
        }
      }
    }
  }
  // The session's trace capture rules, for a target that has trace.
  if (m_frame.GetTraceState() > 0) {
    // The file name is the one WriteDebugEnvironment stored; it is not built again from the
    // present session path.
    CString rules = settings.GetSessionString(kTrace, kTraceFilename, "");
    if (!rules.IsEmpty()) m_frame.LoadCaptureRules(rules);
  }
  return result;
}

void CFrameSettingsGroups::WriteDebugEnvironment() {
  // The old environment is deleted before the test for a connection. A session saved without a
  // connected target therefore holds none, and loading it makes ReadDebugEnvironment return 0. In
  // that case the Target sections and the trace file name stay as they were.
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  settings.DeleteSessionSection(kDebugEnvironment);
  if (!m_frame.GetConnectedEnvironment()) return;
  const void *data = m_frame.GetConnectedEnvironment()->GetData();
  UINT bytes = m_frame.GetConnectedEnvironment()->GetDataSize();
  if (data && bytes > 0)
    settings.WriteSessionBinary(kDebugEnvironment, kDebugEnvironment, static_cast<LPBYTE>(const_cast<void *>(data)),
                                bytes);

  // Deleting the whole Target section removes the values of processors that the present target
  // does not have.
  settings.DeleteSessionSection(kTarget);
  CRouter *router = m_frame.GetHost()->GetRouter();
  if (m_frame.GetSiteMan()) {
    int position = 0;
    CProcessor *processor = nullptr;
    while (m_frame.GetSiteMan()->GetNextProcessor(position, processor) == SITEMAN_Ok) {
      CDBE_Thread *thread = ThreadOf(processor);
      if (!thread) continue;
      const CString section = TargetSection(processor);
      // The order must be that of kThreadValues, since the index alone ties a value to its name
      // here and in the reader.
      const long values[7] = {long(thread->GetSemiHosting()),         long(thread->GetCommsChannel()),
                              long(thread->GetSemiHostingQorSWI()),   long(thread->GetSemiHostingLiskSWI()),
                              long(thread->GetSemiHostingVector()),   long(thread->GetDCCSemiHostingVector()),
                              long(thread->GetExceptionCatchVector())};
      // A catch vector with all 32 bits set is written as -1, the reader's mark for a missing
      // value, which is why the reader asks IsIntStored for that one.
      for (int i = 0; i < 7; i++) settings.WriteSessionInt(section, kThreadValues[i], int(values[i]));
      CDBE_Value *value = router ? EvaluateTopOfMemory(router, thread) : nullptr;
      if (value) {
        // The value is kept as 32 bits. 0x80000000 is stored as a negative int, but the reader
        // widens it as unsigned and gets 0x80000000 back.
        settings.WriteSessionInt(section, "TopOfMemory", int(static_cast<unsigned long>(value->GetData())));
        router->DeleteItem(value);
        settings.WriteSessionInt(section, "TopOfMemoryExists", 1);
      } else {
        settings.WriteSessionInt(section, "TopOfMemoryExists", 0);
      }
    }
  }
  // The trace capture rules go beside the session file.
  if (m_frame.GetTraceState() > 0) {
    CString rules;
    // The extension is added, not exchanged: a session "a.ses" gets the rules file "a.ses.tcf".
    rules.Format(kCaptureRulesFormat, static_cast<LPCSTR>(settings.GetSessionPath()));
    m_frame.SaveCaptureRules(rules);
    settings.WriteSessionString(kTrace, kTraceFilename, rules);
  }
}

// ------------------------------------------------------------------ images
int CFrameSettingsGroups::ReadImages() {
  // Entries are read from 0 until the first one without a file name, so the numbers must have no
  // gap. The answer is that of the last load, or 1 when no image is stored; LoadSession goes on to
  // action points and views only when it is non-zero.
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  int result = 1;
  for (int n = 0;; n++) {
    const CString section = ImagesEntry(n);
    CString file = settings.GetSessionString(section, "Filename", "");
    if (file.IsEmpty()) break;
    CString processor = settings.GetSessionString(section, "Processor", "");
    CString arguments = settings.GetSessionString(section, "CommandLineArgs", "");
    unsigned long state = settings.GetSessionInt(section, "ProfileState", 0);
    // WriteImages leaves the interval out when the profile state is 0, and such an entry passes -1
    // to the load.
    unsigned long interval = settings.GetSessionInt(section, "ProfileInterval", -1);
    result = m_frame.LoadImageByName(file, processor, arguments, int(state), int(interval), FALSE, TRUE);
  }
  return result;
}

void CFrameSettingsGroups::WriteImages() {
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  // Clearing the section first keeps entries of a longer earlier list from following the new ones,
  // where ReadImages would take them for images of this session.
  settings.DeleteSessionSection(kImages);
  if (!m_frame.GetSiteMan()) return;
  // The position is the site manager's cursor: it starts at 0 and is handed back unchanged on each
  // call, as in the other walks of this kind.
  int position = 0, n = 0;
  CImage *image = nullptr;
  while (m_frame.GetSiteMan()->GetNextImage(position, image) == SITEMAN_Ok) {
    const CString section = ImagesEntry(n++);
    CDBE_Image *engine = image->GetEngineImage();
    settings.WriteSessionString(section, "Filename", image->GetName());
    CDBE_Processor *processor = engine ? engine->GetProcessor() : nullptr;
    settings.WriteSessionString(section, "Processor", processor ? static_cast<LPCSTR>(processor->GetName()) : "");
    if (engine && !engine->GetArguments().IsEmpty())
      settings.WriteSessionString(section, "CommandLineArgs", engine->GetArguments());
    const unsigned long state = image->GetLoadOptions();
    settings.WriteSessionInt(section, "ProfileState", int(state));
    if (state != 0) settings.WriteSessionInt(section, "ProfileInterval", int(image->GetProfilingInterval()));
  }
}

// ------------------------------------------------------------------ views
void CFrameSettingsGroups::ReadViews(CImage *pImage) {
  // With a null image every stored view is opened, as in a session load; with an image only the
  // views that carry its name are.
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  // Three stored views have a last number of 2 and are read as 0, 1 and 2. A missing number gives
  // -1, and the loop does not run.
  const int last = int(settings.GetSessionInt(kViewsSection, "LastView", -1));
  // Only the sections that exist: a stored last number is no bound.
  for (int n = 0; n <= last; n++) {
    const CString section = ViewEntry(n);
    if (!settings.SessionSectionExists(section)) break;
    CString unit = settings.GetSessionString(section, "UnitName", "");
    CString image = settings.GetSessionString(section, "ImageName", "");
    int disassembly = int(settings.GetSessionInt(section, "Disassembly", 0));
    // A disassembly view is stored with "none" as its file name; reading the name only for source
    // views keeps that word from being looked up as a file.
    CString file = disassembly == 0 ? settings.GetSessionString(section, "FileName", "") : CString();
    int mixed = int(settings.GetSessionInt(section, "MixedView", 0));
    int margin = int(settings.GetSessionInt(section, "ShowMargin", 1));
    int lines = int(settings.GetSessionInt(section, "ShowLineNumbers", 1));
    WINDOWPLACEMENT placement;
    BOOL placed = ReadRecord(settings, section, kWndPlacement, &placement, sizeof placement);
    if (pImage && image != pImage->GetName()) continue;
    RestoreView(unit, image, file, mixed, margin, lines, placed ? &placement : nullptr);
  }
}

void CFrameSettingsGroups::RestoreView(LPCSTR lpszUnitName, LPCSTR lpszImageName, LPCSTR lpszFileName, int bMixed,
                                       int bShowMargin, int bShowLineNumbers, const WINDOWPLACEMENT *pPlacement) {
  // Unit, image and file are each looked up by name, and one that is not found stays null. The
  // document is opened all the same, with whatever was found.
  if (!m_frame.GetSiteMan()) return;
  CUnit *unit = nullptr;
  if (lpszUnitName && *lpszUnitName) {
    int position = 0;
    CUnit *candidate = nullptr;
    while (!unit && m_frame.GetSiteMan()->GetNextUnit(position, candidate) == SITEMAN_Ok)
      if (candidate->GetName() == lpszUnitName) unit = candidate;
  }
  CImage *image = nullptr;
  if (lpszImageName && *lpszImageName) {
    int position = 0;
    CImage *candidate = nullptr;
    while (!image && m_frame.GetSiteMan()->GetNextImage(position, candidate) == SITEMAN_Ok)
      if (candidate->GetName() == lpszImageName) image = candidate;
  }
  CTEV3File *file = nullptr;
  if (lpszFileName && *lpszFileName) {
    // With an image, only the files linked to it are candidates. Both names go through
    // HelpersGetFilename before the comparison, which is exact and with case, so the stored text
    // itself need not equal the file's name.
    if (image) {
      char wanted[512], name[512];
      HelpersGetFilename(lpszFileName, wanted, sizeof wanted);
      int position = 0;
      while (CTargetObj *linked = image->GetNextLinkedOfKind(TARGETOBJ_File, position)) {
        CTEV3File *candidate = static_cast<CTEV3File *>(linked);
        CDBE_File *engine = candidate->GetEngineFile();
        // The engine's name is preferred, as in WriteView, so that the same name is compared as
        // was stored.
        CString original = engine ? engine->GetName() : candidate->GetName();
        HelpersGetFilename(original, name, sizeof name);
        if (std::strcmp(name, wanted) == 0) {
          file = candidate;
          break;
        }
      }
    } else if (CRouter *router = m_frame.GetHost()->GetRouter()) {
      CDBEC_FileRequest request(lpszFileName);
      CDBEC_Single single;
      if (router->OpenFile(&request, &single) == ROUTER_Ok) {
        // The shell's file object is read from the engine file's GUI handle, so AddFileObject has
        // to come first.
        if (CDBE_File *engine = dynamic_cast<CDBE_File *>(single.GetValue().GetObject())) {
          m_frame.GetSiteMan()->AddFileObject(engine, FALSE);
          file = static_cast<CTEV3File *>(engine->GetGUIHandle());
        }
      }
      single.Clear();
    }
  }
  ITextView *view = nullptr;
  m_frame.GetSiteMan()->OpenDocumentDefault(unit, view, file);
  CTEV3View *text_view = dynamic_cast<CTEV3View *>(view);
  if (!text_view) return;
  // These calls toggle, so each is made only when the view differs from the stored state; an
  // unconditional call would turn off a margin that is already shown. The comparison with 0 makes
  // any non-zero stored number count as shown.
  if (bMixed && text_view->GetMode() == ITextView::kModeSource) text_view->OnToggleInterleave();
  if ((bShowMargin != 0) != text_view->IsMarginShown()) text_view->OnToggleMargin();
  if ((bShowLineNumbers != 0) != text_view->AreLabelsShown()) text_view->OnToggleLineNumbers();
  if (pPlacement) {
    CFrameWnd *child = text_view->GetParentFrame();
    if (child && child->m_hWnd) {
      // The caller's record is const, so the length is put right in a copy.
      WINDOWPLACEMENT placement = *pPlacement;
      placement.length = sizeof placement;
      ::SetWindowPlacement(child->m_hWnd, &placement);
    }
  }
}

void CFrameSettingsGroups::WriteViews() {
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  // Removed first, so that fewer views than last time leave no old sections behind.
  settings.DeleteSessionSection(kViewsSection);
  int n = 0;
  if (m_frame.GetSiteMan()) {
    int units = 0;
    CUnit *unit = nullptr;
    while (m_frame.GetSiteMan()->GetNextUnit(units, unit) == SITEMAN_Ok) {
      int position = 0;
      ITextView *view = nullptr;
      // The number moves on only for a view that is really written. The sections thus have no
      // gaps, which matters because ReadViews stops at the first one missing.
      while (m_frame.GetSiteMan()->GetNextAttachedView(unit, position, view) == SITEMAN_Ok)
        if (view) WriteView(unit->GetName(), view, n++);
    }
    int position = 0;
    ITextView *view = nullptr;
    // Views that belong to no unit follow in the same numbering with an empty unit name, which
    // RestoreView turns into a null unit.
    while (m_frame.GetSiteMan()->GetNextViewWithoutUnit(position, view) == SITEMAN_Ok)
      if (view) WriteView(nullptr, view, n++);
  }
  // Written even when there is no view: the -1 then tells the reader that there is nothing to
  // restore.
  settings.WriteSessionInt(kViewsSection, "LastView", n - 1);
}

void CFrameSettingsGroups::WriteView(LPCSTR lpszUnitName, ITextView *pView, int nView) {
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  const CString section = ViewEntry(nView);
  // A view without a document has neither image nor file and is stored as disassembly.
  ITextDocument *document = pView->GetTEV3Document();
  CImage *image = document ? document->GetImage() : nullptr;
  CTEV3File *file = document ? document->GetFile() : nullptr;
  settings.WriteSessionString(section, "UnitName", lpszUnitName ? lpszUnitName : "");
  settings.WriteSessionString(section, "ImageName", image ? static_cast<LPCSTR>(image->GetName()) : "");
  if (!file) {
    settings.WriteSessionInt(section, "Disassembly", 1);
    settings.WriteSessionString(section, "FileName", "none");
  } else {
    settings.WriteSessionInt(section, "Disassembly", 0);
    CDBE_File *engine = file->GetEngineFile();
    settings.WriteSessionString(section, "FileName", engine ? engine->GetName() : file->GetName());
  }
  settings.WriteSessionInt(section, "MixedView", pView->GetMode() == ITextView::kModeInterleaved ? 1 : 0);
  // A view of another class is written with margin and line numbers on and without a placement,
  // the same values ReadViews assumes when they are missing.
  CTEV3View *text_view = dynamic_cast<CTEV3View *>(pView);
  settings.WriteSessionInt(section, "ShowMargin", text_view ? int(text_view->IsMarginShown()) : 1);
  settings.WriteSessionInt(section, "ShowLineNumbers", text_view ? int(text_view->AreLabelsShown()) : 1);
  CFrameWnd *child = text_view ? text_view->GetParentFrame() : nullptr;
  if (child && child->m_hWnd) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    if (::GetWindowPlacement(child->m_hWnd, &placement))
      settings.WriteSessionBinary(section, kWndPlacement, reinterpret_cast<LPBYTE>(&placement), sizeof placement);
  }
}

// ------------------------------------------------------------------ toolbar layout
void CFrameSettingsGroups::LoadToolbarState() {
  // MFC's bar state goes through the application's profile functions under this name, not through
  // the typed access used elsewhere here. SaveToolbarState must use the same name, or the layout
  // is not found again.
  if (m_frame.m_hWnd)
    m_frame.LoadBarState(m_frame.GetHost()->GetSettings().GetInstanceName() + "\\ToolBars\\ToolBarID");
}

void CFrameSettingsGroups::SaveToolbarState() {
  if (m_frame.m_hWnd)
    m_frame.SaveBarState(m_frame.GetHost()->GetSettings().GetInstanceName() + "\\ToolBars\\ToolBarID");
}

// ------------------------------------------------------------------ action points
void CFrameSettingsGroups::RestoreActionPoints(int bReloadImages) {
  // The cast gives null when the host has no list or one of another class, and nothing is
  // restored. LoadSession passes 1 after its images were loaded and 0 when the session does not
  // reload them.
  if (CActionPtList *points = dynamic_cast<CActionPtList *>(m_frame.GetHost()->GetActionPtList()))
    points->RestoreFromProfile(nullptr, FALSE, bReloadImages);
}

void CFrameSettingsGroups::SaveActionPoints() {
  if (CActionPtList *points = dynamic_cast<CActionPtList *>(m_frame.GetHost()->GetActionPtList()))
    points->SaveToProfile(nullptr);
}

void CFrameSettingsGroups::RestoreImageSession(CImage *pImage, int nWord) {
  // Action points, the units' notice and watches need the engine's image, while the views are read
  // in either case. A null image therefore makes ReadViews open every stored view.
  if (pImage && pImage->GetEngineImage()) {
    if (CActionPtList *points = dynamic_cast<CActionPtList *>(m_frame.GetHost()->GetActionPtList()))
      points->RestoreFromProfile(pImage, nWord, TRUE);
    if (m_frame.GetSiteMan()) m_frame.GetSiteMan()->NotifyAllUnits(SITE_SessionRestored, CDBE_Param(pImage), 0, 0);
    RestoreWatches(pImage);
  }
  ReadViews(pImage);
}

// Points, watches and views are written for the whole frame; the image only names the subject of
// the notice to the units. That notice goes out before the views are written.
void CFrameSettingsGroups::SaveImageSession(CImage *pImage) {
  SaveActionPoints();
  SaveWatches();
  if (pImage && m_frame.GetSiteMan())
    m_frame.GetSiteMan()->NotifyAllUnits(SITE_SessionSaving, CDBE_Param(pImage), 0, 0);
  WriteViews();
}

// ------------------------------------------------------------------ watches
// The Watch views' watches: "Watches\1", "Watches\2", ... each with the
// unit's name, the view (1 the system view), the tab and the expression.
// They come back when an image of their unit is loaded.
void CFrameSettingsGroups::SaveWatches() {
  if (!m_frame.GetSiteMan()) return;
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  settings.DeleteSessionSection(kWatches);
  // Numbers run from 1 without gaps, because RestoreWatches stops at the first entry with an empty
  // expression.
  int number = 1;
  for (const CSiteMan::ShownWatch &watch : m_frame.GetSiteMan()->ListWatches()) {
    CString section;
    section.Format("%s\\%d", kWatches, number++);
    settings.WriteSessionString(section, kWatchProcessor, watch.unit ? watch.unit->GetName() : CString());
    settings.WriteSessionInt(section, kWatchSystem, watch.system_view ? 1 : 0);
    settings.WriteSessionInt(section, kWatchTab, watch.tab);
    settings.WriteSessionString(section, kWatchExpression, watch.expression);
  }
}

void CFrameSettingsGroups::RestoreWatches(CImage *pImage) {
  if (!m_frame.GetSiteMan() || !pImage) return;
  CInstanceSettings &settings = m_frame.GetHost()->GetSettings();
  // Taken once before the loop, so stored watches are compared with those shown before this call
  // added any. Loading an image again thus does not double the watches its units already have.
  std::vector<CSiteMan::ShownWatch> shown = m_frame.GetSiteMan()->ListWatches();
  for (int number = 1;; ++number) {
    CString section;
    section.Format("%s\\%d", kWatches, number);
    CString expression = settings.GetSessionString(section, kWatchExpression, "");
    if (expression.IsEmpty()) break;
    CString name = settings.GetSessionString(section, kWatchProcessor, "");
    bool system_view = settings.GetSessionInt(section, kWatchSystem, 0) != 0;
    int tab = static_cast<int>(settings.GetSessionInt(section, kWatchTab, 0));
    // The tab comes from the session file, so a number outside 0 to 3, such as 7, becomes the
    // first tab.
    if (tab < 0 || tab > 3) tab = 0;
    // Its unit, by name, among the units of the loaded image.
    CUnit *unit = nullptr;
    int position = 0;
    // Only units contained in this image are searched. A watch of another unit is skipped but
    // stays stored, and can come back when an image of that unit is loaded.
    while (CTargetObj *object = pImage->GetNextContainedOfKind(TARGETOBJ_Unit, position))
      if (object->GetName() == name) {
        unit = static_cast<CUnit *>(object);
        break;
      }
    if (!unit) continue;
    bool present = false;
    // All four parts must agree: the same expression on another tab, or in the other kind of view,
    // is a watch of its own and is added.
    for (const CSiteMan::ShownWatch &watch : shown)
      present = present || (watch.unit == unit && watch.system_view == system_view && watch.tab == tab &&
                            watch.expression == expression);
    if (!present) m_frame.GetSiteMan()->AddWatchQuietly(unit, expression, tab, system_view);
  }
}
