// Display data and its modified state, display formats and their clones,
// enumerations, GUI expressions, the console request and the message box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "helpers.h"

namespace helpers_data_test {

TEST(HelpersDisplayDataTest, ModifiedStateTransitions) {
  // The constructor gets initial and SetModified gets set; state is then expected from
  // GetModifiedState, and reported from GetModified.
  struct Case {
    tagMODIFIED initial, set, state;
    tagMODIFIED reported;
  };
  const Case kCases[] = {
      {MOD_NeverRead, MOD_Changed, MOD_Unchanged, MOD_Unchanged},  // the first reading is never a change
      {MOD_NeverRead, MOD_Unchanged, MOD_Unchanged, MOD_Unchanged},
      {MOD_Unchanged, MOD_Changed, MOD_Changed, MOD_Changed},
      {MOD_Changed, MOD_Unchanged, MOD_Unchanged, MOD_Unchanged},
      {MOD_Changed, MOD_NeverRead, MOD_NeverRead, MOD_Unchanged},
  };
  for (const Case &c : kCases) {
    CDTBWatchData data(0, VS_4, c.initial, nullptr);
    // GetModified knows two answers only: a value never read is reported as unchanged, while
    // GetModifiedState still tells the two apart.
    EXPECT_EQ(data.GetModified(), c.initial == MOD_Changed ? MOD_Changed : MOD_Unchanged);
    data.SetModified(c.set);
    EXPECT_EQ(data.GetModifiedState(), c.state) << c.initial << " " << c.set;
    EXPECT_EQ(data.GetModified(), c.reported) << c.initial << " " << c.set;
  }
}

// The copy must hold equal contents behind different pointers, so that neither object depends on
// the other's format or raw bytes.
TEST(HelpersDisplayDataTest, CopyClonesTheFormatAndTheRawData) {
  unsigned char raw[3] = {1, 2, 3};
  CDTBRegisterData data(unsigned(-1), VS_8, MOD_Unchanged, nullptr);
  data.SetRawDataPtr(raw, 3);
  data.SetRefString("was 5");
  data.SetDisplayFormat(new CDisplayFormatExternal("Fixed", "prec=2"));
  CDTBRegisterData copy(data);
  EXPECT_EQ(copy.GetKind(), CDTBBaseData::kRegister);
  EXPECT_EQ(copy.GetMenuOption(), unsigned(-1));
  // An assertion that ends the test, because the caption is read through this pointer below.
  ASSERT_NE(copy.GetDisplayFormat(), nullptr);
  EXPECT_NE(copy.GetDisplayFormat(), data.GetDisplayFormat());
  EXPECT_STREQ(copy.GetDisplayFormat()->getCaption(), "Fixed");
  EXPECT_NE(copy.GetRawDataPtr(), data.GetRawDataPtr());
  raw[0] = 9;  // the data keeps its own copy
  // Would read 9 if the data or its copy still pointed at the array above.
  EXPECT_EQ(copy.GetRawDataPtr()[0], 1);
  EXPECT_EQ(copy.GetRawSize(), 3U);
  EXPECT_STREQ(copy.GetRefString(), "was 5");
}

// Records which kind of format a visitor met.
class KindVisitor : public CDisplayFormatVisitor {
 public:
  // The overload called tells which class accept() found at run time, even through a base pointer.
  void visit(CDisplayFormat &) override { seen += "plain "; }
  void visit(CDisplayFormatExternal &format) override {
    seen += std::string("external:") + static_cast<const char *>(format.getFormat()) + " ";
  }
  // Grows over several accept() calls; each entry ends in a blank, hence the trailing blank in the
  // expected text.
  std::string seen;
};

// The original is changed after cloning, so any state still shared would show up in the clone: its
// status must stay 5 although the original moves on to 6.
TEST(HelpersDisplayFormatTest, ExternalCloneIsAnIndependentExternalFormat) {
  CDisplayFormatExternal format("Fixed", "prec=2");
  format.setStatus(5);
  format.setPaneDefault(true);
  std::unique_ptr<CDisplayFormat> clone(format.clone());
  format.setDisplayDefinition("changed");
  format.setStatus(6);
  EXPECT_STREQ(clone->getCaption(), "Fixed");
  EXPECT_EQ(clone->getStatus(), 5);
  EXPECT_TRUE(clone->isPaneDefault());
  EXPECT_STREQ(clone->getDisplayDefinition(), "");
  // One visitor meets both formats in turn, so a clone that had lost its derived class would be
  // recorded as "plain".
  KindVisitor visitor;
  clone->accept(visitor);
  CDisplayFormat plain("%d");
  plain.accept(visitor);
  EXPECT_EQ(visitor.seen, "external:Fixed plain ");
  // The cast checks nothing at run time; it relies on clone() having built an external format,
  // which the visitor's record shows.
  EXPECT_STREQ(static_cast<CDisplayFormatExternal *>(clone.get())->getFormatParams(), "prec=2");
}

TEST(HelpersDisplayFormatTest, DefaultStyleKeepsTheStylesSet) {
  CDisplayDefaultStyle style;
  style.setStyle(4, "0x%08X");
  // Must be refused: style 6 answers false below although it was set here, while style 0 answers
  // false because it was never set.
  style.setStyle(6, "ignored");
  EXPECT_TRUE(style.isUserStyle(4));
  EXPECT_FALSE(style.isUserStyle(0));
  EXPECT_FALSE(style.isUserStyle(6));
  EXPECT_STREQ(style.getStyle(4), "0x%08X");
  EXPECT_STREQ(style.getStyle(0), "");
}

TEST(HelpersDisplayFormatTest, EnumerationEntriesAndErrorReturn) {
  CDisplayEnumeration list;
  list.add("Fixed", "Fixed point", "prec=2", 4, 17);
  // The "x" is a marker: it must survive the failed get, which shows that a bad index leaves the
  // name alone.
  CString name = "x", caption, parameters;
  int size = 0, id = 0;
  EXPECT_EQ(list.size(), 1);
  // Indexes start at 0, so 1 is already one past the only entry.
  EXPECT_FALSE(list.get(1, name, caption, parameters, size, id));
  EXPECT_STREQ(name, "x");
  EXPECT_TRUE(list.get(0, name, caption, parameters, size, id));
  EXPECT_STREQ(caption, "Fixed point");
  EXPECT_EQ(size, 4);
  EXPECT_EQ(id, 17);
  EXPECT_EQ(list.getTevErrorReturn(), 0);
  list.setTevErrorReturn(3);
  EXPECT_EQ(list.getTevErrorReturn(), 3);
}

TEST(HelpersExpressionTest, UseCountAndTheValuesGuiHandle) {
  CDBE_Value value("v");
  // Construction alone enters the expression as the value's GUI handle and counts the first use.
  auto *expr = new CGUIExpression(&value);
  EXPECT_EQ(expr->GetExt(), &value);
  EXPECT_EQ(value.GetGUIHandle(), expr);
  EXPECT_EQ(expr->GetUseCount(), 1);
  EXPECT_EQ(expr->IncUseCount(), 2);
  EXPECT_EQ(expr->DecUseCount(), 1);
  EXPECT_EQ(expr->DecUseCount(), 0);
  EXPECT_EQ(expr->DecUseCount(), 0);  // never below zero
  // A count of 0 does not destroy the expression, so the test deletes it itself. The value lives
  // on, and its handle must be null again rather than point at freed memory.
  delete expr;
  EXPECT_EQ(value.GetGUIHandle(), nullptr);
}

// The router's subclass: its only addition is its destructor.
class RouterRequest : public CTEV3IORequest {
 public:
  RouterRequest(CDBEC_IORequest *request, CEvent *event, bool *gone) : CTEV3IORequest(request, event), gone_(gone) {}
  ~RouterRequest() override { *gone_ = true; }

