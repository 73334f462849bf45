// The Generic display-format control through its dispatch interface: values
// formatted into records, the formats it lists and chooses, its in-place
// editor reading a typed text back or refusing it, and its import and
// external-format answers.
#include <gtest/gtest.h>

#include <string>

#include "display_format_methods.h"
#include "helpers.h"
#include "quillet.h"
#include "list_requests.h"
#include "window_harness.h"

namespace generic_edm_test {
namespace {

// Drives the control as a value list would: a real control window is created from the class id,
// and its methods are invoked by dispatch id with the addresses of records on the test's stack.
// The environment registers the control's library before any test runs, since creation goes
// through that registration. The fixture makes a fresh host window and control for each test. The
// editing tests also need a timer, because EditValue does not return until the in-place editor has
// ended.
testkit::TestApp the_app("GenericEDMTests");

class Environment : public ::testing::Environment {
 public:
  // The libraries are initialised and the control registered once for the whole run; without the
  // registration the fixture's Make could not find the class.
  void SetUp() override {
    testkit::init_window_tests();
    InitialiseQuilletDLL();
    InitialiseHelpersDLL();
    ASSERT_EQ(testkit::register_control_library("GenericEDM.dll"), S_OK);
  }
};
::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// The control's window: its methods by dispatch id, two addresses each.
class EDMClient : public CWnd {
 public:
  // The class id must match GENERIC_EDM_CLSID in the control's header.
  BOOL Make(CWnd *parent) {
    static const RECT empty = {0, 0, 0, 0};
    return CreateControl("{AAFF9B46-D675-11D0-8F1E-000021814717}", nullptr, 0, empty, parent, 4000);
  }
  // Passes two address-sized numbers, as every entry of the control's dispatch map declares. The
  // second may be left null for the methods that ignore it.
  void Call(tagEDM_METHOD id, const void *first, const void *second = nullptr) {
    InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE *>(VTS_ADDRESS VTS_ADDRESS),
                 reinterpret_cast<LONG_PTR>(first), reinterpret_cast<LONG_PTR>(second));
  }
};

class GenericEDM : public ::testing::Test {
 protected:
  // The recorded message boxes are cleared so that a test can check exactly which ones its own
  // calls raised.
  void SetUp() override {
    ASSERT_TRUE(host_.CreateEx(0, AFX_WND_CLASS, "EDMHost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200),
                               nullptr, 0));
    ASSERT_TRUE(edm_.Make(&host_));
    testkit::TestApp::boxes().clear();
  }
  // The control goes first, while its parent window still exists.
  void TearDown() override {
    edm_.DestroyWindow();
    host_.DestroyWindow();
  }
  // The text the control formats a value into, through a record's output text.
  std::string shown(unsigned long long data, tagVAR_SIZES size, tagVAR_TYPE type, unsigned format,
                    CQuillet *object = nullptr) {
    CDTBWatchData display(format, size, MOD_Unchanged, &data);
    display.SetType(type);
    CString output;
    CDisplayData record = CDisplayData::Make();
    record.object = object;
    // With an output text set, FormatValue writes there and needs no device context.
    record.output = &output;
    edm_.Call(EDM_FormatValue, &record, &display);
    EXPECT_EQ(record.status, 32);
    return static_cast<const char *>(output);
  }
  CWnd host_;
  EDMClient edm_;
};

// Type codes of the engine's values: 2 signed, 4 unsigned, 8 character,
// 512 double, 16384 enumeration; format ids 1 hexadecimal, 2 signed, 5
// character, 8 double, 10 enumeration name.
struct ShownCase {
  unsigned long long data;
  tagVAR_SIZES size;
  int type;
  unsigned format;
  const char *text;
};

// In the second row 0xFFFF has its two-byte sign bit set and is extended to -1. In the last,
// 0xFFFFFFFF lies outside the menu range, so the default for a four-byte signed value applies,
// which is hexadecimal.
const ShownCase kShown[] = {
    {0x0000000A, VS_4, 2, 1, "0x0000000A"},
    {0xFFFF, VS_2, 2, 2, "-1"},
    {0x41, VS_1, 8, 5, "'A'"},
    {0x3FF8000000000000ull, VS_8, 512, 8, "1.5"},
    {0x0000000A, VS_4, 2, 0xFFFFFFFF, "0x0000000A"},  // the list's default format
};

TEST_F(GenericEDM, ValuesAreFormattedIntoTheRecord) {
  for (const ShownCase &c : kShown)
    EXPECT_EQ(shown(c.data, c.size, static_cast<tagVAR_TYPE>(c.type), c.format), c.text) << c.text;
  // An enumeration shows the name the engine gave its value.
  CDBE_Value colour("colour");
  // The number 2 comes from the display data and the name from the object; the enumeration format
  // prefers the name.
  colour.SetString("BLUE");
  EXPECT_EQ(shown(2, VS_4, static_cast<tagVAR_TYPE>(16384), 10, &colour), "BLUE");
}

TEST_F(GenericEDM, TheFormatsAreListedBySize) {
  CDisplayEnumeration formats;
  edm_.Call(EDM_EnumDisplayFormats, &formats);
  EXPECT_EQ(formats.getTevErrorReturn(), 32);
  // The entries are searched by content and not by position, so reordering the format table does
  // not break the test.
  bool hex4 = false, double8 = false, character1 = false;
  for (int i = 0; i < formats.size(); ++i) {
    CString name, caption, group;
    int size = 0, id = 0;
    ASSERT_TRUE(formats.get(i, name, caption, group, size, id));
    hex4 = hex4 || (name == "hex" && size == 4 && id == 1);
    double8 = double8 || (name == "double" && size == 8 && group == "Floating point");
    character1 = character1 || (caption == "Character" && size == 1 && id == 5);
  }
  EXPECT_TRUE(hex4);
  EXPECT_TRUE(double8);
  EXPECT_TRUE(character1);
}

// The display data starts without a chosen format, and each call overwrites its menu option: first
// with the default of type 512, then with the format the request names.
TEST_F(GenericEDM, TheDefaultFormatFollowsTheListOrTheType) {
  unsigned long long data = 0;
  CDTBWatchData display(0xFFFFFFFF, VS_8, MOD_NeverRead, &data);
  display.SetType(static_cast<tagVAR_TYPE>(512));
  tagDM_DEFAULT request = tagDM_DEFAULT::Make();
  request.format = -1;
  edm_.Call(EDM_QueryDefFormat, &request, &display);
  EXPECT_EQ(request.status, 32);
  EXPECT_EQ(display.GetMenuOption(), 8u) << "a double";
  request.format = 2;
  edm_.Call(EDM_QueryDefFormat, &request, &display);
  EXPECT_EQ(display.GetMenuOption(), 2u) << "the list's signed decimal";
}

// Types the given text into the editor and presses a key, from a timer of
// the test's thread that the editor's loop runs.
std::string typed_text;
UINT typed_key = VK_RETURN;
// Does nothing until an edit field has the focus, so the timer keeps firing until the editor is
// up. It then stops the timer, so that the text is typed once, and posts the key, which the
// editor's loop picks up after the new text is in place.
void CALLBACK type_into_editor(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND focus = ::GetFocus();
  char kind[16] = "";
  if (!focus || !::GetClassNameA(focus, kind, sizeof kind) || lstrcmpiA(kind, "Edit") != 0) return;
  ::KillTimer(nullptr, timer);
  ::SetWindowTextA(focus, typed_text.c_str());
  ::PostMessageA(focus, WM_KEYDOWN, typed_key, 0);
}

// The field opens with the text of 5, which the timer replaces by "0x10"; the prefix makes it 16.
// The timer must be set before the call, as EditValue blocks in the editor's loop.
TEST_F(GenericEDM, TheEditorReadsTheTypedTextBackIntoTheValue) {
  unsigned long long data = 5;
  CDTBWatchData display(1, VS_4, MOD_Unchanged, &data);
  display.SetType(static_cast<tagVAR_TYPE>(4));
  CDisplayData record = CDisplayData::Make();
  record.list = reinterpret_cast<CWatchAndVarList *>(&host_);
  record.cell = CRect(10, 10, 200, 30);
  typed_text = "0x10";
  typed_key = VK_RETURN;
  ::SetTimer(nullptr, 0, 20, type_into_editor);
  edm_.Call(EDM_EditValue, &record, &display);
  EXPECT_EQ(record.status, 533) << "a new value was entered";
  EXPECT_EQ(data, 0x10u);
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
}

// One byte holds at most 255, so 300 is refused with one message box, and neither the value nor
// the status reports an entry.
TEST_F(GenericEDM, TheEditorRefusesAValueThatDoesNotFit) {
  unsigned long long data = 7;
  CDTBWatchData display(3, VS_1, MOD_Unchanged, &data);
  display.SetType(static_cast<tagVAR_TYPE>(4));
  CDisplayData record = CDisplayData::Make();
  record.list = reinterpret_cast<CWatchAndVarList *>(&host_);
  record.cell = CRect(10, 10, 200, 30);
  typed_text = "300";
  typed_key = VK_RETURN;
  ::SetTimer(nullptr, 0, 20, type_into_editor);
  edm_.Call(EDM_EditValue, &record, &display);
  EXPECT_NE(record.status, 533);
  EXPECT_EQ(data, 7u) << "the value is left as it was";
  ASSERT_EQ(testkit::TestApp::boxes().size(), 1u);
  EXPECT_EQ(testkit::TestApp::boxes()[0], "The value 300 does not fit in 1 byte");
}

// Must keep the field order and types of the control's own import record, since the control reads
// it by layout.
struct ImportRecord {
  const char *files;
  const char *second;
  char *result;
  long flag;
  long status;
};

// The status starts at 32, so the 0 and the 1 are known to come from the control. A lone line end
// counts as no file and leaves the result text untouched.
TEST_F(GenericEDM, AnEmptyImportIsDoneAndAFileIsRefusedWithItsReason) {
  char result[512] = "";
  ImportRecord empty = {"\n", "", result, 1, 32};
  edm_.Call(EDM_ImportFormats, &empty);
  EXPECT_EQ(empty.status, 0);
  EXPECT_STREQ(result, "");
  ImportRecord files = {"formats.sdm\n", "m", result, 0, 32};
  edm_.Call(EDM_ImportFormats, &files);
  EXPECT_EQ(files.status, 1);
  EXPECT_STREQ(result, "The Generic display format control has no user formats: formats.sdm was not imported");
}

TEST_F(GenericEDM, ItsOwnFormatsHaveNoExternalName) {
  // Filled beforehand, so the test shows that the control clears both texts.
  CString name = "old", parameters = "old";
  tagEXTERNAL_FORMAT record = {&name, &parameters, 0, 1, 32};
  edm_.Call(EDM_GetExternalFormat, &record);
  EXPECT_EQ(record.status, 32);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_TRUE(parameters.IsEmpty());
}

}  // namespace
}  // namespace generic_edm_test
