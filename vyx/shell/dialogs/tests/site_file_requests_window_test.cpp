// The site manager's requests for the file dialogs (46 Load Image, 49 Load
// Debug Symbols, 50 Load Memory, 51 Save Memory) over the real dialogs:
// each dialog is driven through the harness, its fields filled and OK
// pressed; a refused confirmation keeps it open, an accepted one closes it
// with the router's call made.  And the save-file dialog of Write Profile,
// whose typed name gets the ".prf" extension.  Runs under an X display.
#include <gtest/gtest.h>

#include <dlgs.h>

#include <functional>
#include <string>

#include "file_dialogs.h"
#include "shell_site_dialogs.h"
#include "site_fixture.h"
#include "site_requests.h"
#include "vyx_dialogs.h"
#include "window_harness.h"

namespace site_file_requests_window_test {

// Joins the site fixture to the real file dialogs: a request goes in through site_, a driver works
// the dialog that opens, and router_ shows which engine calls came out.
class SiteFileRequestsTest : public siteman_test::SiteFixture {
 public:
  void SetUp() override {
    SiteFixture::SetUp();
    // From here the host's dialog requests go to the real dialogs; the base set-up has to run
    // first.
    host_.dialogs = &shell_dialogs_;
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends its path with a backslash, so none is added here.
    folder_ = std::string(temp) + "vyx_site_file_requests";
    ::CreateDirectoryA(folder_.c_str(), nullptr);
    // An empty file is enough: the load tests need a name that exists, not its contents.
    file_ = folder_ + "\\image.zof";
    HANDLE h = ::CreateFileA(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ::CloseHandle(h);
    ::GetCurrentDirectoryA(sizeof previous_, previous_);
    ::SetCurrentDirectoryA(folder_.c_str());
  }
  // The order matters: Windows won't remove a folder that is the current directory or still holds
  // a file, so the directory is put back and the file deleted first.
  void TearDown() override {
    ::SetCurrentDirectoryA(previous_);
    ::DeleteFileA(file_.c_str());
    ::RemoveDirectoryA(folder_.c_str());
    SiteFixture::TearDown();
  }

  // Sends the request for the engine processor; the dialog's template
  // child (the hook's dialog) and the system's dialog reach the action.
  void Request(int code, CDBE_Processor *processor, const char *caption, std::function<void(HWND, HWND)> action) {
    testkit::DialogDriver driver;
    // The handler must be in place before the request is sent, since a modal dialog holds
    // HandleRequest until it closes. The captured references stay valid for the same reason.
    driver.on_caption(caption, [&](HWND top) {
      // "#32770" is the system's window class for dialogs; the template's controls are in this
      // child, while the name box and OK belong to the top window.
      HWND child = ::FindWindowExA(top, nullptr, "#32770", nullptr);
      action(top, child);
    });
    tagSITE_WORDS_BLOCK block{0, reinterpret_cast<LONG_PTR>(processor)};
    site_->HandleRequest(0, code, &block);
    // Without this check a dialog that never opened would skip the action and the expectations
    // inside it.
    EXPECT_EQ(1, driver.handled());
  }
  static void TypeName(HWND top, const char *name) {
    // Tries the combo box first and falls back to the plain edit when the dialog has none.
    HWND box = ::GetDlgItem(top, cmb13);
    if (!box) box = ::GetDlgItem(top, edt1);
    ::SetWindowTextA(box, name);
  }

  // The site is looked up through a function at the time of use, because this member is built
  // before SetUp runs. The router function gives null.
  CShellSiteDialogs shell_dialogs_{[this] { return site_; }, [] { return static_cast<CRouter *>(nullptr); }};
  std::string folder_, file_;
  char previous_[MAX_PATH] = "";
};

TEST_F(SiteFileRequestsTest, LoadMemoryRefusesABadAddressThenLoads) {
  CProcessor *p1 = AddProcessor("P1");
  AddProcessor("P2");
  testkit::MessageBoxSink boxes({IDOK});
  bool open_after_refusal = false;
  Request(REQ_LoadMemoryDialog, p1->GetEngineProcessor(), "Load Memory From File ", [&](HWND top, HWND child) {
    TypeName(top, file_.c_str());
    testkit::set_item_text(child, IDC_LOADMEMORY_ADDRESS, "12z");
    testkit::click(top, IDOK);
    // Read between the two presses of OK: the dialog must still exist and the bad address must not
    // have reached the router.
    open_after_refusal = ::IsWindow(top) && router_.CallsOf("LoadMemory").empty();
    testkit::set_item_text(child, IDC_LOADMEMORY_ADDRESS, "0x8000");
    testkit::click(top, IDOK);
  });
  EXPECT_TRUE(open_after_refusal);
  EXPECT_EQ(1u, boxes.boxes().size());
  // One call, though two processors exist, shows that P2 wasn't loaded as well.
  EXPECT_EQ(1u, router_.CallsOf("LoadMemory").size());  // P1 alone was preselected
}

TEST_F(SiteFileRequestsTest, SaveMemoryRefusesATooLongLengthThenSaves) {
  CProcessor *p1 = AddProcessor("P1");
  testkit::MessageBoxSink boxes({IDOK});
  std::string preset_length;
  Request(REQ_SaveMemoryDialog, p1->GetEngineProcessor(), "Save Memory To File", [&](HWND top, HWND child) {
    // The preset has to be read before the test writes its own length over it.
    preset_length = testkit::item_text(child, IDC_SAVEMEMORY_LENGTH);
    TypeName(top, (folder_ + "\\dump.bin").c_str());
    testkit::set_item_text(child, IDC_SAVEMEMORY_ADDRESS, "0x1000");
    // One byte over the limit; the second try is exactly the limit, which is accepted.
    testkit::set_item_text(child, IDC_SAVEMEMORY_LENGTH, "0x1000001");
    testkit::click(top, IDOK);
    testkit::set_item_text(child, IDC_SAVEMEMORY_LENGTH, "0x1000000");
    testkit::click(top, IDOK);
  });
  EXPECT_EQ("0xff", preset_length);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("The maximum length allowed for this operation is 0x1000000 bytes.", boxes.boxes()[0].text);
  // Saving reaches the router as DumpMemory. A single call after two presses of OK means the
  // refused one sent nothing.
  EXPECT_EQ(1u, router_.CallsOf("DumpMemory").size());
}

TEST_F(SiteFileRequestsTest, LoadImageListsProcessorsAndLoads) {
  CProcessor *p1 = AddProcessor("P1");
  CProcessor *p2 = AddProcessor("P2");
  // The image is on P1 while the request is for P2, so the list's text and its selection are
  // checked on different lines.
  EngineImage("app.zof", p1->GetEngineProcessor());
  std::vector<std::string> lines;
  int selected = -1;
  Request(REQ_LoadImageDialog, p2->GetEngineProcessor(), "Load Image", [&](HWND top, HWND child) {
    int count = static_cast<int>(::SendDlgItemMessageA(child, IDC_LOADIMAGE_PROCESSORS, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = "";
      ::SendDlgItemMessageA(child, IDC_LOADIMAGE_PROCESSORS, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
      // LB_GETSEL gives a positive value for a selected line, 0 for others and LB_ERR, which is
      // negative, on failure, so the test is for more than 0.
      if (::SendDlgItemMessageA(child, IDC_LOADIMAGE_PROCESSORS, LB_GETSEL, i, 0) > 0) selected = i;
    }
    // The interval can't be edited until profiling is ticked, so its state is read on both sides
    // of the click.
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(child, IDC_LOADIMAGE_INTERVAL)));
    testkit::click(child, IDC_LOADIMAGE_PROFILE);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(child, IDC_LOADIMAGE_INTERVAL)));
    TypeName(top, file_.c_str());
    testkit::click(top, IDOK);
  });
  EXPECT_EQ((std::vector<std::string>{"P1 - has image <app.zof> loaded.", "P2"}), lines);
  EXPECT_EQ(1, selected);
  EXPECT_EQ(1u, router_.CallsOf("LoadImage").size());
}

