// The windows of another program read and driven through the system's
// window interfaces: its top-level windows, their descendants, the text of
// edit boxes, list boxes and list views (a list view's item texts are read
// through a buffer in the other process, since the system copies no text
// of that control across processes), posted keys and menu commands.
#ifndef QOR_GUIDEMO_REMOTE_WINDOWS_H
#define QOR_GUIDEMO_REMOTE_WINDOWS_H

#include <windows.h>

#include <string>
#include <vector>

namespace guidemo {

// The visible top-level windows of a process, in the system's order.
std::vector<HWND> process_windows(DWORD process_id);
// The visible dialog (class "#32770") of a process, or null.
HWND process_dialog(DWORD process_id);
// The main window of a process: its largest visible top-level window with a
// menu that no other window owns, or null.
HWND main_window(DWORD process_id);
// All descendants of a window, depth first.
std::vector<HWND> descendants(HWND window);

// A message sent to a window of the other program, its answer; 0 when the
// program gave none within a long bound.
LRESULT send_to(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

std::string class_of(HWND window);
std::string text_of(HWND window);  // WM_GETTEXT

// The first descendant (or the window itself) whose window text is `title`.
HWND find_titled(HWND root, const std::string &title);

// A list view of another process: its rows, each the texts of its columns.
class RemoteListView {
 public:
  RemoteListView(HWND list, DWORD process_id);
  ~RemoteListView();
  RemoteListView(const RemoteListView &) = delete;
  RemoteListView &operator=(const RemoteListView &) = delete;

  int rows() const;
  int columns() const;
  std::string text(int row, int column) const;
  // A row's place in the list's client area (empty when it has none).
  RECT item_rect(int row) const;

 private:
  HWND list_;
  HANDLE process_ = nullptr;
  char *remote_ = nullptr;  // an LVITEM followed by its text buffer, in the other process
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
