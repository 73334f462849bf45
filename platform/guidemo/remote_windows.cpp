// The windows of another program through the system's window interfaces.
#include "remote_windows.h"

#include <commctrl.h>

#include <cstring>

#include "time_limit.h"

namespace guidemo {

namespace {

// Finds the windows of another process, reads what they show and sends or posts input to them.
// Callers start from a process id, pick a top-level window, walk its descendants by class or title
// and then read or drive the one found. Plain texts travel as ordinary messages, while list view,
// tree view, status bar and toolbar answers come through memory allocated inside the other
// process, written before the message and copied back after it. Sent messages have a time limit
// and a failure reads as 0, so the readers mostly report trouble as empty text, null or false.
struct ProcessSearch {
  DWORD process_id;
  std::vector<HWND> found;
};

// Returning TRUE keeps the enumeration going, so every matching window is gathered rather than
// just the first.
BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM data) {
  ProcessSearch *search = reinterpret_cast<ProcessSearch *>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM data) {
  reinterpret_cast<std::vector<HWND> *>(data)->push_back(window);
  return TRUE;
}

// The longest text a demo reads from one control.
const size_t kTextLimit = 1 << 20;
// How long a message to the other program may wait for its answer: the
// debugger answers between its own steps, and a wait this long means it is
// stuck.
const UINT kRemoteAnswerMs = 20000;
// Room for one list view cell's text.
const size_t kCellLength = 512;

void add_line(std::string &text, const std::string &line) {
  text += line;
  text += '\n';
}

// The wide twin of send_to. A timeout and a genuine answer of 0 look the same to the caller.
LRESULT send_wide(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kRemoteAnswerMs, &result)) return 0;
  return LRESULT(result);
}

// One line of another program's list box.  Read as wide characters: the
// narrow LB_GETTEXT sent to another process can come back as wide
// characters, twice the bytes of the length LB_GETTEXTLEN gave, which ran
// past a buffer sized for narrow text.
std::string list_box_line(HWND list, int index) {
  LRESULT length = send_wide(list, LB_GETTEXTLEN, WPARAM(index), 0);
  // LB_ERR is negative, so this one test covers a bad index as well as an empty line and a message
  // that got no answer.
  if (length <= 0 || size_t(length) > kTextLimit) return std::string();
  std::wstring wide(size_t(length) + 1, L'\0');
  LRESULT got = send_wide(list, LB_GETTEXT, WPARAM(index), LPARAM(&wide[0]));
  if (got <= 0 || got > length) return std::string();
  wide.resize(size_t(got));
  // The first call, given no output buffer, just counts the bytes. The length is passed
  // explicitly, so no terminator is counted and the string gets its exact size.
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string line(size_t(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), &line[0], bytes, nullptr, nullptr);
  return line;
}

}  // namespace

