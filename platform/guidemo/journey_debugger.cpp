/*
 * Starts vyx.exe as a separate process and drives it through its windows, reporting most outcomes
 * as test assertion results. A home is made first: libraries registered, a folder made and
 * USERPROFILE pointed at it, which must come before the launch because the child inherits the
 * environment. Launch then fills the process handles and the main window that the other methods
 * share. Actions are mostly posted, so callers follow them with a polling wait that looks at the
 * program's windows again until the wanted state shows. Waits that go through Await also fail
 * early on a dialog or the program's end.
 */
#include "journey_debugger.h"

#include <commctrl.h>

#include "png_image.h"
#include "remote_windows.h"
#include "source_windows.h"
#include "time_limit.h"
#include "window_harness.h"

namespace guidemo {
// The session file goes first because RemoveDirectoryA removes only an empty folder; anything else
// left inside keeps the folder in place. The name is empty when registration failed before
// MakeFolder chose a folder, and then there is nothing to remove.
JourneyHome::~JourneyHome() {
  if (folder_.empty()) return;
  DeleteFileA(session().c_str());
  RemoveDirectoryA(folder_.c_str());
}

::testing::AssertionResult JourneyHome::RegisterLibraries() {
  for (const char *library : {"QorEngine.dll", "GenericEDM.dll", "QorViews.dll"})
    if (testkit::register_control_library(library) != S_OK)
      return ::testing::AssertionFailure() << library << " could not be registered";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult JourneyHome::MakeFolder(const std::string &name) {
  ::testing::AssertionResult registered = RegisterLibraries();
  if (!registered) return registered;
  char temp[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, temp);
  // The process id keeps test programs running at the same time in separate folders.
  folder_ = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder_.c_str(), nullptr);
  // Process ids are reused, so a folder of this name may be left from an earlier run.
  // CreateDirectoryA then just fails, and deleting the session file keeps that run's state out of
  // this one.
  DeleteFileA(session().c_str());
  // This changes the test process's own environment; Launch passes no environment block, so
  // vyx.exe gets this value.
  SetEnvironmentVariableA("USERPROFILE", folder_.c_str());
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult JourneyHome::Make(const std::string &name) {
  ::testing::AssertionResult made = MakeFolder(name);
  if (!made) return made;
  HKEY key = nullptr;
  // An existing key is opened rather than replaced, so the user's other values under it stay.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Qor Limited\\Kestova\\v1.2\\VYX", 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return ::testing::AssertionFailure() << "the debugger's settings could not be written";
  DWORD on = 1;
  RegSetValueExA(key, "Auto Session", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&on), sizeof on);
  RegCloseKey(key);
  return ::testing::AssertionSuccess();
}

// End needs the process handle, so it runs before the handles are closed.
JourneyDebugger::~JourneyDebugger() {
  End();
  if (!process_.hProcess) return;
  CloseHandle(process_.hProcess);
  CloseHandle(process_.hThread);
}

// Does nothing when no process was started or it has already ended. TerminateProcess returns
// before the process is gone, hence the bounded wait after it.
void JourneyDebugger::End() {
  if (process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, DWORD(testkit::time_limit_ms(60000)));
  }
}

::testing::AssertionResult JourneyDebugger::Launch(const std::string &arguments) {
  // A run after one that ended: the old run's handles go first.
  if (process_.hProcess) {
    End();
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
    // With the handles cleared, a failing CreateProcessA below leaves nothing for the destructor
    // to close a second time.
    process_ = {};
    frame_ = nullptr;
  }
  std::string command = program_folder() + "vyx.exe " + arguments;
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, program_folder().c_str(), &start,
                      &process_))
    return ::testing::AssertionFailure() << "vyx.exe could not be started";
  if (!wait_for([this] { return (frame_ = main_window(process_.dwProcessId)) != nullptr; }))
    return ::testing::AssertionFailure() << "vyx.exe showed no main window";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult JourneyDebugger::Start(const std::string &arguments) {
  ::testing::AssertionResult launched = Launch(arguments);
  // Launch is content with a main window; Start also waits for the Control view's text, through
  // Await, so a box during start-up fails it at once.
  if (!launched) return launched;
  ::testing::AssertionResult started =
      Await("the start-up", [this] { return ViewText("Control").find("CORVEL_A") != std::string::npos; });
  if (started) InputIdle();
  return started;
}

void JourneyDebugger::InputIdle() const {
  WaitForInputIdle(process_.hProcess, DWORD(testkit::time_limit_ms(60000)));
}

// Posts and returns before the frame has handled the command, so a command that opens a modal
// dialog cannot hold the test up. The caller must wait for the effect.
void JourneyDebugger::Command(unsigned id) const { PostMessageA(frame_, WM_COMMAND, id, 0); }

void JourneyDebugger::CommandNow(unsigned id) const { send_to(frame_, WM_COMMAND, id, 0); }

// Looks once, without waiting, for an exact title; "#32770" is the system's window class for
// dialogs.
HWND JourneyDebugger::FindDialog(const std::string &title) const {
  for (HWND window : process_windows(process_.dwProcessId))
    if (class_of(window) == "#32770" && text_of(window) == title) return window;
  return nullptr;
}

