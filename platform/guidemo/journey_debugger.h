// One run of the windowed debugger as a user's journey drives it from
// another process: vyx.exe started in the programs' folder, its menu
// commands, its dialogs and boxes, its views' texts, the mouse in a source
// window's margin, File > Exit and pictures of its main window.  Every wait
// has a bound and ends at once when the debugger shows a box the journey did
// not ask for, or ends.
#ifndef QOR_GUIDEMO_JOURNEY_DEBUGGER_H
#define QOR_GUIDEMO_JOURNEY_DEBUGGER_H

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "remote_windows.h"

namespace guidemo {

// The main frame's commands a journey picks from the menus (the program's
// resources).
enum : unsigned {
  kLoadImageCommand = 32772,
  kExitCommand = 32779,
  kOpenFileCommand = 33012,
  kSourceCommand = 32784,
  kBacktraceCommand = 32812,
  kGoCommand = 32840,
  kBreakpointsCommand = 32926,
  kFirstRecentImageCommand = 32941,
};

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

  // Registers the libraries and makes the folder, named for the journey and
  // this process.
  ::testing::AssertionResult Make(const std::string &name);
  const std::string &folder() const { return folder_; }
  // The default session file.
  std::string session() const { return folder_ + "\\default-1-2-0-0.ses"; }

 private:
  std::string folder_;
};

class JourneyDebugger {
 public:
  JourneyDebugger() = default;
  ~JourneyDebugger();
  JourneyDebugger(const JourneyDebugger &) = delete;
  JourneyDebugger &operator=(const JourneyDebugger &) = delete;

  // Starts vyx.exe with the arguments and waits until the target's
  // processor is in the Control view and the program waits for the user.
  ::testing::AssertionResult Start(const std::string &arguments);

  HWND frame() const { return frame_; }
  DWORD process_id() const { return process_.dwProcessId; }

  // A menu command, as the user picks it.
  void Command(unsigned id) const;
  // The dialog of the program titled `title`, waited for; null when none
  // came.
  HWND Dialog(const std::string &title) const;
  // A command the frame refuses until its next idle update allows it (the
  // first after a dialog closed or the program stopped): picked again
  // every two seconds until the dialog titled so is up; the dialog, or null.
  HWND CommandDialog(unsigned id, const std::string &title) const;

  // Waits for a state; a box or the program's end fails the wait at once.
  ::testing::AssertionResult Await(const std::function<bool()> &condition, const std::string &what);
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

  // The source window of a file: the MDI child whose title ends with " - "
  // and the file's name.
  HWND SourceWindow(const std::string &file) const;
  // The MDI child whose title ends with the text.
  HWND MdiWindow(const std::string &title_end) const;
  // Double-clicks in the margin of a line of a source window that shows
  // the file from its first line (maximised first, so that the line is in
  // it); false when the line lies below the window.
  bool DoubleClickMargin(HWND source_window, int line) const;

  // File > Exit, and the program's end with status 0.
  ::testing::AssertionResult Exit();

  // A picture of the main window beside the demo's (demo-gui/name).
  bool Picture(const std::string &name) const;

 private:
  HWND MainFrame() const;

  PROCESS_INFORMATION process_ = {};
  HWND frame_ = nullptr;
};

}  // namespace guidemo

#endif
