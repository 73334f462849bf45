// The other program of the session requests' tests: sends one WM_COPYDATA
// to a window and ends with the window's answer as its exit code.
//
//   vyx_copydata_sender <window handle in hex> <type> [path]
//
// Without a path the request carries no data.  Exit code 255: bad
// arguments.
#include <windows.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  if (argc < 3) return 255;
  HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoull(argv[1], nullptr, 16)));
  if (!::IsWindow(window)) return 255;
  COPYDATASTRUCT request = {};
  request.dwData = static_cast<ULONG_PTR>(std::strtoul(argv[2], nullptr, 10));
  if (argc > 3) {
    request.lpData = argv[3];
    request.cbData = static_cast<DWORD>(std::strlen(argv[3]));  // not terminated, as other programs send it
  }
  return static_cast<int>(::SendMessageA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request)));
}