HWND JourneyDebugger::Dialog(const std::string &title) const {
  HWND dialog = nullptr;
  wait_for([&] { return (dialog = FindDialog(title)) != nullptr; });
  return dialog;
}

// Posts the command again every two seconds until the dialog appears, and returns null if it never
// does. The dialog is looked for before each post, so none follows once it is found.
HWND JourneyDebugger::CommandDialog(unsigned id, const std::string &title) const {
  HWND dialog = nullptr;
  DWORD asked = 0;
  wait_for([&] {
    if ((dialog = FindDialog(title)) != nullptr) return true;
    // With asked at 0 the first poll normally posts at once. Unsigned subtraction survives the
    // tick count's wrap: asked at 4294967000 and now at 1704 still gives 2000.
    if (GetTickCount() - asked >= 2000) {
      Command(id);
      asked = GetTickCount();
    }
    return false;
  });
  return dialog;
}

// Takes the first edit box that is visible and writable, passing over hidden and read-only ones;
// null when there is none.
HWND JourneyDebugger::FileNameBox(HWND dialog) {
  for (HWND child : descendants(dialog))
    if (class_of(child) == "Edit" && IsWindowVisible(child) && (GetWindowLongA(child, GWL_STYLE) & ES_READONLY) == 0)
      return child;
  return nullptr;
}

