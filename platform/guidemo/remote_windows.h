// The windows of another program read and driven through the system's
// window interfaces: its top-level windows, their descendants, the text of
// edit boxes, list boxes and list views (a list view's item texts are read
// through a buffer in the other process, since the system copies no text
// of that control across processes), status bar panes and toolbar buttons,
// posted keys and menu commands.
#ifndef QOR_GUIDEMO_REMOTE_WINDOWS_H
#define QOR_GUIDEMO_REMOTE_WINDOWS_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace guidemo {

// The folder of the running program, with its closing separator.
std::string program_folder();
// Asks the condition again every 50 ms until it holds or the usual bound
// (grown by the test time factor, time_limit.h) has passed: whether it
// holds.
bool wait_for(const std::function<bool()> &condition, unsigned long usual_ms = 60000);

// Whether the text ends with the tail.
bool ends_with(const std::string &text, const std::string &tail);

// The visible top-level windows of a process, in the system's order.
std::vector<HWND> process_windows(DWORD process_id);
// The visible dialog (class "#32770") of a process, or null.
HWND process_dialog(DWORD process_id);
// All descendants of a window, depth first.
std::vector<HWND> descendants(HWND window);

// A message sent to a window of the other program, its answer; 0 when the
// program gave none within a long bound.
LRESULT send_to(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::string class_of(HWND window);
std::string text_of(HWND window);  // WM_GETTEXT

// The first visible descendant of a window of the class, or null.
HWND visible_child(HWND root, const std::string &kind);
// The first visible descendant of a window that is an edit box taking one
// line of text (no multi-line, no read-only box), or null.
HWND input_line(HWND root);
// The first descendant (or the window itself) whose window text is `title`.
HWND find_titled(HWND root, const std::string &title);

// The main window of a process: its largest visible top-level window with a
// menu that no other window owns and that is no dialog; null when none.
HWND main_window(DWORD process_id);
// A box's caption and its static texts: "caption: texts".
std::string box_text(HWND box);

// Memory of another process, for the requests whose answers come through a
// pointer.
class RemoteBuffer {
 public:
  RemoteBuffer(DWORD process_id, size_t size);
  ~RemoteBuffer();
  RemoteBuffer(const RemoteBuffer &) = delete;
  RemoteBuffer &operator=(const RemoteBuffer &) = delete;
  LPARAM address() const { return reinterpret_cast<LPARAM>(remote_); }
  bool put(const void *data, size_t size) const;
  bool get(void *data, size_t size) const;

 private:
  size_t size_;
  HANDLE process_ = nullptr;
  void *remote_ = nullptr;
};

// A pane's text of another program's status bar.
std::string status_pane_text(HWND status_bar, int pane, DWORD process_id);
// A toolbar button's rectangle, in the toolbar's client coordinates; false
// when the toolbar has no button of the command.
bool toolbar_button_rect(HWND toolbar, UINT command, DWORD process_id, RECT &rect);
// Closes a program through its main window, answering its closing
// questions with their default button, and waits at most `bound_ms` for its
// end: whether it ended (a program that did not is ended here).
bool close_program(HWND main, HANDLE process, DWORD process_id, unsigned long bound_ms);
// The bar of a view in a main window: a visible descendant titled with the
// view's title, alone or after a unit's name ("unit - title").
HWND view_bar(HWND frame, const std::string &title);

// A list view of another process: its rows, each the texts of its columns.
class RemoteListView {
 public:
  RemoteListView(HWND list, DWORD process_id);
  RemoteListView(const RemoteListView &) = delete;
  RemoteListView &operator=(const RemoteListView &) = delete;

  int rows() const;
  int columns() const;
  std::string text(int row, int column) const;
  // The rectangle of a row's first column, in the list's client
  // coordinates; false when the list gives none.
  bool label_rect(int row, RECT &rect) const;
  // A row's place in the list's client area (empty when it has none).
  RECT item_rect(int row) const;

 private:
  // A part of a row (LVIR_LABEL, LVIR_BOUNDS) in client coordinates.
  bool rect_of(int row, LONG part, RECT &rect) const;

  HWND list_;
  RemoteBuffer buffer_;  // an LVITEM followed by its text buffer
};

// The item texts of a tree view of another process, depth first (the item
// record and its text buffer are made in the other process).
std::vector<std::string> tree_texts(HWND tree, DWORD process_id);

// The text a view shows, whatever its controls: every edit box's text,
// every list box's and list view's rows (columns separated by two blanks),
// one line each, in the order of the controls.
std::string shown_text(HWND root, DWORD process_id);

// Types a line into an edit box of another program and presses Enter, as
// keys posted to it.
void type_line(HWND edit, const std::string &line);

}  // namespace guidemo

#endif
