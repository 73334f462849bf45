// The file dialogs in the system's common dialog, driven through the
// harness: what the "All Files" filter lists and the extension a typed name
// gets, and a confirmation that keeps its dialog open.  Runs under an X
// display.
#include <gtest/gtest.h>

#include <dlgs.h>

#include <string>
#include <vector>

#include "file_dialogs.h"
#include "test_doubles.h"
#include "vyx_dialogs.h"
#include "vyx_strings.h"
#include "window_harness.h"

namespace file_dialogs_window_test {

// A scratch folder with files; removed with them at the end.
class ScratchFolder {
 public:
  ScratchFolder(const char *name, std::vector<std::string> files) : files_(std::move(files)) {
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    path_ = std::string(temp) + name;
    ::CreateDirectoryA(path_.c_str(), nullptr);
    for (const std::string &file : files_) {
      HANDLE h = ::CreateFileA((path_ + "\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ::CloseHandle(h);
    }
  }
  ~ScratchFolder() {
    for (const std::string &file : files_) ::DeleteFileA((path_ + "\\" + file).c_str());
    ::RemoveDirectoryA(path_.c_str());
  }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

// The names the dialog's file list shows, once it has filled.
std::vector<std::string> ListedNames(HWND dialog, size_t at_least) {
  std::vector<std::string> shown;
  testkit::pump_until([&] {
    shown.clear();
    HWND view = ::FindWindowExA(dialog, nullptr, "SHELLDLL_DefView", nullptr);
    HWND list = view ? ::FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
    int count = list ? static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
    for (int item = 0; item < count; ++item) {
      char text[MAX_PATH] = "";
      LVITEMA lvi{};
      lvi.pszText = text;
      lvi.cchTextMax = sizeof text;
      ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lvi));
      shown.push_back(text);
    }
    return shown.size() >= at_least;
  });
  return shown;
}

// The name box of the system's dialog: the combo box of the explorer
// style, or its plain edit.
void TypeFileName(HWND dialog, const char *name) {
  HWND box = ::GetDlgItem(dialog, cmb13);
  if (!box) box = ::GetDlgItem(dialog, edt1);
  ::SetWindowTextA(box, name);
}

TEST(FileDialogsWindowTest, AllFilesListsEveryFile) {
  ScratchFolder folder("vyx_all_files_filter", {"a.ses", "b.txt", "noext"});
  std::vector<std::string> shown;
  testkit::DialogDriver driver;
  driver.on_caption("Load Session", [&](HWND dialog) {
    shown = ListedNames(dialog, 3);
    testkit::click(dialog, IDCANCEL);
  });
  CLoadSessionDlg dialog;
  dialog.m_ofn.nFilterIndex = 2;  // "All Files (*.*) " and its pattern
  dialog.m_ofn.lpstrInitialDir = folder.path().c_str();
  dialog.DoModal();
  EXPECT_EQ(1, driver.handled());
  EXPECT_EQ(3u, shown.size());
}

TEST(FileDialogsWindowTest, ATypedNameGetsOneDotBeforeTheExtension) {
  ScratchFolder folder("vyx_default_ext", {});
  testkit::DialogDriver driver;
  driver.on_caption("Save Session", [&](HWND dialog) {
    TypeFileName(dialog, "mysession");
    testkit::click(dialog, IDOK);
  });
  CSaveSessionDlg dialog;
  dialog.m_ofn.lpstrInitialDir = folder.path().c_str();
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(folder.path() + "\\mysession.ses", std::string(dialog.GetPathName()));
}

TEST(FileDialogsWindowTest, ARefusedLoadMemoryStaysOpen) {
  ScratchFolder folder("vyx_load_memory", {"image.bin"});
  testkit::MessageBoxSink boxes({IDOK, IDOK});
  std::vector<std::string> after_refusals;
  testkit::DialogDriver driver;
  CLoadMemoryDlg dialog(nullptr, nullptr, nullptr);
  dialog.m_ofn.lpstrInitialDir = folder.path().c_str();
  driver.on_caption("Load Memory From File ", [&](HWND top) {
    EXPECT_EQ("0x0", testkit::item_text(dialog.m_hWnd, IDC_LOADMEMORY_ADDRESS));
    TypeFileName(top, "image.bin");
    testkit::set_item_text(dialog.m_hWnd, IDC_LOADMEMORY_ADDRESS, "0x100008000");
    testkit::click(top, IDOK);
    testkit::set_item_text(dialog.m_hWnd, IDC_LOADMEMORY_ADDRESS, "0x8000");
    testkit::click(top, IDOK);  // no processor to load onto
    after_refusals.push_back(::IsWindow(top) ? "open" : "closed");
    testkit::click(top, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(1, driver.handled());
  EXPECT_EQ(std::vector<std::string>{"open"}, after_refusals);
  std::vector<testkit::MessageBoxSink::Box> shown = boxes.boxes();
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ(
      "The address is invalid or is not in an acceptable format.\n Hexadecimal values should be prefixed with 0x.",
      shown[0].text);
  EXPECT_EQ("Please select a processor.", shown[1].text);
}

}  // namespace file_dialogs_window_test
