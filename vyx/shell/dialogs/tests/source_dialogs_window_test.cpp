// Add Register, Open Source and Flash Download in windows over the site
// manager's test fixture, driven through the harness: the site manager's
// Add Register request over the real dialog and its tree, the row Add makes
// of a selected item, the Open Source dialog's list, refusal and answer as
// the site manager receives it, and Flash Download's processor list,
// refusal and loader.  Runs under an X display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image.h"
#include "shell_site_dialogs.h"
#include "site_fixture.h"
#include "site_requests.h"
#include "source_dialogs.h"
#include "target_dialogs.h"
#include "test_doubles.h"
#include "tev3_file.h"
#include "unit.h"
#include "vyx_dialogs.h"
#include "window_harness.h"

namespace source_dialogs_window_test {

using vyx_dialogs::RegisterRow;

// The texts of a tree level, each followed by its children in brackets.
std::string TreeText(HWND tree, HTREEITEM first) {
  // Depth first: siblings are separated by one space, and an item's children follow it in brackets
  // through the recursive call. A unit P1 with one bank holding r0 gives "P1 [User/System [r0]]".
  std::string text;
  for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
    char buffer[128] = "";
    TVITEMA tvi{};
    tvi.mask = TVIF_TEXT;
    tvi.hItem = item;
    tvi.pszText = buffer;
    tvi.cchTextMax = sizeof buffer;
    ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tvi));
    if (!text.empty()) text += " ";
    text += buffer;
    if (HTREEITEM child = TreeView_GetChild(tree, item)) text += " [" + TreeText(tree, child) + "]";
  }
  return text;
}

// The item at a path of indices from the root.
HTREEITEM ItemAt(HWND tree, std::vector<int> path) {
  // A null item stands for the level above the roots, so the first index counts among the root
  // items and each later one among the children of the item reached. With the units P1 and P2 as
  // roots, {1, 1, 0} goes to P2, then its second bank Float, then that bank's first register f0.
  HTREEITEM item = nullptr;
  for (int index : path) {
    item = item ? TreeView_GetChild(tree, item) : TreeView_GetRoot(tree);
    for (int i = 0; i < index && item; ++i) item = TreeView_GetNextSibling(tree, item);
  }
  return item;
}

class SourceDialogsTest : public siteman_test::SiteFixture {
 public:
  void SetUp() override {
    SiteFixture::SetUp();
    // Set after the base SetUp, so that nothing the base stores there replaces it.
    host_.dialogs = &shell_dialogs_;
  }
  // A processor with its unit and banks of registers (name, registers).
  CUnit *UnitWithBanks(const char *name, unsigned long type,
                       std::vector<std::pair<const char *, std::vector<const char *>>> banks) {
    CProcessor *processor = AddProcessor(name);
    // This type is what the all-units test expects back in processor_type, so units that are to be
    // told apart need different numbers.
    processor->GetEngineProcessor()->SetProcType(type);
    CDBE_Thread *thread = processor->GetEngineProcessor()->GetDefaultThread();
    // Banks and registers are added in the order of the argument, which lets a test see where the
    // dialog's tree departs from the engine's order.
    for (const auto &bank : banks) {
      CDBE_RegBank *engine = Own(new CDBE_RegBank(bank.first));
      for (const char *reg : bank.second) engine->AddReg(new CDBE_Reg(reg));
      thread->AddRegBank(engine);
    }
    return OwnUnit(processor);
  }

  // The router getter answers null, so these dialogs get no router from here; the site is read at
  // the time of the call.
  CShellSiteDialogs shell_dialogs_{[this] { return site_; }, [] { return static_cast<CRouter *>(nullptr); }};
};

