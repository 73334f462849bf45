// The debugger end to end, in a process of its own, run by the end-to-end
// window tests: the program's application object over the real debug
// engine on the simulator, the default display-format control and the view
// controls of QorViews.dll, each registered for the current user as an
// installation registers them, with the command line it was given.
//
// VYX_E2E_PHASE=first: the command line's script (run by the Command Line
// Interface view) loads the sample and runs to the breakpoint on line 30 of
// sample.c (VYX_E2E_LINE30 and VYX_E2E_LINE31 give the addresses of lines 30
// and 31, read by the test from the image); the child opens the views a
// user would, chooses main's entry in the Backtrace and fill's again, adds
// a watch on counter and one on table (opened, as pt is in the Variables
// view), steps, goes on to line 30 again, disables line 30's breakpoint in
// the Breakpoints view and enables it again, deletes it in the Breakpoints
// view, sets it again through the Command Line Interface and closes the
// main window as the user would (the automatic session is written).
// VYX_E2E_PHASE=second: a start without arguments, which restores the
// automatic session.
// VYX_E2E_PHASE=running: the command line's script runs the sample to its
// end; the child reads what the program's command state allows then, loads
// the looping program (VYX_E2E_LOOPING gives its path) through the Command
// Line Interface, runs it past main, reads what is allowed while it runs
// and the main frame's flags of the connection, and closes the main window
// while the program runs.
//
// It writes what it saw to the report named by VYX_E2E_REPORT, one
// "name=value" a line, read through the program's own objects (the source
// view's markers, the action point list), the list library's row objects
// and the view controls' windows (their list views' and list boxes' rows,
// the pixels of a row the list painted into a bitmap of the child's), never
// by comparing whole pictures.  Every wait is bounded on its condition.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "action_pt.h"
#include "action_pt_list.h"
#include "add_watch_dlg.h"
#include "child_report.h"
#include "command_state.h"
#include "image.h"
#include "list_rows.h"
#include "main_frame.h"
#include "proc_properties.h"
#include "router.h"
#include "site_descriptor.h"
#include "site_man.h"
#include "site_tables.h"
#include "tev3_app.h"
#include "tev3_doc.h"
#include "tev3_file.h"
#include "tev3_line.h"
#include "tev3_view.h"
#include "unit.h"
#include "view_bar_site.h"
#include "vyx_dialogs.h"
#include "vyx_resources.h"
#include "window_harness.h"

#include <commctrl.h>

