// The Set PC dialog in a window, driven through the harness: the texts of a
// request, a bad field refused through the message-box sink with the dialog
// open, then the changed request; and the router's Set PC request over the
// real dialog, which sends the changed request to the engine only on OK.
// Runs under an X display.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_fixture.h"
#include "target_dialogs.h"
#include "test_doubles.h"
#include "vyx_dialogs.h"
#include "window_harness.h"

namespace target_dialogs_window_test {

bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

// Compared as a whole with the text of each box, including the line break and the space after it.
const char kBadAddress[] =
    "An address is not in an acceptable format.\n Hexadecimal values should be prefixed with 0x.";

TEST(SetPCDialogWindowTest, ShowsTheRequestRefusesABadPCThenSetsAUserStack) {
  CDBE_Thread thread("main thread");
  CDBEC_SetPCRequest request(&thread);
  request.SetMode(DBE_SETPC_RetainStack);
  request.SetPC(0x8000);
  // One answer for each of the two refusals the test provokes.
  testkit::MessageBoxSink boxes({IDOK, IDOK});
  std::string pc_shown;
  // Each flag starts at the opposite of the value expected below, so the test fails if the
  // driver's callback never runs.
  bool stack_enabled_at_first = true, stack_enabled_after_choice = false, open_after_refusals = false;
  testkit::DialogDriver driver;
  // The callback works on the open dialog and writes into the locals by reference; the checks come
  // after DoModal has returned.
  driver.on_template(IDD_SET_PC, [&](HWND dialog) {
    pc_shown = testkit::item_text(dialog, IDC_SETPC_PC);
    stack_enabled_at_first = Enabled(dialog, IDC_SETPC_STACK);
    // This is 2 to the power 32 in decimal, one above the highest address 0xFFFFFFFF. The OK click
    // brings the first box and must leave the dialog open, since the next steps use its fields
    // again.
    testkit::set_item_text(dialog, IDC_SETPC_PC, "4294967296");
    testkit::click(dialog, IDOK);
    // The PC is made valid before the stack is made bad, so the second refusal can come from the
    // stack field alone.
    testkit::set_item_text(dialog, IDC_SETPC_PC, "0x8004");
    testkit::click(dialog, IDC_SETPC_USER_DEFINED);
    stack_enabled_after_choice = Enabled(dialog, IDC_SETPC_STACK);
    testkit::set_item_text(dialog, IDC_SETPC_STACK, "0x7g");
    testkit::click(dialog, IDOK);
    // After the refusal the window must still exist and the focus must be on the field that was
    // refused.
    open_after_refusals = ::IsWindow(dialog) && ::GetFocus() == ::GetDlgItem(dialog, IDC_SETPC_STACK);
    testkit::set_item_text(dialog, IDC_SETPC_STACK, "0x7000");
    testkit::click(dialog, IDOK);
  });
  CSetPCDlg dialog;
  dialog.SetRequest(&request);
  EXPECT_EQ(IDOK, dialog.DoModal());
  // OK was clicked three times, but the dialog was opened once.
  EXPECT_EQ(1, driver.handled());
  EXPECT_EQ("0x00008000", pc_shown);
  EXPECT_FALSE(stack_enabled_at_first);
  EXPECT_TRUE(stack_enabled_after_choice);
  EXPECT_TRUE(open_after_refusals);
  std::vector<testkit::MessageBoxSink::Box> shown = boxes.boxes();
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ(kBadAddress, shown[0].text);
  EXPECT_EQ(kBadAddress, shown[1].text);
  EXPECT_EQ(DBE_SETPC_UserStack, request.GetMode());
  EXPECT_EQ(0x8004ull, request.GetPC());
  EXPECT_EQ(0x7000ull, request.GetFramePointer());
}

TEST(SetPCDialogWindowTest, AUserStackRequestShowsItsFramePointerAndRetainKeepsIt) {
  CDBE_Thread thread("main thread");
  CDBEC_SetPCRequest request(&thread);
  request.SetMode(DBE_SETPC_UserStack);
  request.SetPC(0x8000);
  request.SetFramePointer(0x7FF0);
  std::string stack_shown;
  bool user_defined = false, stack_enabled = false;
  testkit::DialogDriver driver;
  driver.on_template(IDD_SET_PC, [&](HWND dialog) {
    stack_shown = testkit::item_text(dialog, IDC_SETPC_STACK);
    user_defined = ::IsDlgButtonChecked(dialog, IDC_SETPC_USER_DEFINED) == BST_CHECKED;
    stack_enabled = Enabled(dialog, IDC_SETPC_STACK);
    // The request came in with a user stack; choosing the other button is what turns its mode to
    // DBE_SETPC_RetainStack on OK.
    testkit::click(dialog, IDC_SETPC_RETAIN);
    // The highest address that fits in 32 bits, so it must pass the check that refuses 4294967296
    // in the test above.
    testkit::set_item_text(dialog, IDC_SETPC_PC, "0xFFFFFFFF");
    testkit::click(dialog, IDOK);
  });
  CSetPCDlg dialog;
  dialog.SetRequest(&request);
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ("0x00007FF0", stack_shown);
  EXPECT_TRUE(user_defined);
  EXPECT_TRUE(stack_enabled);
  EXPECT_EQ(DBE_SETPC_RetainStack, request.GetMode());
  EXPECT_EQ(0xFFFFFFFFull, request.GetPC());
}

// The router's application with the program's Set PC dialog.
class SetPCDialogHost : public vyx_fakes::FakeRouterHost {
 public:
  // The dialog works directly on the router's request and lives for just this call. Its answer
  // goes back to the router, for which IDOK or IDCANCEL decides whether the request is sent.
  INT_PTR RunSetPCDlg(CDBEC_SetPCRequest *pRequest) override {
    CSetPCDlg dialog;
    dialog.SetRequest(pRequest);
    return dialog.DoModal();
  }
};

class RouterSetPCRequestTest : public router_engine_test::EngineFixture {
 protected:
  // The order matters. The fixture's set-up runs first, then the state of its fake host is copied
  // into the base part of host_, and last the router is pointed at host_ so that it reaches the
  // real dialog. It is a copy: later changes to router_host_ do not show in host_.
  void SetUp() override {
    EngineFixture::SetUp();
    static_cast<vyx_fakes::FakeRouterHost &>(host_) = router_host_;
    router_->SetHost(&host_);
  }
  unsigned long Send(CDBEC_SetPCRequest &request) {
    // The request travels as an integer, which carries no type, so it is first converted to its
    // CQuillet base; a derived pointer could hold a different address. The block is on the stack,
    // and its status is read once HandleRequest has returned.
    tagROUTER_BLOCK block{0, reinterpret_cast<LONG_PTR>(static_cast<CQuillet *>(&request)), 0, -1};
    router_->HandleRequest(2, REQ_SetPCDialog, reinterpret_cast<LONG_PTR>(&block), 0);
    return static_cast<unsigned long>(block.status);
  }
  SetPCDialogHost host_;
};

TEST_F(RouterSetPCRequestTest, CancelSendsNothingAndOKSendsTheChangedRequest) {
  CDBE_Thread thread("main thread");
  CDBEC_SetPCRequest request(&thread);
  request.SetPC(0x8000);
  testkit::DialogDriver driver;
  driver.on_template(IDD_SET_PC, [](HWND dialog) { testkit::click(dialog, IDCANCEL); });
  EXPECT_EQ(ROUTER_Ok, Send(request));
  // The log must still be empty here, so that the single call counted at the end can be put down
  // to the OK run.
  EXPECT_TRUE(testkit::FakeEngineControl::Log().empty());
  // Set again for the same template, so the second dialog gets this callback instead of the
  // cancelling one; the driver's count runs on to 2.
  driver.on_template(IDD_SET_PC, [](HWND dialog) {
    testkit::set_item_text(dialog, IDC_SETPC_PC, "0x8004");
    testkit::click(dialog, IDOK);
  });
  EXPECT_EQ(ROUTER_Ok, Send(request));
  EXPECT_EQ(2, driver.handled());
  std::vector<testkit::EngineCall> calls = testkit::FakeEngineControl::Log();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(20, calls[0].dispid);
  // The engine is handed the request's handle, and the request itself must already carry the new
  // PC.
  EXPECT_EQ(request.Handle(), calls[0].first);
  EXPECT_EQ(DBE_SETPC_RetainStack, request.GetMode());
  EXPECT_EQ(0x8004ull, request.GetPC());
}

}  // namespace target_dialogs_window_test
