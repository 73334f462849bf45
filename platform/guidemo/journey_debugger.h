// One run of the windowed debugger as a user's journey drives it from
// another process: vyx.exe started in the programs' folder, its menu
// commands, its dialogs and boxes, its views' texts, the mouse in a source
// window's margin, File > Exit or its main window closed, and pictures of its
// windows.  Every wait has a bound and ends at once when the debugger shows a
// box the journey did not ask for, or ends.
#ifndef QOR_GUIDEMO_JOURNEY_DEBUGGER_H
#define QOR_GUIDEMO_JOURNEY_DEBUGGER_H

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame_commands.h"
#include "png_image.h"
#include "remote_windows.h"

namespace guidemo {

// The place a journey runs in: the control libraries registered for the
// user, as an installation registers them, and a home folder of the run's
// own (the debugger's USERPROFILE, empty), where the debugger keeps its
// default session, saved at the end of a run and loaded at the start of the
// next.  The session file and the folder go when the object does.
class JourneyHome {
 public:
  JourneyHome() = default;
  ~JourneyHome();
  JourneyHome(const JourneyHome &) = delete;
  JourneyHome &operator=(const JourneyHome &) = delete;

  // Registers the control libraries for the user.
  static ::testing::AssertionResult RegisterLibraries();
  // Registers the libraries and makes the folder, named for the journey and
  // this process, the debugger's home.
  ::testing::AssertionResult MakeFolder(const std::string &name);
  // MakeFolder, and the debugger set to save its default session at the end
  // of a run and load it at the start of the next.
  ::testing::AssertionResult Make(const std::string &name);
  const std::string &folder() const { return folder_; }
  // The default session file.
  std::string session() const { return folder_ + "\\default-1-2-0-0.ses"; }

 private:
  std::string folder_;
};

class JourneyDebugger {
 public:
  // `failure_picture`: the name of the picture of the main window a failed
  // wait writes (none when empty).
  explicit JourneyDebugger(std::string failure_picture = "journey-failed.png")
      : failure_picture_(std::move(failure_picture)) {}
  ~JourneyDebugger();
  JourneyDebugger(const JourneyDebugger &) = delete;
  JourneyDebugger &operator=(const JourneyDebugger &) = delete;

  // Starts vyx.exe with the arguments in the programs' folder and waits for
  // its main window (a run that ended before, such as one File > Exit
  // closed, is let go first: the object drives the new run).
  ::testing::AssertionResult Launch(const std::string &arguments);
  // Launches vyx.exe and waits until the target's processor is in the
  // Control view and the program waits for the user.
  ::testing::AssertionResult Start(const std::string &arguments);
  // Waits until the program waits for the user.
  void InputIdle() const;
  // Ends the program when it still runs.
  void End();

  HWND frame() const { return frame_; }
  DWORD process_id() const { return process_.dwProcessId; }
  HANDLE process() const { return process_.hProcess; }
  DWORD thread_id() const { return process_.dwThreadId; }

  // A menu command, as the user picks it.
  void Command(unsigned id) const;
  // A menu command, handled before this returns.
  void CommandNow(unsigned id) const;
  // The dialog of the program titled `title`, waited for; null when none
  // came.
  HWND Dialog(const std::string &title) const;
  // A command the frame refuses until its next idle update allows it (the
  // first after a dialog closed or the program stopped): picked again
  // every two seconds until the dialog titled so is up; the dialog, or null.
  HWND CommandDialog(unsigned id, const std::string &title) const;
  // The file name box of a file dialog: its first visible edit box that
  // takes text; null when it has none.
  static HWND FileNameBox(HWND dialog);
  // Types the path into a file dialog's file name box and presses Enter.
  ::testing::AssertionResult TypeFileName(HWND dialog, const std::string &path) const;
  // TypeFileName, and waits until the dialog has closed.
  ::testing::AssertionResult ChooseFile(HWND dialog, const std::string &path) const;
  // Waits until the dialog is closed or hidden.
  ::testing::AssertionResult Closed(HWND dialog) const;

  // A box the journey did not ask for, or the program's end: what it shows
  // ("vyx.exe shows a box: ..."), empty when neither.
  std::string Trouble() const;
  // Waits for a state; a box or the program's end fails the wait at once.
  ::testing::AssertionResult Await(const std::string &what, const std::function<bool()> &condition);
  // A visible dialog or box of the debugger other than `except`, waited
  // for; null when none came.
  HWND OtherDialog(HWND except) const;
  ::testing::AssertionResult DialogGone() const;

  // The bar of a view: titled with the view's title, alone or after the
  // unit's name ("unit - title").
  HWND Bar(const std::string &title) const;
  // What the view shows: its controls' texts, a tree view's items among them.
  std::string ViewText(const std::string &title) const;
  ::testing::AssertionResult ViewShows(const std::string &title, const std::string &expect);
  // The rows of the view's list, each the texts of its columns.
  std::vector<std::vector<std::string>> ListRows(const std::string &title) const;
  // Opens a view by its menu command when it is not open.
  ::testing::AssertionResult OpenView(const std::string &title, unsigned command);

  // The frame's MDI client, the parent of the source windows.
  HWND MdiClient() const;
  // The source window of a file: the MDI child whose title ends with " - "
  // and the file's name.
  HWND SourceWindow(const std::string &file) const;
  // The MDI child whose title ends with the text.
  HWND MdiWindow(const std::string &title_end) const;
  // The MDI child whose title begins with the text (a unit's window begins
  // with the unit's name, a disassembly window's title ends with the time
  // it was made).
  HWND MdiWindowStarting(const std::string &title_start) const;
  // A double-click of the left button at a point of a window's client area,
  // as the mouse sends it.
  static void DoubleClick(HWND window, int x, int y);
  // Double-clicks in the margin of a line of a source window that shows
  // the file from its first line (maximised first, so that the line is in
  // it); false when the line lies below the window.
  bool DoubleClickMargin(HWND source_window, int line) const;

  // File > Exit, and the program's end with status 0.
  ::testing::AssertionResult Exit();
  // Closes the main window as the user does, answering the closing
  // questions with their default button, and waits for the program's end
  // (a program that does not end is ended here); success when the program
  // had not started.
  ::testing::AssertionResult Close();

  // A picture of a window of the debugger (its main window by default)
  // beside the demo's (demo-gui/name).
  bool Picture(const std::string &name, HWND window = nullptr) const;
  // Writes a picture beside the demo's (demo-gui/name).
  static bool SavePicture(const testkit::Picture &picture, const std::string &name);

 private:
  // The visible dialog titled `title`, or null.
  HWND FindDialog(const std::string &title) const;
  HWND FindMdiWindow(const std::function<bool(const std::string &)> &title_fits) const;

  std::string failure_picture_;
  PROCESS_INFORMATION process_ = {};
  HWND frame_ = nullptr;
};

}  // namespace guidemo

#endif
