// The in-place value editor on Windows: an edit field over a cell of its
// parent, run until Enter, Escape or the focus leaving.
#include "generic_edm_control.h"

namespace {

// The edit field's state while it runs; kept in the field's user data.
struct EditorState {
  WNDPROC original = nullptr;
  // Ends the loop in RunValueEditor, whether the text is taken or not.
  bool done = false;
  bool accepted = false;
};

// Watches for the keys and the focus change that end the edit, and hands the other messages to the
// field's original procedure.
LRESULT CALLBACK editor_proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  EditorState *state = reinterpret_cast<EditorState *>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  if (!state) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  switch (message) {
    // Asks for every key, so that a dialog's keyboard handling does not take Enter or Escape for
    // itself.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | ::CallWindowProcA(state->original, hWnd, message, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        state->accepted = wParam == VK_RETURN;
        state->done = true;
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == '\r' || wParam == 27) return 0;  // ended by the key-down
      break;
    // Leaves accepted alone: losing the focus cancels an edit, but does not undo an Enter already
    // pressed.
    case WM_KILLFOCUS: state->done = true; break;
    default: break;
  }
  return ::CallWindowProcA(state->original, hWnd, message, wParam, lParam);
}

}  // namespace

// Runs its own message loop, so the caller is blocked while other windows still get their
// messages. The state lives on this stack frame, and the field points to it until the clean-up
// below.
bool RunValueEditor(HWND parent, const RECT &cell, const std::string &text, std::string &typed) {
  HWND edit = ::CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                                cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, parent, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
  if (!edit) return false;
  EditorState state;
  state.original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(edit, GWLP_WNDPROC));
  ::SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&editor_proc));
  ::SendMessageA(edit, WM_SETFONT, ::SendMessageA(parent, WM_GETFONT, 0, 0), FALSE);
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  MSG message;
  while (!state.done && ::IsWindow(edit) && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  if (state.accepted && ::IsWindow(edit)) {
    int length = ::GetWindowTextLengthA(edit);
    // One character more than the text, for the ending zero that GetWindowText writes; it is cut
    // off again afterwards.
    std::string field(size_t(length) + 1, '\0');
    ::GetWindowTextA(edit, &field[0], length + 1);
    field.resize(size_t(length));
    typed = field;
  }
  // The original procedure is restored before the field is destroyed, because destruction sends
  // further messages, such as the loss of focus, that should no longer reach the state.
  if (::IsWindow(edit)) {
    ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state.original));
    ::SetWindowLongPtrA(edit, GWLP_USERDATA, 0);
    ::DestroyWindow(edit);
  }
  return state.accepted;
}