TEST_F(SiteFileRequestsTest, LoadSymbolsRefusesABadIntervalThenLoads) {
  CProcessor *p1 = AddProcessor("P1");
  testkit::MessageBoxSink boxes({IDOK});
  Request(REQ_LoadSymbolsDialog, p1->GetEngineProcessor(), "Load Debug Symbols", [&](HWND top, HWND child) {
    testkit::click(child, IDC_LOADSYMBOLS_FLAT);
    // An interval of 0 is out of range and keeps the dialog open; 50 then passes.
    testkit::set_item_text(child, IDC_LOADIMAGE_INTERVAL, "0");
    TypeName(top, file_.c_str());
    testkit::click(top, IDOK);
    testkit::set_item_text(child, IDC_LOADIMAGE_INTERVAL, "50");
    testkit::click(top, IDOK);
  });
  EXPECT_EQ(1u, boxes.boxes().size());  // the framework's range message
  EXPECT_EQ(1u, router_.CallsOf("LoadSymbols").size());
}

TEST_F(SiteFileRequestsTest, WriteProfileNamesTheChosenFileWithItsExtension) {
  CProcessor *processor = AddProcessor("P1");
  CDBE_Image *engine = EngineImage("app.zof", processor->GetEngineProcessor());
  ASSERT_EQ(SITEMAN_Ok, site_->AddImageObject(engine));
  // The image is added to the site and made current before the profile command, which is sent
  // without naming an image.
  ASSERT_EQ(SITEMAN_Ok, site_->SetCurrentImage(ImageObjectOf(engine)));
  std::string named;
  vyx_fakes::EngineRequestScript write;
  write.fill = [&](CDBE_Param request, CDBE_Param) {
    // The name is copied out while the request is being handled. A request of another type leaves
    // it empty, and the last check then fails.
    if (CDBEC_FileRequest *file = dynamic_cast<CDBEC_FileRequest *>(request.GetObject()))
      named = static_cast<const char *>(file->GetName());
  };
  router_.Script("Profile", write);
  testkit::DialogDriver driver;
  driver.on_caption("Save As", [&](HWND top) {
    // The name is typed without an extension, so the ".prf" seen at the end was added by the
    // dialog.
    TypeName(top, (folder_ + "\\first").c_str());
    testkit::click(top, IDOK);
  });
  EXPECT_EQ(SITEMAN_Ok, site_->ProfileCommand(4));
  EXPECT_EQ(1, driver.handled());
  EXPECT_EQ(1u, router_.CallsOf("Profile").size());
  EXPECT_EQ(folder_ + "\\first.prf", named);
}

}  // namespace site_file_requests_window_test