namespace {

using testkit::ChildReport;

ChildReport *g_report = nullptr;
std::vector<std::string> g_boxes;

int RecordBox(HWND, LPCSTR text, LPCSTR, UINT type) {
  g_boxes.push_back(text ? text : "");
  // The questions of a start and a close (reload the last image, save) are
  // answered yes.
  UINT buttons = type & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

std::string Hex(unsigned long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llX", value);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<HWND> *>(data)->push_back(window);
  return TRUE;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  if (window) EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The window of a view's bar, or null.
HWND BarWindow(IViewBar *bar) {
  CWnd *window = dynamic_cast<CWnd *>(bar);
  return window ? window->m_hWnd : nullptr;
}

IViewBar *SystemBar(CSiteMan *site, int index) {
  CSiteDescriptor *descriptor = site ? site->SystemDescriptor(index) : nullptr;
  return descriptor ? descriptor->GetFirstBar() : nullptr;
}

IViewBar *UnitBar(CUnit *unit, int kind) {
  CSiteDescriptor *descriptor = unit ? unit->GetDescriptor(kind) : nullptr;
  return descriptor ? descriptor->GetFirstBar() : nullptr;
}

// The first list view a view control shows.
HWND ListOf(HWND bar) {
  for (HWND child : Descendants(bar))
    if (ClassOf(child) == WC_LISTVIEWA && IsWindowVisible(child)) return child;
  return nullptr;
}

std::string CellText(HWND list, int row, int column) {
  char text[512] = "";
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), LPARAM(&item));
  return text;
}

int ColumnCount(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  int count = header ? int(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  return count > 0 ? count : 1;
}

// A list view's rows, each its cells joined by ";", the rows by "|".
std::string Rows(HWND list) {
  std::string rows;
  if (!list) return rows;
  int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  int columns = ColumnCount(list);
  for (int row = 0; row < count; row++) {
    std::string line;
    for (int column = 0; column < columns; column++) line += (column ? ";" : "") + CellText(list, row, column);
    rows += (row ? "|" : "") + line;
  }
  return rows;
}

// The row whose first cell starts with `name` (blanks and tree marks before
// it skipped); -1 when none.
int RowNamed(HWND list, const std::string &name) {
  int count = list ? int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
  for (int row = 0; row < count; row++) {
    std::string first = CellText(list, row, 0);
    size_t at = first.find_first_not_of(" +-");
    if (at != std::string::npos && first.compare(at, std::string::npos, name) == 0) return row;
  }
  return -1;
}

// A row of one of the list library's lists (Watch, Variables, Registers) as
// the list holds it: the row object of the item, its name and its value as
// the row's engine object has it (a number in decimal, a register in
// hexadecimal, a structure as "{...}"); empty texts for a row of another
// kind.
struct ValueRow {
  CListItemData *data = nullptr;
  std::string name, value;
};

std::vector<ValueRow> ValueRows(HWND list) {
  std::vector<ValueRow> rows;
  int count = list ? int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
  for (int i = 0; i < count; i++) {
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = i;
    SendMessageA(list, LVM_GETITEMA, 0, LPARAM(&item));
    ValueRow row;
    row.data = reinterpret_cast<CListItemData *>(item.lParam);
    if (CListOrgWatchData *watch = dynamic_cast<CListOrgWatchData *>(row.data)) {
      if (CDBE_Value *value = watch->GetValue()) {
        row.name = static_cast<const char *>(value->GetName());
        row.value = !value->IsValid()            ? std::string("?")
                    : value->IsDereferenciable() ? std::string("{...}")
                                                 : std::to_string(value->GetData());
      }
    } else if (CListOrgRegData *reg = dynamic_cast<CListOrgRegData *>(row.data)) {
      row.name = static_cast<const char *>(reg->GetString());
      row.value = reg->GetReg() ? Hex(reg->GetReg()->GetData()) : std::string("?");
    }
    rows.push_back(row);
  }
  return rows;
}

// The rows as "name;value", joined by "|".
std::string ValueRowsText(HWND list) {
  std::string text;
  for (const ValueRow &row : ValueRows(list)) text += (text.empty() ? "" : "|") + row.name + ";" + row.value;
  return text;
}

// The index of the row named `name`, -1 when none; its value.
int ValueRowNamed(HWND list, const std::string &name, std::string *value = nullptr) {
  std::vector<ValueRow> rows = ValueRows(list);
  for (size_t i = 0; i < rows.size(); i++)
    if (rows[i].name == name) {
      if (value) *value = rows[i].value;
      return int(i);
    }
  return -1;
}

// The text of every edit box of a view, one line each.
std::string EditTexts(HWND bar) {
  std::string text;
  for (HWND child : Descendants(bar)) {
    if (ClassOf(child) != "Edit") continue;
    int length = GetWindowTextLengthA(child);
    std::string content(size_t(length) + 1, '\0');
    GetWindowTextA(child, &content[0], length + 1);
    content.resize(size_t(length));
    text += content + "\n";
  }
  return text;
}

// A list box's lines, one each.
std::string ListBoxLines(HWND list) {
  std::string text;
  int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; i++) {
    int length = int(SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0));
    if (length < 0) continue;
    std::string line(size_t(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(&line[0]));
    line.resize(size_t(length));
    text += line + "\n";
  }
  return text;
}

// The text a view shows: its edit boxes, its list boxes' lines and its list
// views' rows.
std::string ShownText(HWND bar) {
  std::string text = EditTexts(bar);
  for (HWND child : Descendants(bar)) {
    std::string kind = ClassOf(child);
    if (kind == WC_LISTVIEWA) text += Rows(child) + "\n";
    if (kind == "ListBox") text += ListBoxLines(child);
  }
  return text;
}

// The pixels of a list row drawn in the changed colour of the lists (red),
// the list having painted itself into a picture of its own (so neither
// another window over it nor which window is active matters); -1 when the
// row or the picture is missing.
int RedPixelsOfRow(HWND list, int row) {
  if (!list || row < 0) return -1;
  SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
  RECT rect = {};
  rect.left = LVIR_BOUNDS;
  if (!SendMessageA(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&rect))) return -1;
  RECT client;
  GetClientRect(list, &client);
  if (client.right <= 0 || client.bottom <= 0) return -1;
  HDC window = GetDC(list);
  HDC memory = CreateCompatibleDC(window);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  int red = -1;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    SendMessageA(list, WM_PRINTCLIENT, WPARAM(memory), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    testkit::Picture picture;
    picture.width = client.right;
    picture.height = client.bottom;
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    const unsigned char *p = static_cast<const unsigned char *>(bits);
    for (size_t i = 0; i < picture.pixels.size(); i++)
      picture.pixels[i] = testkit::Rgb{p[4 * i + 2], p[4 * i + 1], p[4 * i]};
    red = testkit::count_color(picture, rect, testkit::Rgb{255, 0, 0});
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(list, window);
  return red;
}

// The source view of sample.c: its view, or null.
CTEV3View *SampleView() {
  CWinApp *app = AfxGetApp();
  for (POSITION at = app->GetFirstDocTemplatePosition(); at;) {
    CDocumentTemplate *templ = app->GetNextDocTemplate(at);
    for (POSITION doc_at = templ->GetFirstDocPosition(); doc_at;) {
      CTEV3Doc *doc = dynamic_cast<CTEV3Doc *>(templ->GetNextDoc(doc_at));
      if (!doc || !doc->GetFile() || doc->GetMode() != 0) continue;
      CDBE_File *file = doc->GetFile()->GetEngineFile();
      if (!file || std::string(file->GetName()) != "sample.c") continue;
      ITextView *view = doc->GetView();
      return dynamic_cast<CTEV3View *>(view);
    }
  }
  return nullptr;
}

// The breakpoints of the action point list, each the address of its engine
// point's position, or "?".
std::string BreakPoints(CActionPtList *points) {
  std::string text;
  for (int i = 0; points && i < points->GetCount(); i++) {
    CActionPt *point = points->GetAt(i);
    if (!point || point->GetKind() != CActionPt::kBreakPoint) continue;
    CDBE_BreakPoint *engine = point->GetEngineBreakPoint();
    CDBE_Position *position = engine ? engine->GetPosition() : nullptr;
    CDBE_AsmLine *line = position ? position->GetAsmLine() : nullptr;
    text += (text.empty() ? "" : ",") + (line ? Hex(line->GetAddress()) : std::string("?"));
  }
  return text;
}

std::string Flag(bool value) { return value ? "1" : "0"; }

class ChildApp : public CTEV3App {
 public:
  BOOL InitInstance() override {
    AfxSetMessageBoxSink(&RecordBox);
    g_report = new ChildReport("VYX_E2E_REPORT");
    ChildReport &report = *g_report;
    // The controls, registered for the current user as an installation does.
    for (const char *library : {"QorEngine.dll", "GenericEDM.dll", "QorViews.dll"})
      report.line(std::string("registered ") + library, Flag(testkit::register_control_library(library) == S_OK));
    BOOL started = CTEV3App::InitInstance();
    report.line("start", Flag(started));
    CMainFrame *frame = GetMainFrameWindow();
    if (started && frame && frame->m_hWnd) {
      const std::string phase = testkit::environment_value("VYX_E2E_PHASE");
      if (phase == "first")
        First(frame, report);
      else if (phase == "running")
        Running(frame, report);
      else
        Second(frame, report);
      frame->PostMessage(WM_CLOSE);
    }
    return started;
  }