bool ends_with(const std::string &text, const std::string &tail) {
  // The size test must come first: the sizes are unsigned, and a tail longer than the text would
  // make the subtraction wrap.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string program_folder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // The + 1 keeps the separator. With no separator at all, npos + 1 wraps to 0 and the folder
  // comes back empty.
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

bool wait_for(const std::function<bool()> &condition, unsigned long usual_ms) {
  const DWORD bound = DWORD(testkit::time_limit_ms(usual_ms));
  for (DWORD start = GetTickCount();;) {
    if (condition()) return true;
    // The unsigned difference stays right when the tick count wraps. The condition is asked once
    // more after the bound, so a state reached during the last sleep still counts.
    if (GetTickCount() - start > bound) return condition();
    Sleep(50);
  }
}

std::vector<HWND> process_windows(DWORD process_id) {
  ProcessSearch search{process_id, {}};
  EnumWindows(&CollectProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND process_dialog(DWORD process_id) {
  for (HWND window : process_windows(process_id))
    if (class_of(window) == "#32770") return window;
  return nullptr;
}

HWND main_window(DWORD process_id) {
  HWND best = nullptr;
  long best_area = 0;
  for (HWND window : process_windows(process_id)) {
    // An owned window, a dialog or a window without a menu is passed over whatever its size.
    if (GetWindow(window, GW_OWNER) || class_of(window) == "#32770" || !GetMenu(window)) continue;
    RECT rect;
    GetWindowRect(window, &rect);
    long area = long(rect.right - rect.left) * long(rect.bottom - rect.top);
    // The strict comparison keeps the first of equally large windows, and a window with no area is
    // never chosen.
    if (area > best_area) best = window, best_area = area;
  }
  return best;
}

std::vector<HWND> descendants(HWND window) {
  std::vector<HWND> found;
  // EnumChildWindows given null would walk the top-level windows of the whole desktop. The test
  // makes a null root yield an empty list, so the searches built on this simply find nothing.
  if (window) EnumChildWindows(window, &CollectChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string class_of(HWND window) {
  char name[128] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Waits until the other window has handled the message. A command that opens a modal dialog would
// hold the caller here, so post such a command instead. Pointers in control messages such as
// LVM_GETITEMTEXTA are not translated between processes and need a RemoteBuffer address.
LRESULT send_to(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kRemoteAnswerMs, &result)) return 0;
  return LRESULT(result);
}

std::string text_of(HWND window) {
  LRESULT length = send_to(window, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return std::string();
  // Overlong text is cut to the limit here, whereas list_box_line gives up on it.
  if (size_t(length) > kTextLimit) length = LRESULT(kTextLimit);
  std::string text(size_t(length) + 1, '\0');
  LRESULT got = send_to(window, WM_GETTEXT, WPARAM(text.size()), LPARAM(&text[0]));
  // WM_GETTEXT counts characters without the terminator: for a length of 5 the buffer holds 6, the
  // answer is 5 and the text shrinks to 5. An answer outside that range gives an empty text.
  text.resize(got > 0 && size_t(got) < text.size() ? size_t(got) : 0);
  return text;
}

HWND visible_child(HWND root, const std::string &kind) {
  for (HWND child : descendants(root))
    if (IsWindowVisible(child) && class_of(child) == kind) return child;
  return nullptr;
}

HWND input_line(HWND root) {
  for (HWND child : descendants(root))
    if (IsWindowVisible(child) && class_of(child) == "Edit" &&
        (GetWindowLongA(child, GWL_STYLE) & (ES_MULTILINE | ES_READONLY)) == 0)
      return child;
  return nullptr;
}

HWND find_titled(HWND root, const std::string &title) {
  // Titles are compared exactly, including the ampersand of a shortcut key, so a button is found
  // as "&Evaluate" and not as "Evaluate".
  if (root && text_of(root) == title) return root;
  for (HWND child : descendants(root))
    if (text_of(child) == title) return child;
  return nullptr;
}

bool close_program(HWND main, HANDLE process, DWORD process_id, unsigned long bound_ms) {
  // Posted, since the program may put up a question while handling WM_CLOSE and a sent message
  // would wait for it.
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  bool ended = wait_for(
      [&] {
        // Runs on every poll, so several questions in a row are each answered in turn. The zero
        // wait below merely tests whether the process has ended.
        if (HWND box = process_dialog(process_id)) PostMessageA(box, WM_COMMAND, IDOK, 0);
        return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
      },
      bound_ms);
  if (!ended) TerminateProcess(process, 1);
  return ended;
}

HWND view_bar(HWND frame, const std::string &title) {
  for (HWND child : descendants(frame)) {
    if (!IsWindowVisible(child)) continue;
    std::string text = text_of(child);
    // The " - " is part of the match: "sample.c - Source" is a bar of "Source", but "Open Source"
    // is not.
    if (text == title || ends_with(text, " - " + title)) return child;
  }
  return nullptr;
}

std::string box_text(HWND box) {
  std::string text = text_of(box) + ": ";
  for (HWND child : descendants(box))
    if (class_of(child) == "Static") text += text_of(child);
  return text;
}

// ------------------------------------------------------------------ memory of another process
RemoteBuffer::RemoteBuffer(DWORD process_id, size_t size) : size_(size) {
  // If either step fails, remote_ stays null, address() is 0 and put and get return false. The
  // handle stays open because later copies and the final release need it.
  process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
  if (process_) remote_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
  // The memory goes first, as freeing it needs the handle. MEM_RELEASE requires a size of 0 and
  // frees the whole allocation.
  if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
  if (process_) CloseHandle(process_);
}

// Writes from the start of the buffer, as get reads from it. A size beyond the allocation or a
// partial copy counts as failure.
bool RemoteBuffer::put(const void *data, size_t size) const {
  SIZE_T done = 0;
  return remote_ && size <= size_ && WriteProcessMemory(process_, remote_, data, size, &done) && done == size;
}

bool RemoteBuffer::get(void *data, size_t size) const {
  SIZE_T done = 0;
  return remote_ && size <= size_ && ReadProcessMemory(process_, remote_, data, size, &done) && done == size;
}

std::string status_pane_text(HWND status_bar, int pane, DWORD process_id) {
  // The low word of the answer is the length; the high word describes how the pane is drawn.
  LRESULT length = LOWORD(send_to(status_bar, SB_GETTEXTLENGTHA, WPARAM(pane), 0));
  if (length <= 0 || size_t(length) > kTextLimit) return std::string();
  // Room for the text as the control counts it, whatever characters it
  // writes them in.
  std::string text(2 * size_t(length) + 2, '\0');
  // A pane of 10 characters gets 22 bytes, enough for 10 wide characters and a wide terminator.
  // The zeros put there first leave the text empty if the control writes nothing.
  RemoteBuffer buffer(process_id, text.size());
  if (!buffer.put(text.data(), text.size())) return std::string();
  send_to(status_bar, SB_GETTEXTA, WPARAM(pane), buffer.address());
  if (!buffer.get(&text[0], text.size())) return std::string();
  return text.c_str();
}

bool toolbar_button_rect(HWND toolbar, UINT command, DWORD process_id, RECT &rect) {
  // TB_GETRECT looks the button up by command identifier, not by position. On failure of the
  // message, rect is left as it was.
  RemoteBuffer buffer(process_id, sizeof rect);
  return send_to(toolbar, TB_GETRECT, command, buffer.address()) && buffer.get(&rect, sizeof rect);
}

// ------------------------------------------------------------------ list views of another process
RemoteListView::RemoteListView(HWND list, DWORD process_id)
    : list_(list), buffer_(process_id, sizeof(LVITEMA) + kCellLength + 1) {}

int RemoteListView::rows() const { return int(send_to(list_, LVM_GETITEMCOUNT, 0, 0)); }

int RemoteListView::columns() const {
  HWND header = reinterpret_cast<HWND>(send_to(list_, LVM_GETHEADER, 0, 0));
  int count = header ? int(send_to(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  // A list without a header, or with an empty one, still counts as one column, so its rows are
  // read.
  return count > 0 ? count : 1;
}

std::string RemoteListView::text(int row, int column) const {
  std::vector<char> block(sizeof(LVITEMA) + kCellLength + 1, '\0');
  LVITEMA item = {};
  item.iSubItem = column;
  // This must be an address in the other process, just past the record, because the control there
  // writes through it. The record has this program's layout, so both processes need the same
  // pointer size.
  item.pszText = reinterpret_cast<LPSTR>(buffer_.address() + LPARAM(sizeof(LVITEMA)));
  item.cchTextMax = int(kCellLength);
  std::memcpy(block.data(), &item, sizeof item);
  if (!buffer_.put(block.data(), block.size())) return std::string();
  send_to(list_, LVM_GETITEMTEXTA, WPARAM(row), buffer_.address());
  if (!buffer_.get(block.data(), block.size())) return std::string();
  // The block has one byte more than cchTextMax allows, and zeroing it guarantees a terminator.
  block.back() = '\0';
  return block.data() + sizeof(LVITEMA);
}

bool RemoteListView::rect_of(int row, LONG part, RECT &rect) const {
  // LVM_GETITEMRECT reads the wanted part from the rectangle's left field and then overwrites the
  // rectangle with its answer, so the request must be put in place first.
  RECT asked = {part, 0, 0, 0};
  if (!buffer_.put(&asked, sizeof asked)) return false;
  if (!send_to(list_, LVM_GETITEMRECT, WPARAM(row), buffer_.address())) return false;
  return buffer_.get(&rect, sizeof rect);
}

bool RemoteListView::label_rect(int row, RECT &rect) const { return rect_of(row, LVIR_LABEL, rect); }

RECT RemoteListView::item_rect(int row) const {
  RECT place = {};
  return rect_of(row, LVIR_BOUNDS, place) ? place : RECT{};
}

// ------------------------------------------------------------------ tree views of another process
std::vector<std::string> tree_texts(HWND tree, DWORD process_id) {
  std::vector<std::string> texts;
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
  if (!process) return texts;
  char *remote = static_cast<char *>(
      VirtualAllocEx(process, nullptr, sizeof(TVITEMA) + kCellLength, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  std::vector<HTREEITEM> pending;  // the items still to visit, the next last
  auto push_siblings = [&](HTREEITEM first) {
    std::vector<HTREEITEM> siblings;
    for (HTREEITEM item = first; item; item = reinterpret_cast<HTREEITEM>(send_to(tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                                                  reinterpret_cast<LPARAM>(item))))
      siblings.push_back(item);
    // Pushed in reverse so that the first sibling is popped first. With roots A and B and a child
    // A1 of A, the stack goes B, A; then B, A1; then B, giving A, A1, B.
    pending.insert(pending.end(), siblings.rbegin(), siblings.rend());
  };
  // Without remote memory nothing is pushed, so the loop is skipped and the list is empty.
  if (remote) push_siblings(reinterpret_cast<HTREEITEM>(send_to(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
  while (!pending.empty()) {
    HTREEITEM item = pending.back();
    pending.pop_back();
    // Filled afresh for each item, because the control writes its answer into the same remote
    // record.
    TVITEMA data = {};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = remote + sizeof(TVITEMA);
    data.cchTextMax = int(kCellLength);
    char text[kCellLength + 1] = "";
    SIZE_T done = 0;
    if (WriteProcessMemory(process, remote, &data, sizeof data, &done) &&
        send_to(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote)) &&
        ReadProcessMemory(process, remote + sizeof(TVITEMA), text, kCellLength, &done))
      texts.push_back(text);
    // Done even when the item's own text could not be read, so its children are still listed.
    push_siblings(
        reinterpret_cast<HTREEITEM>(send_to(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))));
  }
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return texts;
}

// ------------------------------------------------------------------ what a view shows
std::string shown_text(HWND root, DWORD process_id) {
  std::string text;
  for (HWND child : descendants(root)) {
    if (!IsWindowVisible(child)) continue;
    const std::string kind = class_of(child);
    if (kind == "Edit") {
      std::string content = text_of(child);
      // One line each, whatever line ends the box uses.
      std::string line;
      for (char c : content) {
        // Dropping '\r' makes "a\r\nb" and "a\nb" both come out as two lines.
        if (c == '\r') continue;
        if (c == '\n') {
          add_line(text, line);
          line.clear();
        } else {
          line += c;
        }
      }
      // Text after the last line end still gets its line; a closing line end adds no empty one.
      if (!line.empty()) add_line(text, line);
    } else if (kind == "ListBox") {
      int count = int(send_to(child, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; i++) add_line(text, list_box_line(child, i));
    } else if (kind == WC_LISTVIEWA) {
      RemoteListView list(child, process_id);
      int columns = list.columns();
      for (int row = 0; row < list.rows(); row++) {
        std::string line;
        // The two blanks make a row read like "main  sample.c  37", the form callers compare with,
        // so changing them breaks those comparisons.
        for (int column = 0; column < columns; column++) line += (column ? "  " : "") + list.text(row, column);
        add_line(text, line);
      }
    }
  }
  return text;
}

void type_line(HWND edit, const std::string &line) {
  send_to(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(line.c_str()));
  // Equal start and end select nothing and put the caret after the text.
  send_to(edit, EM_SETSEL, WPARAM(line.size()), LPARAM(line.size()));
  // Key message details: repeat count 1 and scan code 0x1C for Enter; the two top bits in the
  // second mark a key that was down and is being released.
  const LPARAM down = 0x001C0001, up = LPARAM(0xC01C0001);
  // Posted so that the keys pass through the program's own message loop, where key presses are
  // translated, after the text sent above.
  PostMessageA(edit, WM_KEYDOWN, VK_RETURN, down);
  PostMessageA(edit, WM_KEYUP, VK_RETURN, up);
}

}  // namespace guidemo