::testing::AssertionResult JourneyDebugger::TypeFileName(HWND dialog, const std::string &path) const {
  HWND name_box = FileNameBox(dialog);
  if (!name_box) return ::testing::AssertionFailure() << text_of(dialog) << ": no file name box";
  type_line(name_box, path);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult JourneyDebugger::ChooseFile(HWND dialog, const std::string &path) const {
  ::testing::AssertionResult typed = TypeFileName(dialog, path);
  if (!typed) return typed;
  // No button is pressed here: the typed line itself has to make the dialog accept the path.
  return Closed(dialog);
}

::testing::AssertionResult JourneyDebugger::Closed(HWND dialog) const {
  // A dialog that is only hidden counts as closed, just like a destroyed one.
  if (wait_for([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the dialog \"" << text_of(dialog) << "\" stays open";
}

// An empty string means no trouble. Any dialog process_dialog finds counts, so steps that expect a
// dialog poll with wait_for instead of Await.
std::string JourneyDebugger::Trouble() const {
  if (HWND box = process_dialog(process_.dwProcessId)) return "vyx.exe shows a box: " + box_text(box);
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return "vyx.exe has ended";
  return std::string();
}

::testing::AssertionResult JourneyDebugger::Await(const std::string &what, const std::function<bool()> &condition) {
  std::string problem;
  // Trouble is checked before the condition on each poll and also ends the wait, so a true result
  // alone does not mean success; problem must be empty too.
  bool seen = wait_for([&] {
    problem = Trouble();
    return !problem.empty() || condition();
  });
  if (problem.empty() && seen) return ::testing::AssertionSuccess();
  // The main window as it was, for whoever looks into the failure.
  if (!failure_picture_.empty()) Picture(failure_picture_);
  if (!problem.empty()) return ::testing::AssertionFailure() << what << ": " << problem;
  return ::testing::AssertionFailure() << what << ": not seen in time";
}

// Waits for a dialog other than the given one; if several are open, the last one listed is
// returned, and null if none appears in time.
HWND JourneyDebugger::OtherDialog(HWND except) const {
  HWND found = nullptr;
  wait_for([&] {
    for (HWND window : process_windows(process_.dwProcessId))
      if (window != except && class_of(window) == "#32770") found = window;
    return found != nullptr;
  });
  return found;
}

::testing::AssertionResult JourneyDebugger::DialogGone() const {
  if (wait_for([&] { return process_dialog(process_.dwProcessId) == nullptr; }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "a dialog stays open: " << box_text(process_dialog(process_.dwProcessId));
}

HWND JourneyDebugger::Bar(const std::string &title) const { return view_bar(frame_, title); }

// Gives an empty string when the view is not open. Tree items are appended after the other text,
// one to a line.
std::string JourneyDebugger::ViewText(const std::string &title) const {
  HWND bar = Bar(title);
  if (!bar) return std::string();
  std::string text = shown_text(bar, process_.dwProcessId);
  for (HWND child : descendants(bar))
    if (class_of(child) == WC_TREEVIEWA)
      for (const std::string &item : tree_texts(child, process_.dwProcessId)) text += item + "\n";
  return text;
}

::testing::AssertionResult JourneyDebugger::ViewShows(const std::string &title, const std::string &expect) {
  ::testing::AssertionResult seen =
      Await("the " + title + " view", [&] { return ViewText(title).find(expect) != std::string::npos; });
  // The text is read afresh here, so it can differ from what the last poll saw.
  if (!seen) seen << " (waiting for \"" << expect << "\"; it shows:\n" << ViewText(title) << ")";
  return seen;
}

// Reads only the first list view in the bar. No bar, no list and an empty list all give no rows.
std::vector<std::vector<std::string>> JourneyDebugger::ListRows(const std::string &title) const {
  std::vector<std::vector<std::string>> rows;
  HWND bar = Bar(title);
  if (!bar) return rows;
  for (HWND child : descendants(bar)) {
    if (class_of(child) != WC_LISTVIEWA) continue;
    RemoteListView list(child, process_.dwProcessId);
    for (int row = 0; row < list.rows(); row++) {
      std::vector<std::string> texts;
      for (int column = 0; column < list.columns(); column++) texts.push_back(list.text(row, column));
      rows.push_back(texts);
    }
    break;
  }
  return rows;
}

::testing::AssertionResult JourneyDebugger::OpenView(const std::string &title, unsigned command) {
  if (!Bar(title)) Command(command);
  return Await("the " + title + " view opening", [&] { return Bar(title) != nullptr; });
}

HWND JourneyDebugger::MdiClient() const {
  for (HWND child : descendants(frame_))
    if (GetParent(child) == frame_ && class_of(child) == "MDIClient") return child;
  return nullptr;
}

// The separator keeps longer names from matching: a title ending in " - myloop.c" does not fit
// "loop.c".
HWND JourneyDebugger::SourceWindow(const std::string &file) const { return MdiWindow(" - " + file); }

HWND JourneyDebugger::MdiWindow(const std::string &title_end) const {
  return FindMdiWindow([&](const std::string &title) { return ends_with(title, title_end); });
}

HWND JourneyDebugger::MdiWindowStarting(const std::string &title_start) const {
  return FindMdiWindow([&](const std::string &title) { return title.rfind(title_start, 0) == 0; });
}

// Only direct children of the MDI client qualify, so a control deeper inside a document with a
// fitting title is passed over.
HWND JourneyDebugger::FindMdiWindow(const std::function<bool(const std::string &)> &title_fits) const {
  for (HWND child : descendants(frame_))
    if (IsWindowVisible(child) && title_fits(text_of(child)) && GetParent(child) &&
        class_of(GetParent(child)) == "MDIClient")
      return child;
  return nullptr;
}

// Lines count from 1 at the top of the client area, so the text must not be scrolled. The window
// is maximised first to bring as many lines as possible into view.
bool JourneyDebugger::DoubleClickMargin(HWND source_window, int line) const {
  send_to(GetParent(source_window), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(source_window), 0);
  HWND view = source_text_view(source_window);
  int line_height = 0, char_width = 0;
  source_font_metrics(line_height, char_width);
  RECT client = {};
  if (!view || line_height <= 0 || !GetClientRect(view, &client)) return false;
  const int margin = line_height + kSourceIconColumnExtra + kSourceLabelCharacters * char_width;
  const int x = margin / 2, y = (line - 1) * line_height + line_height / 2;
  // A line below the visible part cannot be clicked; at a client height of 100, the y of 104 above
  // is refused.
  if (y >= client.bottom) return false;
  DoubleClick(view, x, y);
  return true;
}

// Windows reports a double-click as down, up, double-click, up: the third message stands in place
// of a second button-down.
void JourneyDebugger::DoubleClick(HWND window, int x, int y) {
  testkit::post_mouse(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  testkit::post_mouse(window, WM_LBUTTONUP, x, y);
  testkit::post_mouse(window, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
  testkit::post_mouse(window, WM_LBUTTONUP, x, y);
}

::testing::AssertionResult JourneyDebugger::Exit() {
  Command(kExitCommand);
  std::string problem;
  bool ended = wait_for([&] {
    // A box is not answered but ends the wait as a failure, so Exit suits only runs that should
    // close without questions.
    if (HWND box = process_dialog(process_.dwProcessId)) {
      problem = "closing shows a box: " + box_text(box);
      return true;
    }
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
  });
  if (!problem.empty()) return ::testing::AssertionFailure() << problem;
  if (!ended) return ::testing::AssertionFailure() << "vyx.exe did not end after File > Exit";
  DWORD status = 0;
  GetExitCodeProcess(process_.hProcess, &status);
  // Unlike Close, a clean end is not enough here: the exit status must be 0 as well.
  if (status != 0) return ::testing::AssertionFailure() << "vyx.exe ended with status 0x" << std::hex << status;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult JourneyDebugger::Close() {
  // A debugger that was never launched counts as closed.
  if (!process_.hProcess || close_program(frame_, process_.hProcess, process_.dwProcessId, 60000))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "vyx.exe did not end after its window was closed";
}

bool JourneyDebugger::Picture(const std::string &name, HWND window) const {
  // No window given means the main window.
  if (!window) window = frame_;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  testkit::Picture picture;
  return testkit::capture_window(window, picture) && SavePicture(picture, name);
}

bool JourneyDebugger::SavePicture(const testkit::Picture &picture, const std::string &name) {
  // The call fails harmlessly when the folder exists; a real failure shows up when the file is
  // written.
  CreateDirectoryA((program_folder() + "..\\demo-gui").c_str(), nullptr);
  return testkit::write_png_file(program_folder() + "..\\demo-gui\\" + name, picture);
}

}  // namespace guidemo