  int ExitInstance() override {
    int result = CTEV3App::ExitInstance();
    if (g_report) {
      for (const std::string &box : g_boxes) g_report->line("box", box);
      g_report->line("end", "1");
      delete g_report;
      g_report = nullptr;
    }
    return result;
  }

 private:
  CUnit *CurrentUnit() {
    CUnit *unit = nullptr;
    if (!GetSiteMan() || GetSiteMan()->GetCurrentUnit(unit) != SITEMAN_Ok) return nullptr;
    return unit;
  }

  // The unit's program counter when it is stopped; 0 while it runs.
  unsigned long long StoppedAt() {
    CUnit *unit = CurrentUnit();
    if (!unit || unit->IsRunning() || !unit->GetEngineThread()) return 0;
    CDBE_AsmLine *line = unit->GetEngineThread()->GetAsmLine();
    return line ? line->GetAddress() : 0;
  }

  bool WaitForStopAt(unsigned long long address) {
    return testkit::pump_until([&] { return StoppedAt() == address; });
  }

  // Opens a view by the main frame's menu command unless it is open.
  void Open(CMainFrame *frame, IViewBar *bar, UINT command) {
    if (!bar) frame->SendMessage(WM_COMMAND, command);
  }

  // Opens the row named `name` of a list with the keypad's plus on it, as
  // the user opens it, and waits for its member `member`.
  void OpenRow(HWND list, const char *name, const char *member) {
    int row = ValueRowNamed(list, name);
    if (row < 0) return;
    LVITEMA state = {};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), LPARAM(&state));
    ::PostMessageA(list, WM_KEYDOWN, VK_ADD, 0x004E0001);
    ::PostMessageA(list, WM_KEYUP, VK_ADD, LPARAM(0xC04E0001));
    testkit::pump_until([&] { return ValueRowNamed(list, member) >= 0; });
  }

  // Types a line into the Command Line Interface's input line and presses
  // Enter, as the user would.
  bool TypeCommand(const std::string &line) {
    HWND bar = BarWindow(SystemBar(GetSiteMan(), SYSVIEW_CommandLine));
    for (HWND child : Descendants(bar)) {
      if (ClassOf(child) != "Edit" || (GetWindowLongA(child, GWL_STYLE) & (ES_MULTILINE | ES_READONLY)) != 0)
        continue;
      SetWindowTextA(child, line.c_str());
      ::PostMessageA(child, WM_KEYDOWN, VK_RETURN, 0x001C0001);
      ::PostMessageA(child, WM_KEYUP, VK_RETURN, LPARAM(0xC01C0001));
      testkit::pump_pending();
      return true;
    }
    return false;
  }

  void First(CMainFrame *frame, ChildReport &report) {
    // The script: load, break at line 30, go to main, go to line 30.  The
    // lines' addresses are the test's, read from the image's line table.
    const unsigned long long kLine30 =
        std::strtoull(testkit::environment_value("VYX_E2E_LINE30").c_str(), nullptr, 10);
    const unsigned long long kLine31 =
        std::strtoull(testkit::environment_value("VYX_E2E_LINE31").c_str(), nullptr, 10);
    bool stopped = kLine30 != 0 && WaitForStopAt(kLine30);
    report.line("stopped_at", Hex(StoppedAt()));
    CUnit *unit = CurrentUnit();
    if (!stopped || !unit) return;
    Open(frame, UnitBar(unit, PROCVIEW_Variables), ID_PROCVIEW_VARIABLES);
    Open(frame, UnitBar(unit, PROCVIEW_Registers), ID_PROCVIEW_REGISTERS);
    Open(frame, UnitBar(unit, PROCVIEW_Backtrace), ID_PROCVIEW_BACKTRACE);
    Open(frame, UnitBar(unit, PROCVIEW_Watch), ID_PROCVIEW_WATCH);
    Open(frame, SystemBar(GetSiteMan(), SYSVIEW_Output), ID_SYSVIEW_OUTPUT);
    Open(frame, SystemBar(GetSiteMan(), SYSVIEW_Breakpoints), ID_SYSVIEW_BREAKPOINTS);
    testkit::pump_pending();

    // The source view: its execution markers (lines counted from 1, 0 for
    // none) and the breakpoint's mark.
    CTEV3View *view = SampleView();
    report.line("source_view", Flag(view != nullptr));
    if (view) {
      report.line("context_marker_line", std::to_string(view->GetContextMarker().row + 1));
      report.line("pc_marker_line", std::to_string(view->GetPCMarker().row + 1));
      CTEV3Line *line = view->GetDocument()->GetLine(29);
      report.line("line30_marked", Flag(line && line->HasMarkerState()));
    }

    // Variables, Registers, Backtrace as their lists hold them.
    HWND variables = ListOf(BarWindow(UnitBar(unit, PROCVIEW_Variables)));
    testkit::pump_until([&] { return ValueRowNamed(variables, "pt") >= 0; });
    // pt opened with the keypad's plus on its row, as the user opens it.
    OpenRow(variables, "pt", "y");
    report.line("variables", ValueRowsText(variables));
    HWND registers = ListOf(BarWindow(UnitBar(unit, PROCVIEW_Registers)));
    testkit::pump_until([&] { return ValueRowNamed(registers, "pc") >= 0; });
    std::string pc;
    ValueRowNamed(registers, "pc", &pc);
    report.line("register_pc", pc);
    HWND backtrace = ListOf(BarWindow(UnitBar(unit, PROCVIEW_Backtrace)));
    testkit::pump_until([&] { return Rows(backtrace).find("_start") != std::string::npos; });
    report.line("backtrace", Rows(backtrace));

    // main's entry chosen in the Backtrace: it becomes the context, and the
    // PC marker stays on the line that stopped.
    int main_row = RowNamed(backtrace, "main");
    if (view && main_row >= 0) {
      LVITEMA state = {};
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(backtrace, LVM_SETITEMSTATE, WPARAM(main_row), LPARAM(&state));
      testkit::pump_until([&] { return view->GetContextMarker().row + 1 == 38; });
      report.line("main_chosen_context_marker_line", std::to_string(view->GetContextMarker().row + 1));
      report.line("main_chosen_pc_marker_line", std::to_string(view->GetPCMarker().row + 1));
      // And fill's again.
      SendMessageA(backtrace, LVM_SETITEMSTATE, WPARAM(RowNamed(backtrace, "fill")), LPARAM(&state));
      testkit::pump_until([&] { return view->GetContextMarker().row + 1 == 30; });
    }

    // A watch on counter, added as the source view's Add to watch adds one.
    {
      CAddWatchDlg dialog(GetSiteMan(), GetRouter(), frame);
      dialog.SetInitialExpression("counter");
      dialog.AddWatches(unit, FALSE, nullptr, nullptr);
    }
    HWND watch = ListOf(BarWindow(UnitBar(unit, PROCVIEW_Watch)));
    testkit::pump_until([&] { return ValueRowNamed(watch, "counter") >= 0; });
    // And one on table, opened into its elements with the keypad's plus.
    {
      CAddWatchDlg dialog(GetSiteMan(), GetRouter(), frame);
      dialog.SetInitialExpression("table");
      dialog.AddWatches(unit, FALSE, nullptr, nullptr);
    }
    testkit::pump_until([&] { return ValueRowNamed(watch, "table") >= 0; });
    OpenRow(watch, "table", "[3]");
    OpenRow(variables, "pt", "y");
    report.line("watch", ValueRowsText(watch));
    report.line("watch_red_before", std::to_string(RedPixelsOfRow(watch, ValueRowNamed(watch, "counter"))));
    HWND output = BarWindow(SystemBar(GetSiteMan(), SYSVIEW_Output));
    report.line("output_at_stop", ShownText(output));
    // A step over the call of add_point, which writes counter.
    TypeCommand("step");
    report.line("stepped", Flag(kLine31 != 0 && WaitForStopAt(kLine31)));
    testkit::pump_until([&] {
      std::string value;
      return ValueRowNamed(watch, "counter", &value) >= 0 && value == "1";
    });
    report.line("watch_after_step", ValueRowsText(watch));
    report.line("watch_red_after", std::to_string(RedPixelsOfRow(watch, ValueRowNamed(watch, "counter"))));
    // The step wrote table[0] (the member of an open watch), not table[1].
    report.line("watch_element0_red_after", std::to_string(RedPixelsOfRow(watch, ValueRowNamed(watch, "[0]"))));
    report.line("watch_element1_red_after", std::to_string(RedPixelsOfRow(watch, ValueRowNamed(watch, "[1]"))));
    // Go to line 30 again (the loop's second pass): i, total and pt's x
    // changed since the stop on line 31, pt's y did not; pt stays open.
    TypeCommand("go");
    report.line("stopped_again", Flag(kLine30 != 0 && WaitForStopAt(kLine30)));
    testkit::pump_until([&] {
      std::string value;
      return ValueRowNamed(variables, "x", &value) >= 0 && value == "1";
    });
    report.line("variables_after_go", ValueRowsText(variables));
    std::string red;
    for (const char *name : {"i", "total", "x", "y"})
      red += std::string(red.empty() ? "" : "|") + name + ";" +
             std::to_string(RedPixelsOfRow(variables, ValueRowNamed(variables, name)));
    report.line("variables_red_after_go", red);

    report.line("output_after_step", ShownText(output));

    // The Breakpoints view: the row of line 30's breakpoint (the load set
    // one on main too), deleted there with the Delete key.
    HWND breakpoints = ListOf(BarWindow(SystemBar(GetSiteMan(), SYSVIEW_Breakpoints)));
    report.line("breakpoints_view", Rows(breakpoints));
    report.line("breakpoints", BreakPoints(GetActionPtList()));
    int line30_row = RowNamed(breakpoints, "sample.c:30");
    // Line 30's breakpoint disabled in the Breakpoints view with the space
    // bar, as the user disables it, and enabled again: the source view's
    // line follows (its marks and the margin icon they choose).
    if (line30_row >= 0 && (view = SampleView()) != nullptr) {
      auto line30_state = [&] {
        CTEV3Line *line = view->GetDocument()->GetLine(29);
        return !line ? std::string("?")
                     : std::string(line->HasOnlyDisabledBreakPoints() ? "disabled" : "enabled") + "," +
                           std::to_string(line->GetActionPointIcon());
      };
      LVITEMA state = {};
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(breakpoints, LVM_SETITEMSTATE, WPARAM(line30_row), LPARAM(&state));
      for (const char *name : {"line30_after_disable", "line30_after_enable"}) {
        const std::string before = line30_state();
        ::PostMessageA(breakpoints, WM_KEYDOWN, VK_SPACE, 0x00390001);
        ::PostMessageA(breakpoints, WM_KEYUP, VK_SPACE, LPARAM(0xC0390001));
        testkit::pump_until([&] { return line30_state() != before; });
        report.line(name, line30_state());
      }
      line30_row = RowNamed(breakpoints, "sample.c:30");
    }
    if (line30_row >= 0) {
      LVITEMA state = {};
      state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(breakpoints, LVM_SETITEMSTATE, WPARAM(line30_row), LPARAM(&state));
      ::PostMessageA(breakpoints, WM_KEYDOWN, VK_DELETE, 0x01530001);
      ::PostMessageA(breakpoints, WM_KEYUP, VK_DELETE, LPARAM(0xC1530001));
      testkit::pump_until([&] { return BreakPoints(GetActionPtList()).find(Hex(kLine30)) == std::string::npos; });
    }
    report.line("breakpoints_after_delete", BreakPoints(GetActionPtList()));
    report.line("breakpoints_view_after_delete", Rows(breakpoints));
    view = SampleView();
    if (view) {
      CTEV3Line *line = view->GetDocument()->GetLine(29);
      report.line("line30_marked_after_delete", Flag(line && line->HasMarkerState()));
    }

    report.line("cli", ShownText(BarWindow(SystemBar(GetSiteMan(), SYSVIEW_CommandLine))));

    // The breakpoint set again through the Command Line Interface; the
    // close writes the automatic session.
    TypeCommand("break sample.c:30");
    testkit::pump_until([&] { return BreakPoints(GetActionPtList()).find(Hex(kLine30)) != std::string::npos; });
    report.line("breakpoints_before_close", BreakPoints(GetActionPtList()));

    // The session option that makes the next start reload the image (and
    // with it the image's breakpoints), switched on in Configure Interface's
    // Session File page as the user would.
    {
      testkit::DialogDriver driver;
      driver.on_caption("Configure Interface", [](HWND sheet) {
        const int kSessionFilePage = 3;
        SendMessageA(sheet, PSM_SETCURSEL, WPARAM(kSessionFilePage), 0);
        HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        if (IsDlgButtonChecked(page, IDC_CONFIG_RELOAD_IMAGES) != BST_CHECKED)
          testkit::click(page, IDC_CONFIG_RELOAD_IMAGES);
        testkit::click(sheet, IDOK);
      });
      frame->ShowConfigureInterface();
    }
    report.line("reload_images", std::to_string(frame->GetReloadImages()));
  }

  // The actions the program's command state allows for the current unit,
  // as the frame's command update asks, among those chosen; "," between.
  std::string Allowed(const std::function<bool(int)> &chosen) {
    std::string allowed;
    CCommandState *state = GetCommandStateObject();
    for (int action = 0; state && action < CCommandState::kActions; ++action)
      if (chosen(action) && state->IsActionEnabled(action, CurrentUnit(), nullptr))
        allowed += (allowed.empty() ? "" : ",") + std::to_string(action);
    return allowed;
  }

  CDBE_Thread *CurrentThread() {
    CUnit *unit = CurrentUnit();
    return unit ? unit->GetEngineThread() : nullptr;
  }

  void Running(CMainFrame *frame, ChildReport &report) {
    // The script ran the sample to its end: it can be loaded again but
    // neither run, stepped nor stopped; loaded without profiling, it offers
    // none of the profiling commands.
    bool ended = testkit::pump_until([&] { return CurrentThread() && CurrentThread()->IsTerminated(); });
    report.line("ended", Flag(ended));
    const int kEndedActions[] = {GUI_LoadImage,
                                 GUI_Go,
                                 GUI_Stop,
                                 GUI_StepIn,
                                 GUI_Step,
                                 GUI_StepOut,
                                 GUI_RunToCursor,
                                 GUI_ProfilingButton,
                                 GUI_ToggleProfiling,
                                 GUI_ClearProfile,
                                 GUI_WriteProfile};
    report.line("ended_allowed", Allowed([&](int action) {
                  return std::find(std::begin(kEndedActions), std::end(kEndedActions), action) !=
                         std::end(kEndedActions);
                }));
    // The processor properties the thread offers: those shown as available,
    // and those a script may set (to 1).
    std::string available, settable;
    for (int property = 0; ended && property < PROCPROP_Count; ++property) {
      if (ReadProcProperty(property, *CurrentThread()).available)
        available += (available.empty() ? "" : ",") + std::to_string(property);
      if (!ProcPropertySetRefusal(property, 1, CurrentThread()->GetCapabilities()))
        settable += (settable.empty() ? "" : ",") + std::to_string(property);
    }
    report.line("properties_available", available);
    report.line("properties_settable", settable);
    report.line("trace_state", std::to_string(frame->GetTraceState()));

    // The looping program in the sample's place, run to main and on into
    // its loop.
    TypeCommand("load " + testkit::environment_value("VYX_E2E_LOOPING"));
    CImage *image = nullptr;
    testkit::pump_until([&] {
      return GetSiteMan()->GetCurrentImage(image) && image &&
             std::string(image->GetName()).find("looping.elf") != std::string::npos;
    });
    TypeCommand("go");
    testkit::pump_until([&] {
      CDBE_AsmLine *line = StoppedAt() ? CurrentThread()->GetAsmLine() : nullptr;
      return line && std::string(line->GetFunctionName()) == "main";
    });
    // A breakpoint on line 14, after the call of spin, which never returns.
    TypeCommand("break looping.c:14");
    testkit::pump_until([&] { return !BreakPoints(GetActionPtList()).empty(); });
    report.line("breakpoints_before_run", Flag(!BreakPoints(GetActionPtList()).empty()));
    TypeCommand("go");
    bool running = testkit::pump_until([&] { return CurrentThread() && CurrentThread()->IsRunning(); });
    report.line("running", Flag(running));
    // Execute > Delete All Breakpoints while the program runs: the command
    // returns, the point is gone and the program runs on.
    frame->SendMessage(WM_COMMAND, ID_EXECUTE_DELETE_BREAKS, 0);
    testkit::pump_pending();
    report.line("breakpoints_deleted_running",
                BreakPoints(GetActionPtList()) + "|" + Flag(CurrentThread() && CurrentThread()->IsRunning()));
    // Of the actions whose requirement row names capabilities, those allowed
    // while the program runs.
    report.line("running_allowed", Allowed([](int action) {
                  return CCommandState::kRequirements[action][0] != CCommandState::kEndOfRow;
                }));
    report.line("capability_flag", Flag(frame->GetCapabilityFlag() != 0));
    report.line("connect_warning", Flag(frame->IsConnectWarning() != 0));
    report.line("stop_questions",
                Flag(frame->GetStopQuestionFlag(0) != 0) + "," + Flag(frame->GetStopQuestionFlag(1) != 0));
    // The main window closes while the program runs.
  }

  // The start after the first: what the automatic session restored.
  void Second(CMainFrame *, ChildReport &report) {
    const unsigned long long kLine30 =
        std::strtoull(testkit::environment_value("VYX_E2E_LINE30").c_str(), nullptr, 10);
    testkit::pump_until([&] { return BreakPoints(GetActionPtList()).find(Hex(kLine30)) != std::string::npos; });
    testkit::pump_pending();
    report.line("breakpoints", BreakPoints(GetActionPtList()));
    CTEV3View *view = SampleView();
    CTEV3Line *line = view ? view->GetDocument()->GetLine(29) : nullptr;
    report.line("line30_marked", Flag(line && line->HasMarkerState()));
    CUnit *unit = CurrentUnit();
    std::string open;
    struct Kind {
      const char *name;
      IViewBar *bar;
    };
    const Kind kinds[] = {
        {"Variables", UnitBar(unit, PROCVIEW_Variables)},
        {"Registers", UnitBar(unit, PROCVIEW_Registers)},
        {"Backtrace", UnitBar(unit, PROCVIEW_Backtrace)},
        {"Watch", UnitBar(unit, PROCVIEW_Watch)},
        {"Output", SystemBar(GetSiteMan(), SYSVIEW_Output)},
        {"Breakpoints", SystemBar(GetSiteMan(), SYSVIEW_Breakpoints)},
        {"Command Line Interface", SystemBar(GetSiteMan(), SYSVIEW_CommandLine)},
    };
    for (const Kind &kind : kinds)
      if (kind.bar && kind.bar->IsBarVisible()) open += (open.empty() ? "" : ",") + std::string(kind.name);
    report.line("open_views", open);
  }
};

ChildApp the_app;

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
