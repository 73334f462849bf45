// Dialogs: a failed range check keeps the dialog open with the focus on the
// failing item and the layer's message in the sink; the test driver's reach
// (a dialog never activated, a dialog its action leaves open); a property
// page's Apply;
// a file dialog whose name check refuses stays open, and its check sees the
// path the user typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_harness.h"
#include "window_test_ids.h"

namespace window_dialogs_test {

class RangeDialog : public CDialog {
 public:
  RangeDialog() : CDialog(IDD_RANGE_DIALOG) {}
  int m_nValue = 3;
  CString m_strName = "abc";
  void DoDataExchange(CDataExchangeRecord *pDX) override {
    DDX_Text(pDX, IDC_RANGE_VALUE, m_nValue);
    DDV_MinMaxInt(pDX, m_nValue, 1, 10);
    DDX_Text(pDX, IDC_RANGE_NAME, m_strName);
    DDV_MaxChars(pDX, m_strName, 4);
  }
};

TEST(Dialogs, FailedRangeCheckKeepsTheDialogOpen) {
  testkit::TestApp::boxes().clear();
  RangeDialog dlg;
  testkit::DialogDriver driver;
  bool stayed_open = false, focus_on_value = false;
  std::string shown_value;
  driver.on_template(IDD_RANGE_DIALOG, [&](HWND hDlg) {
    shown_value = testkit::item_text(hDlg, IDC_RANGE_VALUE);  // filled by OnInitDialog
    testkit::set_item_text(hDlg, IDC_RANGE_VALUE, "42");
    testkit::click(hDlg, IDOK);
    stayed_open = IsWindowVisible(hDlg) != 0;
    focus_on_value = GetFocus() == GetDlgItem(hDlg, IDC_RANGE_VALUE);
    testkit::set_item_text(hDlg, IDC_RANGE_VALUE, "7");
    testkit::click(hDlg, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(driver.handled(), 1);
  EXPECT_EQ(shown_value, "3");
  EXPECT_TRUE(stayed_open);
  EXPECT_TRUE(focus_on_value);
  ASSERT_EQ(testkit::TestApp::boxes().size(), 1u);
  EXPECT_EQ(testkit::TestApp::boxes()[0], "Please enter an integer between 1 and 10.");
  EXPECT_EQ(dlg.m_nValue, 7);
}

TEST(Dialogs, TextChecksAndCancel) {
  testkit::TestApp::boxes().clear();
  RangeDialog dlg;
  testkit::DialogDriver driver;
  driver.on_template(IDD_RANGE_DIALOG, [&](HWND hDlg) {
    testkit::set_item_text(hDlg, IDC_RANGE_VALUE, "x1");  // no number
    testkit::click(hDlg, IDOK);
    testkit::set_item_text(hDlg, IDC_RANGE_VALUE, "2");
    testkit::set_item_text(hDlg, IDC_RANGE_NAME, "toolong");
    testkit::click(hDlg, IDOK);
    testkit::click(hDlg, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(testkit::TestApp::boxes().size(), 2u);
  EXPECT_EQ(testkit::TestApp::boxes()[0], "Please enter an integer.");
  EXPECT_EQ(testkit::TestApp::boxes()[1], "Please enter no more than 4 characters.");
  // The exchange assigns members in order up to the failing check; Cancel
  // leaves them as that left them.
  EXPECT_EQ(dlg.m_nValue, 2);
  EXPECT_STREQ(dlg.m_strName, "toolong");
}

// A modal dialog that does not place itself opens centred on its owner,
// wherever the owner is; one that places itself stays where it put itself.
class PlacedDialog : public RangeDialog {
 public:
  BOOL OnInitDialog() override {
    RangeDialog::OnInitDialog();
    SetWindowPos(nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
};

// The place of each dialog of this thread when it is first activated, that
// is when it is shown.
class PlaceAtActivation {
 public:
  PlaceAtActivation() : hook_(SetWindowsHookExA(WH_CBT, &Look, nullptr, GetCurrentThreadId())) { places_.clear(); }
  ~PlaceAtActivation() { UnhookWindowsHookEx(hook_); }
  PlaceAtActivation(const PlaceAtActivation &) = delete;
  PlaceAtActivation &operator=(const PlaceAtActivation &) = delete;
  const std::vector<RECT> &places() const { return places_; }

 private:
  static LRESULT CALLBACK Look(int nCode, WPARAM wParam, LPARAM lParam) {
    char cls[32] = "";
    if (nCode == HCBT_ACTIVATE) GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls);
    if (std::string(cls) == "#32770") {
      RECT place;
      GetWindowRect(reinterpret_cast<HWND>(wParam), &place);
      places_.push_back(place);
    }
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
  }
  static std::vector<RECT> places_;
  HHOOK hook_;
};
std::vector<RECT> PlaceAtActivation::places_;

TEST(Dialogs, AModalDialogOpensCentredOnItsOwner) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 600,
                             500, nullptr, nullptr));
  for (bool places_itself : {false, true}) {
    RangeDialog centred;
    PlacedDialog placed;
    CDialog &dlg = places_itself ? static_cast<CDialog &>(placed) : static_cast<CDialog &>(centred);
    dlg.m_pParentWnd = &owner;
    testkit::DialogDriver driver;
    driver.on_template(IDD_RANGE_DIALOG, [&](HWND hDlg) { testkit::click(hDlg, IDCANCEL); });
    PlaceAtActivation activation;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_FALSE(activation.places().empty());
    const RECT shown = activation.places().front();
    if (places_itself) {
      EXPECT_EQ(shown.left, 7);
      EXPECT_EQ(shown.top, 9);
    } else {
      // The owner's centre is (600, 450).
      EXPECT_EQ((shown.left + shown.right) / 2, 600) << shown.left << "," << shown.right;
      EXPECT_EQ((shown.top + shown.bottom) / 2, 450) << shown.top << "," << shown.bottom;
    }
  }
  owner.DestroyWindow();
}

// A modal property sheet and the system's file dialog open centred on their
// owner too, wherever the owner is: where they stand once shown.
TEST(Dialogs, SheetsAndFileDialogsOpenCentredOnTheirOwner) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 600,
                             500, nullptr, nullptr));
  for (bool sheet : {true, false}) {
    SCOPED_TRACE(sheet ? "property sheet" : "file dialog");
    testkit::DialogDriver driver;
    RECT shown = {};
    bool visible = false;
    driver.on_caption(sheet ? "Settings" : "Open", [&](HWND hDlg) {
      visible = IsWindowVisible(hDlg) != FALSE;
      GetWindowRect(hDlg, &shown);
      SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    if (sheet) {
      CPropertyPage page(IDD_TEST_PAGE, IDS_TEST_PAGE_CAPTION);
      CPropertySheet settings("Settings", &owner);
      settings.AddPage(&page);
      EXPECT_EQ(settings.DoModal(), IDCANCEL);
    } else {
      CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "All files|*.*||", &owner);
      EXPECT_EQ(open.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_TRUE(visible);
    // The owner's centre is (600, 450); a dialog of an odd size is a pixel off.
    EXPECT_NEAR((shown.left + shown.right) / 2, 600, 1) << shown.left << "," << shown.right;
    EXPECT_NEAR((shown.top + shown.bottom) / 2, 450, 1) << shown.top << "," << shown.bottom;
  }
  owner.DestroyWindow();
}

// A message box opens centred on the window its owner belongs to (not on
// the screen): where it stands once shown.
TEST(Dialogs, AMessageBoxOpensCentredOnItsOwnersWindow) {
  CWnd owner, child;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 200, 600,
                             500, nullptr, nullptr));
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "Child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, owner.m_hWnd,
                             nullptr));
  // The system's box itself, not the tests' recording sink.
  AFX_MESSAGEBOX_SINK recording = AfxSetMessageBoxSink(nullptr);
  for (HWND given : {owner.m_hWnd, child.m_hWnd}) {
    SCOPED_TRACE(given == owner.m_hWnd ? "the owner itself" : "a child window of it");
    testkit::DialogDriver driver;
    RECT shown = {};
    bool visible = false;
    driver.on_caption("Centred Box", [&](HWND hBox) {
      visible = IsWindowVisible(hBox) != FALSE;
      GetWindowRect(hBox, &shown);
      SendMessageA(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(AfxShowMessageBox(given, "A box of the owner's.", "Centred Box", MB_OK), IDOK);
    EXPECT_EQ(driver.handled(), 1);
    EXPECT_TRUE(visible);
    // The owner's centre is (600, 450); a box of an odd size is a pixel off.
    EXPECT_NEAR((shown.left + shown.right) / 2, 600, 1) << shown.left << "," << shown.right;
    EXPECT_NEAR((shown.top + shown.bottom) / 2, 450, 1) << shown.top << "," << shown.bottom;
  }
  AfxSetMessageBoxSink(recording);
  owner.DestroyWindow();
}

// Refuses the activation of every dialog of this thread while it lives, as
// happens when another program holds the foreground; installed after a
// driver, it is asked first and passes nothing on.
class ActivationRefused {
 public:
  ActivationRefused() : hook_(SetWindowsHookExA(WH_CBT, &Refuse, nullptr, GetCurrentThreadId())) {}
  ~ActivationRefused() { UnhookWindowsHookEx(hook_); }
  ActivationRefused(const ActivationRefused &) = delete;
  ActivationRefused &operator=(const ActivationRefused &) = delete;

 private:
  static LRESULT CALLBACK Refuse(int nCode, WPARAM wParam, LPARAM lParam) {
    char cls[32] = "";
    if (nCode == HCBT_ACTIVATE) GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls);
    if (std::string(cls) == "#32770") return 1;
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
  }
  HHOOK hook_;
};

// The test driver finds a dialog that is up without ever being activated.
TEST(Dialogs, ADialogThatIsNeverActivatedIsDrivenAllTheSame) {
  RangeDialog dlg;
  testkit::DialogDriver driver;
  bool active = true;
  driver.on_template(IDD_RANGE_DIALOG, [&](HWND hDlg) {
    active = GetActiveWindow() == hDlg;
    SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  ActivationRefused refused;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(driver.handled(), 1);
  EXPECT_FALSE(active);
}

// A dialog its action leaves open is ended at the driver's limit, so that the
// test fails instead of waiting for ever.
TEST(Dialogs, ADialogItsActionLeavesOpenIsEndedAtTheLimit) {
  RangeDialog dlg;
  testkit::DialogDriver driver(500);
  driver.on_template(IDD_RANGE_DIALOG, [](HWND) {});
  EXPECT_EQ(dlg.DoModal(), IDABORT);
  EXPECT_EQ(driver.handled(), 1);
  EXPECT_EQ(driver.ended(), 1);
}

TEST(Dialogs, HelpKeyAndHelpButtonReachTheHelpCall) {
  CWinApp *pApp = AfxGetApp();
  RangeDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_RANGE_DIALOG));  // modeless
  int before = pApp->m_nHelpCalls;
  HELPINFO info = {};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.dwContextId = 4711;
  dlg.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(pApp->m_nHelpCalls, before + 1);
  EXPECT_EQ(pApp->m_nLastHelpCommand, UINT(HELP_CONTEXTPOPUP));
  EXPECT_EQ(pApp->m_dwLastHelpData, 4711u);
  dlg.SendMessage(WM_COMMAND, IDHELP);
  EXPECT_EQ(pApp->m_nHelpCalls, before + 2);
  EXPECT_EQ(pApp->m_nLastHelpCommand, UINT(HELP_CONTEXT));
  EXPECT_EQ(pApp->m_dwLastHelpData, 0x20000u + IDD_RANGE_DIALOG);
  dlg.DestroyWindow();
}

class OptionPage : public CPropertyPage {
 public:
  OptionPage() : CPropertyPage(IDD_TEST_PAGE, IDS_TEST_PAGE_CAPTION) {}
  int m_nApplied = 0;
  int m_bOption = 0;
  void DoDataExchange(CDataExchangeRecord *pDX) override { DDX_Check(pDX, IDC_PAGE_CHECK, m_bOption); }
  void OnOK() override {
    UpdateData(TRUE);
    m_nApplied++;
    CPropertyPage::OnOK();
  }
  afx_msg void OnOptionClicked() { SetModified(TRUE); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OptionPage, CPropertyPage)
ON_BN_CLICKED(IDC_PAGE_CHECK, OnOptionClicked)
END_MESSAGE_MAP()

TEST(PropertySheets, ApplyRunsThePagesOkHandling) {
  OptionPage page;
  CPropertySheet sheet("Settings");
  sheet.AddPage(&page);
  testkit::DialogDriver driver;
  bool apply_enabled_before = true, apply_enabled_after_change = false;
  int applied_after_apply = -1;
  driver.on_caption("Settings", [&](HWND hSheet) {
    HWND hApply = GetDlgItem(hSheet, 0x3021);
    apply_enabled_before = IsWindowEnabled(hApply) != 0;
    HWND hPage = reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    testkit::click(hPage, IDC_PAGE_CHECK);
    apply_enabled_after_change = IsWindowEnabled(hApply) != 0;
    testkit::click(hSheet, 0x3021);
    applied_after_apply = page.m_nApplied;
    testkit::click(hSheet, IDCANCEL);
  });
  sheet.DoModal();
  EXPECT_EQ(driver.handled(), 1);
  EXPECT_FALSE(apply_enabled_before);
  EXPECT_TRUE(apply_enabled_after_change);
  EXPECT_EQ(applied_after_apply, 1);
  EXPECT_EQ(page.m_bOption, 1);
}

class PickyFileDialog : public CFileDialog {
 public:
  PickyFileDialog()
      : CFileDialog(TRUE, "txt", nullptr, OFN_HIDEREADONLY, "Text files (*.txt)|*.txt|All files|*.*||") {}
  int m_nChecks = 0;
  std::string m_strChecked;  // the path the last check saw
  BOOL OnFileNameOK() override {
    m_nChecks++;
    m_strChecked = static_cast<LPCSTR>(GetPathName());
    return TRUE;  // refuses every name
  }
};

TEST(FileDialogs, RefusingNameCheckKeepsTheDialogOpen) {
  // A file that exists, so that only the check can refuse it.
  char dir[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, dir);
  std::string path = std::string(dir) + "\\fw-file-dialog-test.txt";
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(h);
  PickyFileDialog dlg;
  testkit::DialogDriver driver;
  bool still_open = false;
  int checks_seen = 0;
  driver.on_caption("Open", [&](HWND hDlg) {
    testkit::set_item_text(hDlg, 0x047C, path.c_str());  // the file-name box
    SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
    checks_seen = dlg.m_nChecks;
    still_open = IsWindow(hDlg) && IsWindowVisible(hDlg);
    SendMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(driver.handled(), 1);
  EXPECT_EQ(checks_seen, 1);
  EXPECT_TRUE(still_open);
  DeleteFileA(path.c_str());
}

// The name check sees the file the user named: a full path typed into the
// file-name box names that file wherever the dialog's folder is; a bare
// name names the file in the folder shown.
TEST(FileDialogs, NameCheckSeesTheTypedPath) {
  char dir[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, dir);
  const std::string here = std::string(dir) + "\\fw-typed-here.txt";
  const std::string folder = std::string(dir) + "\\fw-typed-folder";
  const std::string there = folder + "\\fw-typed-there.txt";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const std::string &file : {here, there})
    CloseHandle(CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  struct Case {
    std::string typed, checked;
  };
  const Case kCases[] = {
      {there, there},               // a full path elsewhere
      {"fw-typed-here.txt", here},  // a bare name in the folder shown
  };
  for (const Case &c : kCases) {
    PickyFileDialog dlg;
    dlg.m_ofn.lpstrInitialDir = dir;
    testkit::DialogDriver driver;
    driver.on_caption("Open", [&](HWND hDlg) {
      testkit::set_item_text(hDlg, 0x047C, c.typed.c_str());
      SendMessageA(hDlg, WM_COMMAND, IDOK, 0);
      SendMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nChecks, 1) << c.typed;
    EXPECT_EQ(dlg.m_strChecked, c.checked) << c.typed;
  }
  DeleteFileA(there.c_str());
  DeleteFileA(here.c_str());
  RemoveDirectoryA(folder.c_str());
}

TEST(FileDialogs, FiltersAndMultipleSelectionResults) {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT, "Images (*.zof)|*.zof|All|*.*||");
  EXPECT_EQ(std::string(dlg.m_ofn.lpstrFilter, 30), std::string("Images (*.zof)\0*.zof\0All\0*.*\0\0", 30));
  // The result as the system leaves it for several names.
  const char result[] = "C:\\work\0a.c\0b.c\0";
  memcpy(dlg.m_szFileName, result, sizeof result);
  POSITION pos = dlg.GetStartPosition();
  ASSERT_NE(pos, nullptr);
  EXPECT_STREQ(dlg.GetNextPathName(pos), "C:\\work\\a.c");
  EXPECT_STREQ(dlg.GetNextPathName(pos), "C:\\work\\b.c");
  EXPECT_EQ(pos, nullptr);
  // One name: the path itself.
  lstrcpyA(dlg.m_szFileName, "C:\\one.zof");
  dlg.m_szFileName[11] = '\0';
  pos = dlg.GetStartPosition();
  EXPECT_STREQ(dlg.GetNextPathName(pos), "C:\\one.zof");
  EXPECT_EQ(pos, nullptr);
  EXPECT_STREQ(dlg.GetFileExt(), "zof");
  // A caller's own, longer buffer in m_ofn.lpstrFile holds the result.
  char own[2048] = {};
  memcpy(own, result, sizeof result);
  dlg.m_ofn.lpstrFile = own;
  dlg.m_ofn.nMaxFile = sizeof own;
  pos = dlg.GetStartPosition();
  ASSERT_NE(pos, nullptr);
  EXPECT_STREQ(dlg.GetNextPathName(pos), "C:\\work\\a.c");
  EXPECT_STREQ(dlg.GetNextPathName(pos), "C:\\work\\b.c");
  EXPECT_EQ(pos, nullptr);
}

// ---------------------------------------------------------------- profile

TEST(Profile, RoundTripsInNestedSectionsAndSectionDeletion) {
  CWinApp *pApp = AfxGetApp();
  pApp->SetRegistryKey("Qor Scratch\\FrameworkTests");
  struct Case {
    const char *section;
    int value;
  };
  const Case cases[] = {{"Top", 5}, {"Top\\Inner", -3}, {"Top\\Inner\\Deepest", 0x7FFFFFFF}};
  for (const Case &c : cases) {
    EXPECT_TRUE(pApp->WriteProfileInt(c.section, "Count", c.value));
    EXPECT_TRUE(pApp->WriteProfileString(c.section, "Name", c.section));
  }
  for (const Case &c : cases) {
    EXPECT_EQ(int(pApp->GetProfileInt(c.section, "Count", 99)), c.value) << c.section;
    EXPECT_STREQ(pApp->GetProfileString(c.section, "Name"), c.section);
  }
  BYTE bytes[] = {0, 1, 0xFE, 0x80, 7};
  EXPECT_TRUE(pApp->WriteProfileBinary("Top\\Inner", "Blob", bytes, sizeof bytes));
  LPBYTE pData = nullptr;
  UINT n = 0;
  ASSERT_TRUE(pApp->GetProfileBinary("Top\\Inner", "Blob", &pData, &n));
  ASSERT_EQ(n, sizeof bytes);
  EXPECT_EQ(memcmp(pData, bytes, n), 0);
  delete[] pData;
  EXPECT_FALSE(pApp->GetProfileBinary("Top\\Inner", "Missing", &pData, &n));
  EXPECT_EQ(pData, nullptr);
  // A null value deletes the entry; a null entry the section and all below it.
  EXPECT_TRUE(pApp->WriteProfileString("Top", "Name", nullptr));
  EXPECT_STREQ(pApp->GetProfileString("Top", "Name", "gone"), "gone");
  EXPECT_TRUE(pApp->WriteProfileString("Top", nullptr, nullptr));
  EXPECT_EQ(int(pApp->GetProfileInt("Top\\Inner\\Deepest", "Count", 99)), 99);
  HKEY hKey;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Qor Scratch\\FrameworkTests\\FwWindowTests\\Top\\Inner", 0,
                          KEY_READ, &hKey),
            ERROR_FILE_NOT_FOUND);
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Qor Scratch");
}

}  // namespace window_dialogs_test