 private:
  // Points at a flag of the test, which has to outlive the request because the destructor writes
  // through it.
  bool *gone_;
};

TEST(HelpersIORequestTest, DeletedThroughTheBaseAndReleasesItsEvent) {
  CDBEC_IORequest request(nullptr, 3);
  CEvent release;
  bool gone = false;
  // Held through the base pointer on purpose: the flag is set at the delete only if the base's
  // destructor is virtual.
  CTEV3IORequest *held = new RouterRequest(&request, &release, &gone);
  EXPECT_EQ(held->GetRequest(), &request);
  // A wait of 0 milliseconds only polls: a timeout means the event is not yet signalled, so the
  // later success is due to Release.
  EXPECT_EQ(::WaitForSingleObject(release, 0), DWORD(WAIT_TIMEOUT));
  held->Release();
  EXPECT_EQ(::WaitForSingleObject(release, 0), DWORD(WAIT_OBJECT_0));
  delete held;
  EXPECT_TRUE(gone);
}

// Keeps the text as its own string, so the record does not depend on the caller's pointer after
// the call returns.
struct Box {
  std::string text;
  UINT type;
};
// At namespace level because record_box receives no context argument through which it could reach
// a local list.
std::vector<Box> boxes;
// Stands in for the real box, so no window waits for a user. The fixed IDNO lets the test see that
// the sink's answer comes back to the caller.
int record_box(HWND, LPCSTR text, LPCSTR, UINT type) {
  boxes.push_back({text, type});
  return IDNO;
}

TEST(HelpersMessageBoxTest, ByTextAndByStringIdThroughTheFrameworksFunction) {
  boxes.clear();
  AFX_MESSAGEBOX_SINK before = AfxSetMessageBoxSink(record_box);
  EXPECT_EQ(VYXMessageBox("Delete all?", MB_YESNO), IDNO);
  EXPECT_EQ(VYXMessageBox(57345u, 0, UINT(-1)), IDNO);  // the framework's idle prompt
  // Restored before the assertion below, which leaves the test on failure and would otherwise keep
  // the recorder installed for later tests.
  AfxSetMessageBoxSink(before);
  // Both entries are indexed afterwards, so a wrong count has to stop here.
  ASSERT_EQ(boxes.size(), 2U);
  EXPECT_EQ(boxes[0].text, "Delete all?");
  EXPECT_EQ(boxes[0].type, UINT(MB_YESNO));
  EXPECT_EQ(boxes[1].text, "For Help, press F1");
}

}  // namespace helpers_data_test