// The banks go in as User, System, Current, Float. The tree is expected to put Current first and
// to join User and System under one item, with r0 and r1 ahead of r13_svc.
TEST_F(SourceDialogsTest, TheAddRegisterRequestShowsTheUnitsBanksAndAddsNothingWithoutASelection) {
  CUnit *unit =
      UnitWithBanks("P1", 7,
                    {{"User", {"r0", "r1"}}, {"System", {"r13_svc"}}, {"Current", {"pc"}}, {"Float", {"f0"}}});
  std::string shown;
  bool open_after_add = false;
  testkit::DialogDriver driver;
  driver.on_template(IDD_ADD_REGISTER, [&](HWND dialog) {
    HWND tree = ::GetDlgItem(dialog, IDC_ADDREG_TREE);
    shown = TreeText(tree, TreeView_GetRoot(tree));
    testkit::click(dialog, IDOK);
    // OK without a selected item must leave the dialog open, so the window is tested between the
    // two clicks, and Cancel is then needed to end the modal loop.
    open_after_add = ::IsWindow(dialog) != FALSE;
    testkit::click(dialog, IDCANCEL);
  });
  // With a unit in the block the banks are the root items; with a null unit, as in the next test,
  // the units are the roots and the banks lie one level down.
  tagSITE_ADD_REGISTER_BLOCK block{0, unit, nullptr};
  site_->HandleRequest(0, REQ_AddRegisterDialog, &block);
  EXPECT_EQ(1, driver.handled());
  EXPECT_EQ("Current [pc] User/System [r0 r1 r13_svc] Float [f0]", shown);
  EXPECT_TRUE(open_after_add);
}

// Add Register with the rows it adds recorded.
class RecordingAddRegisterDlg : public CAddRegisterDlg {
 public:
  using CAddRegisterDlg::CAddRegisterDlg;
  std::vector<RegisterRow> rows;

 protected:
  // Replaces the base class's handling, so a row is only stored here and can be compared after the
  // dialog has closed.
  void AddRow(const RegisterRow &row) override { rows.push_back(row); }
};

