// The Write Profile dialog's filter in the framework's save-file dialog: the
// dialog lists the .prf files of its folder and nothing else.  A real file
// dialog is made, so this runs under an X display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site_man.h"
#include "window_harness.h"

namespace site_profile_dialog_window_test {

TEST(ProfileDialogWindowTest, TheWriteProfileFilterShowsProfileFiles) {
  char temp[MAX_PATH];
  ::GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "vyx_profile_filter";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  for (const char *name : {"\\run.prf", "\\notes.txt"}) {
    HANDLE file = ::CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ::CloseHandle(file);
  }
  char previous[MAX_PATH];
  ::GetCurrentDirectoryA(sizeof previous, previous);
  ::SetCurrentDirectoryA(folder.c_str());

  std::vector<std::string> shown;
  testkit::DialogDriver driver;
  driver.on_caption("Save As", [&](HWND dialog) {
    // The file list fills after the dialog comes up.
    HWND list = nullptr;
    for (int i = 0; i < 200 && shown.empty(); ++i) {
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
      HWND view = ::FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
      list = view ? ::FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
      int count = list ? static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
      for (int item = 0; item < count; ++item) {
        char text[MAX_PATH] = "";
        LVITEMA lvi{};
        lvi.iSubItem = 0;
        lvi.pszText = text;
        lvi.cchTextMax = sizeof text;
        ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
        shown.push_back(text);
      }
      if (shown.empty()) ::Sleep(10);
    }
    testkit::click(dialog, IDCANCEL);
  });
  CString path;
  CFileDialog dialog(FALSE, ".prf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, CSiteMan::kProfileFilter);
  dialog.DoModal();
  ::SetCurrentDirectoryA(previous);
  ::DeleteFileA((folder + "\\run.prf").c_str());
  ::DeleteFileA((folder + "\\notes.txt").c_str());
  ::RemoveDirectoryA(folder.c_str());
  EXPECT_EQ(1, driver.handled());
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(0u, shown[0].rfind("run", 0));
}

}  // namespace site_profile_dialog_window_test