TEST_F(SourceDialogsTest, InAllUnitsModeEachRowIsTypedByItsOwnUnitsProcessor) {
  CUnit *first = UnitWithBanks("P1", 7, {{"User", {"r0"}}});
  CUnit *second = UnitWithBanks("P2", 9, {{"User", {"r0"}}, {"Float", {"f0"}}});
  tagSITE_ADD_REGISTER_BLOCK block{0, nullptr, nullptr};
  RecordingAddRegisterDlg dialog(&block, site_);
  std::string shown;
  testkit::DialogDriver driver;
  driver.on_template(IDD_ADD_REGISTER, [&](HWND hDlg) {
    HWND tree = ::GetDlgItem(hDlg, IDC_ADDREG_TREE);
    shown = TreeText(tree, TreeView_GetRoot(tree));
    // In order: the unit P1 itself, the register f0 of P2, the User/System bank of P1 and the
    // Float bank of P2. The dialog stays open after each OK, so one run covers all four.
    const std::vector<std::vector<int>> selections = {{0}, {1, 1, 0}, {0, 0}, {1, 1}};
    for (const std::vector<int> &path : selections) {
      TreeView_SelectItem(tree, ItemAt(tree, path));
      testkit::click(hDlg, IDOK);
    }
    testkit::click(hDlg, IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ("P1 [User/System [r0]] P2 [User/System [r0] Float [f0]]", shown);
  // The unit item adds nothing; a register and a bank of each unit.
  ASSERT_EQ(3u, dialog.rows.size());
  struct Expected {
    RegisterRow::Kind kind;
    CUnit *unit;
    const char *text;
    long type;
  };
  // The rows go from P2 to P1 and back to P2, so a type or unit kept from an earlier selection
  // would show up as 7 in place of 9, or the reverse.
  const Expected expected[] = {
      {RegisterRow::kRegister, second, "P2", 9},
      {RegisterRow::kBank, first, "P1", 7},
      {RegisterRow::kBank, second, "P2", 9},
  };
  // The assertion above fixes the size at three, the length of expected, so the index stays inside
  // both.
  for (size_t i = 0; i < dialog.rows.size(); ++i) {
    EXPECT_EQ(expected[i].kind, dialog.rows[i].kind) << i;
    EXPECT_EQ(expected[i].unit, dialog.rows[i].unit) << i;
    EXPECT_EQ(expected[i].text, dialog.rows[i].text) << i;
    EXPECT_EQ(expected[i].type, dialog.rows[i].processor_type) << i;
  }
}

TEST_F(SourceDialogsTest, OpenSourceRefusesAnEmptyChoiceThenAnswersTheChosenFilesInListOrder) {
  CProcessor *processor = AddProcessor("P1");
  CUnit *unit = OwnUnit(processor);
  CDBE_Image *engine_image = EngineImage("prog.zof", processor->GetEngineProcessor());
  ASSERT_EQ(SITEMAN_Ok, site_->AddImageObject(engine_image));
  CImage *image = ImageObjectOf(engine_image);
  std::vector<CTargetObj *> files;
  // The files are created in reverse alphabetical order, so that the list's "a.c", "b.c" differs
  // from the order of creation, which files keeps.
  for (const char *name : {"b.c", "a.c"}) {
    CDBE_File *engine_file = Own(new CDBE_File(name));
    engine_file->SetImage(engine_image);
    ASSERT_EQ(SITEMAN_Ok, site_->AddFileObject(engine_file, FALSE));
    CTargetObj *file = static_cast<CTEV3File *>(engine_file->GetGUIHandle());
    ASSERT_NE(nullptr, file);
    // Links the file only if adding it to the site has not already done so, which keeps it from
    // being linked twice.
    if (!image->IsLinked(file)) image->AddLinked(file);
    files.push_back(file);
  }
  testkit::MessageBoxSink boxes({IDOK});
  std::vector<std::string> lines;
  // Each flag starts at the opposite of the value expected, so the test fails if the callback
  // never runs.
  bool ok_at_first = true, ok_after_select_all = false, open_after_refusal = false;
  testkit::DialogDriver driver;
  driver.on_template(IDD_OPEN_SOURCE, [&](HWND dialog) {
    int count = int(::SendDlgItemMessageA(dialog, IDC_OPENSOURCE_LIST, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      ::SendDlgItemMessageA(dialog, IDC_OPENSOURCE_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    // OK is disabled while nothing is selected, and a disabled button sends no command for a
    // user's click. The refusal is therefore reached by sending WM_COMMAND to the dialog itself.
    ok_at_first = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
    ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // OK with nothing selected
    open_after_refusal = ::IsWindow(dialog) != FALSE;
    testkit::click(dialog, IDC_OPENSOURCE_SELECT_ALL);
    ok_after_select_all = ::IsWindowEnabled(::GetDlgItem(dialog, IDOK)) != FALSE;
    testkit::click(dialog, IDOK);
  });
  CPtrArray chosen;
  CImage *chosen_image = nullptr;
  // The last two arguments are filled by the call: the chosen objects and the image they belong
  // to.
  EXPECT_EQ(IDOK, shell_dialogs_.RunOpenSourceDlg(TARGETOBJ_File, image, unit, chosen, chosen_image));
  EXPECT_EQ((std::vector<std::string>{"a.c", "b.c"}), lines);
  EXPECT_FALSE(ok_at_first);
  EXPECT_TRUE(open_after_refusal);
  EXPECT_TRUE(ok_after_select_all);
  ASSERT_EQ(1u, boxes.boxes().size());
  ASSERT_EQ(2, chosen.GetSize());
  // files[1] is a.c, created second but first in the list, so the answer follows the list and not
  // the order of creation.
  EXPECT_EQ(files[1], static_cast<CTEV3Object *>(chosen.GetAt(0)));
  EXPECT_EQ(files[0], static_cast<CTEV3Object *>(chosen.GetAt(1)));
  EXPECT_EQ(image, chosen_image);
}

}  // namespace source_dialogs_window_test

namespace flash_download_window_test {

class FlashDownloadTest : public siteman_test::SiteFixture {};

TEST_F(FlashDownloadTest, RefusesWithoutAProcessorThenLoadsTheLoaderWithTheCommandLine) {
  CProcessor *p1 = AddProcessor("P1");
  CProcessor *p2 = AddProcessor("P2");
  CProcessor *child = AddProcessor("P3");
  // Makes P3 a child of P1. The processor list is expected to leave it out, showing only "P1" and
  // "P2".
  child->GetEngineProcessor()->SetParent(p1->GetEngineProcessor());
  // P2 becomes the current unit's processor, so the dialog should open with index 1 selected.
  ASSERT_EQ(SITEMAN_Ok, site_->SetCurrentUnit(siteman_test::SiteFixture::OwnUnit(p2), p2));
  testkit::MessageBoxSink boxes({IDOK});
  std::vector<std::string> lines;
  int selected_at_first = -1;
  bool open_after_refusal = false, image_enabled_for_ethernet = true;
  testkit::DialogDriver driver;
  driver.on_template(IDD_FLASH_DOWNLOAD, [&](HWND dialog) {
    int count = int(::SendDlgItemMessageA(dialog, IDC_FLASH_PROCESSOR, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      ::SendDlgItemMessageA(dialog, IDC_FLASH_PROCESSOR, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    selected_at_first = int(::SendDlgItemMessageA(dialog, IDC_FLASH_PROCESSOR, CB_GETCURSEL, 0, 0));
    testkit::click(dialog, IDC_FLASH_ETHERNET);
    image_enabled_for_ethernet = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_FLASH_IMAGE)) != FALSE;
    // The Ethernet choice disables the image field, so the Download choice is restored before the
    // field is filled in.
    testkit::click(dialog, IDC_FLASH_DOWNLOAD);
    ::SendDlgItemMessageA(dialog, IDC_FLASH_PROCESSOR, CB_SETCURSEL, WPARAM(-1), 0);
    // The selection was cleared with -1, so this OK must bring up the message box and keep the
    // dialog open. The sink answers the box with IDOK.
    testkit::click(dialog, IDOK);
    open_after_refusal = ::IsWindow(dialog) != FALSE;
    ::SendDlgItemMessageA(dialog, IDC_FLASH_PROCESSOR, CB_SETCURSEL, 0, 0);
    // The path contains a space and is typed with its quotes; they are expected to survive into
    // the pending arguments, where the options follow after one space.
    testkit::set_item_text(dialog, IDC_FLASH_IMAGE, "\"C:\\My Images\\app.zof\"");
    testkit::set_item_text(dialog, IDC_FLASH_OPTIONS, "-v");
    testkit::click(dialog, IDOK);
  });
  std::string loader;
  vyx_fakes::EngineRequestScript load;
  // Runs when the scripted request is made and copies the file name out of the request object, so
  // it can be read after the dialog has ended. The script has to be in place before DoModal, as
  // the load happens while the dialog runs.
  load.fill = [&loader](CDBE_Param first, CDBE_Param) {
    loader = static_cast<const char *>(static_cast<CDBEC_FileRequest *>(first.GetObject())->GetName());
  };
  router_.Script("LoadImage", load);
  CFlashDownloadDlg dialog(nullptr, site_);
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ((std::vector<std::string>{"P1", "P2"}), lines);
  EXPECT_EQ(1, selected_at_first);
  EXPECT_FALSE(image_enabled_for_ethernet);
  EXPECT_TRUE(open_after_refusal);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Please select a processor.", boxes.boxes()[0].text);
  // OK was pressed twice, but the refused press must not have loaded anything, so exactly one call
  // is expected.
  ASSERT_EQ(1u, router_.CallsOf("LoadImage").size());
  // "\flash.li" is nine characters long. Without this check a shorter name would make size() - 9
  // wrap around, as the size is unsigned. Only the end is compared, which leaves the loader's
  // directory open.
  ASSERT_GE(loader.size(), 9u);
  EXPECT_EQ("\\flash.li", loader.substr(loader.size() - 9));
  // The loader is the file that gets loaded, while the user's image and options wait on P1, the
  // processor at index 0, as its arguments.
  EXPECT_EQ("\"C:\\My Images\\app.zof\" -v", std::string(p1->GetPendingArguments()));
  EXPECT_TRUE(p1->IsFlashDownloadPending());
}

}  // namespace flash_download_window_test
