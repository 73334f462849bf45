// Rows over a scripted row host that is no window: the base row's tree
// bookkeeping, watch rows reading and marking changes, editing text arrays,
// expanding through the children request and copying through
// REQ_CopyExpression, register rows' names and raw display, and group rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "list_fixture.h"
#include "window_harness.h"

namespace tev3list_rows_test {

using tev3list_test::RowsFixture;

// ------------------------------------------------------------------ base rows
TEST(ListItemDataTest, DeletingAChildClosesUpItsParentsArray) {
  // The parent can live on the stack while its children are on the heap, because it deletes the
  // children still in its array when it is destroyed.
  CListOrgData parent(1, 0);
  CListOrgData *a = new CListOrgData(0, 1), *b = new CListOrgData(0, 1), *c = new CListOrgData(0, 1);
  for (CListOrgData *child : {a, b, c}) {
    // The link has two halves, and every attachment in these tests by hand needs both: SetParent
    // gives the child its way up, which it uses when it is deleted, and AddChild enters it in the
    // parent's array.
    child->SetParent(&parent);
    parent.AddChild(child);
  }
  EXPECT_EQ(b->GetLevel(), 1);
  // Deleting the middle child leaves a gap to close, so the order a, c at indexes 0 and 1 shows
  // both the count and the shift.
  delete b;
  ASSERT_EQ(parent.GetChildCount(), 2);
  EXPECT_EQ(parent.GetChild(0), a);
  EXPECT_EQ(parent.GetChild(1), c);
  // The parent deletes the rest with itself.
}

TEST(ListItemDataTest, GeneratedRowsCannotBeDeletedUntilDetached) {
  CListOrgData parent(1, 0);
  // This child is on the stack and is never passed to AddChild. The parent's array therefore does
  // not hold it, and the parent will not try to delete it.
  CListOrgData child(0, 1);
  child.SetParent(&parent);
  EXPECT_FALSE(child.CanDelete());
  // Clearing the parent changes both answers at once: the row may be deleted, and its level, which
  // follows the parent, falls back to 0.
  child.SetParent(nullptr);
  EXPECT_TRUE(child.CanDelete());
  EXPECT_EQ(child.GetLevel(), 0);
  CListOrgData closed(1, 0);
  // Contracting a row that was never opened is refused with LIST_NotDone and leaves the state as
  // it was, so a caller can tell a real close from a call that did nothing.
  EXPECT_EQ(closed.Contract(0), LIST_NotDone);
  EXPECT_EQ(closed.GetExpandedState(), EXP_Closed);
}

// ------------------------------------------------------------------ watch rows: reading
using WatchRowTest = RowsFixture;

// First read, then a second read: the first never shows a change; the
// second compares data, then text.
TEST_F(WatchRowTest, ModifiedStateAcrossTwoReads) {
  // The third case keeps the data at 5 and changes only the text, so it fails if the comparison
  // stops once the data is found equal.
  struct Case {
    const char *name;
    unsigned long long data1;
    const char *text1;
    unsigned long long data2;
    const char *text2;
    tagMODIFIED second;
  } cases[] = {
      {"equal", 5, "5", 5, "5", MOD_Unchanged},
      {"data differs", 5, "5", 6, "6", MOD_Changed},
      {"equal data, text differs", 5, "5", 5, "five", MOD_Changed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The value starts at data 0 with an empty text, so the first read does alter it. That makes
    // the check for an unchanged first read meaningful.
    CDBE_Value *value = Value("x", VT_Integer, 0, "");
    // Each read request takes one entry from the front, so a case allows exactly two reads. The
    // script refers to this local queue, so it must be installed anew in each pass before a row
    // reads again.
    std::deque<std::pair<unsigned long long, const char *>> reads = {{c.data1, c.text1}, {c.data2, c.text2}};
    host_.Script(REQ_ReadValue, [&reads](tagROUTER_BLOCK &b) {
      CDBE_Value *v = reinterpret_cast<CDBE_Value *>(b.first);
      v->SetData(reads.front().first);
      v->SetString(reads.front().second);
      reads.pop_front();
      b.status = ROUTER_Ok;
    });
    // Building the row already performs the first read, which uses up data1 and text1 and creates
    // the display info checked below.
    CListOrgWatchData *row = WatchRow(value, 0, false);
    ASSERT_NE(row->GetDTBInfo(), nullptr);
    // 0 -> 5 on the first read still reads as unchanged.
    EXPECT_EQ(row->GetDTBInfo()->GetModifiedState(), MOD_Unchanged);
    row->GetData();
    EXPECT_EQ(row->GetDTBInfo()->GetModifiedState(), c.second);
    // The reference data is the value from before the latest read. When 5 becomes 6, the row holds
    // 6 and the reference stays 5.
    EXPECT_EQ(row->GetDTBInfo()->GetRefData(), c.data1);
    delete row;
  }
}

// The main window is told before and after the editor runs; meanwhile the
// row is being edited; afterwards the list has the focus.
TEST_F(WatchRowTest, EditorRunsBetweenTheMainWindowsMessages) {
  CListOrgWatchData *row = WatchRow(Value("n", VT_Integer, 5), 0, false);
  // These three are captured inside the edit request, because the states they record are over once
  // EditData returns. The starting value -1 differs from both focus values, so a script that never
  // ran would show up.
  size_t noticesAtRequest = 0;
  int focusAtRequest = -1;
  BOOL editingAtRequest = FALSE;
  // The editor reports its outcome in the display record's status, not in the block's. Status 2
  // means cancelled, which is why EditData returns FALSE; both notices are still expected.
  host_.Script(REQ_EditValue, [&](tagROUTER_BLOCK &b) {
    noticesAtRequest = host_.notices.size();
    focusAtRequest = host_.focused;
    editingAtRequest = row->IsEditing();
    reinterpret_cast<CDisplayData *>(b.second)->status = 2;
  });
  CDisplayData record = CDisplayData::Make();
  EXPECT_FALSE(row->EditData(&record));
  ASSERT_EQ(host_.notices.size(), 2u);
  EXPECT_EQ(host_.notices[0].message, UINT(WM_MAINFRAME_BROADCAST_BEGIN));
  EXPECT_EQ(host_.notices[1].message, UINT(WM_MAINFRAME_BROADCAST_END));
  // Last points into the host's log, so subtracting the start of the log gives the index of the
  // request. With the edit at index 3, the begin notice must have seen 3 requests and the end
  // notice 4, which leaves no room for another request in between.
  const tev3list_test::LoggedRequest *edit = host_.Last(REQ_EditValue);
  ASSERT_NE(edit, nullptr);
  // The begin before the edit request, the end after it.
  EXPECT_EQ(host_.notices[0].requests_before, static_cast<size_t>(edit - host_.log.data()));
  EXPECT_EQ(host_.notices[1].requests_before, static_cast<size_t>(edit - host_.log.data()) + 1);
  // Only the begin notice had gone out when the editor ran, and the list did not have the focus
  // until the edit was over.
  EXPECT_EQ(noticesAtRequest, 1u);
  EXPECT_EQ(focusAtRequest, 0);
  EXPECT_TRUE(editingAtRequest);
  EXPECT_FALSE(row->IsEditing());
  EXPECT_EQ(host_.focused, 1);
  delete row;
}

// The annotation the host shows with the value, by the value's type and the
// row's display type.
TEST_F(WatchRowTest, DrawDataAnnotatesReferencesAndDereferences) {
  // The text is longer than the annotation accepts: a dereference child shows the first 200 of
  // these 250 characters between its braces.
  std::string longText(250, 'q');
  // For a members reference the target wins and the text in quotes is the fallback. A plain
  // reference has no such fallback and stays without annotation, and a number ignores its target
  // altogether.
  struct Case {
    const char *name;
    tagVAR_TYPE type;
    const char *target;
    std::string text;
    bool dereference;
    std::string annotation;
  } cases[] = {
      {"members reference with target", VT_ReferenceToMembers, "obj", "abc", false, "    { &obj }"},
      {"members reference with text", VT_ReferenceToMembers, "", "abc", false, "    { \"abc\" }"},
      {"reference with target", VT_Reference, "obj", "abc", false, "    { obj }"},
      {"reference without target", VT_Reference, "", "abc", false, ""},
      {"plain number", VT_Integer, "obj", "abc", false, ""},
      {"dereference child", VT_Pointer, "", longText, true, " { " + longText.substr(0, 200) + " }"},
  };
  // The unit is only carried through to the record and compared there, so the address of the host
  // will do.
  CUnit *unit = reinterpret_cast<CUnit *>(&host_);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CDBE_Value *value = Value("v", c.type, 0x42, c.text.c_str());
    value->SetTarget(c.target);
    CListOrgWatchData *row = WatchRow(value, 0, false);
    row->SetUnit(unit);
    // Only the display type in the row's info changes; the value itself stays a VT_Pointer. The
    // annotation for a dereference child is thus chosen by the row and not by the value.
    if (c.dereference) row->GetDTBInfo()->SetType(VT_DerefPointer);
    CDisplayData record = CDisplayData::Make();
    row->DrawData(&record);
    EXPECT_EQ(std::string(record.annotation), c.annotation);
    EXPECT_EQ(record.object, value);
    EXPECT_EQ(record.rowKind, ROW_Watch);
    EXPECT_EQ(record.unit, unit);
    const tev3list_test::LoggedRequest *format = host_.Last(REQ_FormatValue);
    ASSERT_NE(format, nullptr);
    // The log keeps each block as it was sent. The format request must carry the row's display
    // info first and the caller's own record second, since the host writes the annotation into
    // that record.
    EXPECT_EQ(format->before.first, reinterpret_cast<LONG_PTR>(row->GetDTBInfo()));
    EXPECT_EQ(format->before.second, reinterpret_cast<LONG_PTR>(&record));
    EXPECT_EQ(*static_cast<unsigned long long *>(row->GetDTBInfo()->GetDataPtr()), 0x42ULL);
    delete row;
  }
}

// Numbers, pointers and references take their format from the list (bytes
// of type 2 and 4 take option 5); the rest ask the host (REQ_QueryDefFormat).
TEST_F(WatchRowTest, DefaultFormatAskedOnlyForOtherTypes) {
  // The list's format is 3, so a menu option of 3 below means it was taken from the list, and the
  // same 3 must travel in the request when the host is asked.
  host_.SetFormat(3, true);
  // Size 1 alone does not select option 5: a VT_Integer of one byte keeps the list's 3, and so
  // does a VT_Unsigned of four bytes.
  struct Case {
    tagVAR_TYPE type;
    int size;
    bool asked;
    unsigned menu;  // when not asked
  } cases[] = {
      {VT_Unsigned, 1, false, 5}, {VT_Float, 1, false, 5}, {VT_Integer, 1, false, 3}, {VT_Unsigned, 4, false, 3},
      {VT_Pointer, 4, false, 3},  {VT_Struct, 8, true, 0}, {VT_Array, 8, true, 0},    {VT_Text, 4, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " size " << c.size);
    tagDM_DEFAULT seen = {};
    std::string seenName;
    // The name is copied into a string of the test because the pointer in the request need not
    // outlive it.
    host_.Script(REQ_QueryDefFormat, [&](tagROUTER_BLOCK &b) {
      seen = *reinterpret_cast<tagDM_DEFAULT *>(b.second);
      seenName = seen.name ? seen.name : "";
    });
    CDBE_Value *value = Value("count", c.type);
    value->SetSize(c.size);
    CListOrgWatchData *row = WatchRow(value, 0, false, 41);
    // Clearing the option first means that a 3 or 5 found afterwards was set by QueryDefFormat and
    // not left over from building the row.
    row->GetDTBInfo()->SetMenuOption(0);
    // Requests are counted from here because the log runs on through all the cases, and building
    // the row may have added to it.
    int before = host_.Count(REQ_QueryDefFormat);
    tagDM_DEFAULT def = tagDM_DEFAULT::Make();
    row->QueryDefFormat(&def);
    EXPECT_EQ(host_.Count(REQ_QueryDefFormat) - before, c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(seen.size, long(sizeof(tagDM_DEFAULT)));
      EXPECT_EQ(seen.status, LIST_StatusPreset);
      EXPECT_EQ(seen.rowKind, ROW_Watch);
      EXPECT_EQ(seen.format, 3);
      EXPECT_EQ(seen.owner, 41UL);
      EXPECT_EQ(seenName, "count");
      EXPECT_EQ(seen.bankName, nullptr);
    } else {
      EXPECT_EQ(row->GetDTBInfo()->GetMenuOption(), c.menu);
    }
    delete row;
  }
}

// A value edit is kept only when the write answers 8.
TEST_F(WatchRowTest, FailedWriteRestoresTheOldData) {
  // The results 789, 1045 and 533 all count as an accepted edit and lead to a write; 2 cancels
  // before any write. In the cancelled case the write would have answered 8, so only the editor's
  // result can keep the 5.
  struct Case {
    const char *name;
    long editResult;
    long writeStatus;  // 0: REQ_WriteValue unanswered
    BOOL written;
    unsigned long long after;
  } cases[] = {
      {"written", 789, 8, TRUE, 99},
      {"write refused", 1045, 266, FALSE, 5},
      {"write unanswered", 533, 0, FALSE, 5},
      {"editor cancelled", 2, 8, FALSE, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CDBE_Value *value = Value("n", VT_Integer, 5);
    CListOrgWatchData *row = WatchRow(value, 0, false);
    // The script types 99 into the row's data buffer even when it then cancels. The value must
    // therefore still be 5 because the buffer was never taken over, not because nothing was typed.
    host_.Script(REQ_EditValue, [&c](tagROUTER_BLOCK &b) {
      *static_cast<unsigned long long *>(reinterpret_cast<CDTBBaseData *>(b.first)->GetDataPtr()) = 99;
      reinterpret_cast<CDisplayData *>(b.second)->status = c.editResult;
    });
    // The new data is put into the value before the write request goes out, so the host can read
    // it there. If the answer is not 8, the old 5 has to be put back.
    unsigned long long atWrite = 0;
    host_.Script(REQ_WriteValue, [&c, &atWrite](tagROUTER_BLOCK &b) {
      atWrite = reinterpret_cast<CDBE_Value *>(b.first)->GetData();
      // With writeStatus 0 the block keeps the status it was sent with, as if nobody had answered;
      // that counts as a failed write.
      if (c.writeStatus) b.status = c.writeStatus;
    });
    CDisplayData record = CDisplayData::Make();
    EXPECT_EQ(row->EditData(&record), c.written);
    EXPECT_EQ(value->GetData(), c.after);
    if (c.editResult != 2) {
      EXPECT_EQ(atWrite, 99ULL);  // the host saw the new value
    }
    delete row;
  }
}

// ------------------------------------------------------------------ watch rows: text arrays
class TextArrayTest : public RowsFixture {
 protected:
  // An array row of five character elements "hello", open, in the list.
  void SetUp() override {
    RowsFixture::SetUp();
    array_ = Value("buffer", VT_Array);
    array_->SetDereferenciable(true);
    const char *hello = "hello";
    for (int i = 0; i < 5; i++) elements_.push_back(Value("e", VT_Char, static_cast<unsigned char>(hello[i])));
    ChildrenAnswer(elements_);
    // Expand needs the host's permission, and an unanswered permission request counts as a
    // refusal.
    host_.SetAllowed(true);
    row_ = WatchRow(array_, 0, true);
    // The child rows must exist before a test starts, because the text of the array is read from
    // and written to the values of these rows.
    ASSERT_EQ(row_->CreateExpandList(0), 8UL);
    ASSERT_EQ(row_->GetChildCount(), 5);
    row_->GetDTBInfo()->SetFormatTypeName("string_array");
    // The script keeps the elements of the latest request only, so a test can see exactly which
    // ones were sent and what word 0 of the block was.
    host_.Script(REQ_SetStringInChildren, [this](tagROUTER_BLOCK &b) {
      written_.clear();
      word0_ = b.word0;
      CDBEC_InList *list = reinterpret_cast<CDBEC_InList *>(b.first);
      // GetNextValue advances this index itself and returns null after the last element, which
      // ends the loop.
      CDBE_Index at(0);
      while (CDBE_Value *v = list->GetNextValue(at)) written_.push_back(v);
      b.status = ROUTER_Ok;
    });
  }
  // Takes the low byte of each element's data, so a sign-extended character still gives one byte.
  // The result has five bytes, and padding shows up as NULs inside the string.
  std::string Elements() const {
    std::string s;
    for (CDBE_Value *v : elements_) s.push_back(static_cast<char>(v->GetData() & 0xFF));
    return s;
  }

  CDBE_Value *array_ = nullptr;
  std::vector<CDBE_Value *> elements_;
  CListOrgWatchData *row_ = nullptr;
  std::vector<CDBE_Value *> written_;
  long word0_ = 0;
};

TEST_F(TextArrayTest, ChildrenTextIsTheLowBytesAndANul) {
  CString text;
  EXPECT_EQ(row_->GetStringInChildren(text), 8UL);
  // The length counts the closing NUL: five elements give 6. The comparison below therefore passes
  // the length 5 explicitly and checks the NUL on its own.
  ASSERT_EQ(text.GetLength(), 6);
  EXPECT_EQ(std::string(static_cast<const char *>(text), 5), "hello");
  EXPECT_EQ(text[5], '\0');
}

TEST_F(TextArrayTest, CharacterAbove0x7FIsWrittenSignExtended) {
  // The byte 0xE9 is negative as a signed character, so widening it to 64 bits fills the upper
  // bytes with FF. The escape in the literal ends at the l, which is no hexadecimal digit.
  EXPECT_EQ(row_->SetStringInChildren(CString("h\xE9llo")), 8UL);
  // Only the element that changed travels, in a block whose word 0 is 16.
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_EQ(written_[0], elements_[1]);
  EXPECT_EQ(word0_, 16);
  EXPECT_EQ(elements_[1]->GetData(), 0xFFFFFFFFFFFFFFE9ULL);
  // Writing the same text again changes nothing and sends nothing.
  int before = host_.Count(REQ_SetStringInChildren);
  // The comparison must match the stored, sign-extended form. If it compared 0xE9 with the full 64
  // bits, this call would find a difference and send the element again.
  row_->SetStringInChildren(CString("h\xE9llo"));
  EXPECT_EQ(host_.Count(REQ_SetStringInChildren), before);
}

// The editor writes at most as many characters as the array has elements
// (the buffer ends with a NUL of its own).
TEST_F(TextArrayTest, TextEditsAreCutOrPaddedToTheArray) {
  // A short text clears the elements after it, a long one loses its tail, and an unchanged one
  // counts as not written, so EditData returns FALSE for it.
  struct Case {
    const char *typed;
    BOOL written;
    const char *elements;  // five bytes afterwards
  } cases[] = {
      {"hi", TRUE, "hi\0\0\0"},
      {"worldwide", TRUE, "world"},
      {"hello", FALSE, "hello"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts from "hello" again. Without this the elements would still hold "world" when
    // the third case types "hello", and that would be a real change.
    for (int i = 0; i < 5; i++) elements_[i]->SetData(static_cast<unsigned char>("hello"[i]));
    host_.Script(REQ_EditValue, [&c](tagROUTER_BLOCK &b) {
      CDTBBaseData *copy = reinterpret_cast<CDTBBaseData *>(b.first);
      char *buffer = static_cast<char *>(copy->GetDataPtr());
      size_t n = std::strlen(c.typed);
      // At most five characters are copied, which leaves the buffer's own final NUL alone. For
      // "hi" only index 2 gets a NUL and the bytes after it are not touched, so the zeros expected
      // in the last elements come from the row, which stops at the end of the text.
      std::memcpy(buffer, c.typed, n < 5 ? n : 5);
      if (n < 5) buffer[n] = '\0';
      reinterpret_cast<CDisplayData *>(b.second)->status = LIST_EditEntered1;
    });
    CDisplayData record = CDisplayData::Make();
    EXPECT_EQ(row_->EditData(&record), c.written);
    // The explicit length is needed because the expected bytes contain NULs; built from the
    // pointer alone, the string would stop after "hi".
    EXPECT_EQ(Elements(), std::string(c.elements, 5));
    EXPECT_FALSE(row_->IsEditing());
  }
}

// ------------------------------------------------------------------ watch rows: expanding and copying
using ExpandTest = RowsFixture;

TEST_F(ExpandTest, ChildrenRequestUnansweredOrUnknownGivesAnOpenEmptyRow) {
  // The status 1566 is the preset the block is sent with, so it comes back when nobody answers;
  // 266 is the host's own reply.
  struct Case {
    const char *name;
    bool answer;
    unsigned long status;
  } cases[] = {{"unanswered", false, 1566}, {"unknown request", true, 266}};
  host_.SetAllowed(true);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer)
      host_.Script(REQ_GetChildren, [](tagROUTER_BLOCK &b) { b.status = ROUTER_UnknownRequest; });
    else
      host_.Unscript(REQ_GetChildren);
    CDBE_Value *s = Value("s", VT_Struct);
    s->SetDereferenciable(true);
    CListOrgWatchData *row = WatchRow(s, 0, false);
    EXPECT_EQ(row->CreateExpandList(0), c.status);
    // Failing to get children is not a failure to open: the row still expands and simply has
    // nothing below it.
    EXPECT_EQ(row->Expand(0, true), LIST_Success);
    EXPECT_TRUE(row->IsExpanded());
    EXPECT_EQ(row->GetChildCount(), 0);
    // The request went out with its preset.
    ASSERT_NE(host_.Last(REQ_GetChildren), nullptr);
    EXPECT_EQ(host_.Last(REQ_GetChildren)->before.status, 1566);
    delete row;
  }
}

TEST_F(ExpandTest, RefusedExpansionLeavesTheRowClosed) {
  CDBE_Value *s = Value("s", VT_Struct);
  s->SetDereferenciable(true);
  CListOrgWatchData *row = WatchRow(s, 0, false);
  EXPECT_EQ(row->Expand(0, true), LIST_NotDone);  // REQ_CommandAllowed unanswered: not allowed
  EXPECT_FALSE(row->IsExpanded());
  // Permission is asked for first, so a refused expansion must not cost a request for the
  // children.
  EXPECT_EQ(host_.Count(REQ_GetChildren), 0);
  delete row;
}

TEST_F(ExpandTest, NoMoreThan32767ChildRows) {
  std::vector<CDBE_Value *> many;
  // One value more than the limit is offered. The first 32767 are kept in their order, so the last
  // row, at index 32766, shows many[32766] and the value after it gets no row.
  for (int i = 0; i < 32768; i++) many.push_back(Value("m", VT_Integer, static_cast<unsigned long long>(i)));
  ChildrenAnswer(many);
  CDBE_Value *s = Value("big", VT_Struct);
  s->SetDereferenciable(true);
  CListOrgWatchData *row = WatchRow(s, 0, false);
  // No permission is given in this test: CreateExpandList does not depend on it, only Expand does.
  EXPECT_EQ(row->CreateExpandList(0), 8UL);
  EXPECT_EQ(row->GetChildCount(), 32767);
  EXPECT_EQ(static_cast<CListOrgWatchData *>(row->GetChild(32766))->GetValue(), many[32766]);
  delete row;
}

// Asking for the children again while the old ones are shown takes their
// items out of the list before their rows go.
TEST_F(ExpandTest, NewChildrenReplaceShownOnesWithoutStaleItems) {
  host_.SetAllowed(true);
  CDBE_Value *s = Value("s", VT_Struct);
  s->SetDereferenciable(true);
  ChildrenAnswer({Value("a", VT_Integer), Value("b", VT_Integer)});
  CListOrgWatchData *row = WatchRow(s, 0, true);
  ASSERT_EQ(row->Expand(0, true), LIST_Success);
  // The row and its two children make three items. Fetching the children anew removes both child
  // items and closes the row, leaving one, and opening it again adds the single new child to make
  // two.
  ASSERT_EQ(host_.GetItemCount(), 3);
  ChildrenAnswer({Value("c", VT_Integer)});
  EXPECT_EQ(row->CreateExpandList(0), 8UL);
  EXPECT_EQ(host_.GetItemCount(), 1);
  EXPECT_FALSE(row->IsExpanded());
  ASSERT_EQ(row->GetChildCount(), 1);
  EXPECT_EQ(static_cast<CListOrgWatchData *>(row->GetChild(0))->GetValue()->GetName(), "c");
  EXPECT_EQ(row->Expand(0, true), LIST_Success);
  EXPECT_EQ(host_.GetItemCount(), 2);
  EXPECT_EQ(host_.GetRow(1), row->GetChild(0));
}

// Both parents are structures built in the same way, so the name "$statistics" alone decides that
// the child cannot be edited.
TEST_F(ExpandTest, StatisticsChildrenAreNotEditable) {
  CDBE_Value *a = Value("cycles", VT_Integer), *b = Value("x", VT_Integer);
  CDBE_Value *stats = Value("$statistics", VT_Struct), *plain = Value("plain", VT_Struct);
  for (CDBE_Value *v : {stats, plain}) {
    ChildrenAnswer({v == stats ? a : b});
    CListOrgWatchData *row = WatchRow(v, 0, false);
    row->CreateExpandList(0);
    ASSERT_EQ(row->GetChildCount(), 1);
    EXPECT_EQ(row->GetChild(0)->IsEditable(), v == stats ? FALSE : TRUE) << v->GetName();
    EXPECT_TRUE(row->GetChild(0)->IsGenerated());
    EXPECT_EQ(row->GetChild(0)->GetOwnerId(), 7UL);
    delete row;
  }
}

// The copy request: a success, or LIST_CopyAccepted despite its severity
// bits, yields a row.
TEST_F(ExpandTest, CopyFollowsTheStatusOfTheCopyRequest) {
  // The accepted 13634 and the refused 266 end in the same three bits, so the exception has to
  // compare the whole status and not only its low bits.
  struct Case {
    long status;
    bool row;
  } cases[] = {{8, true}, {13634, true}, {8966, false}, {266, false}};
  CDBE_Thread context("thread");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    CDBE_Value *made = Value("x", VT_Integer, 3);
    std::string exprName;
    CDBE_Context *exprContext = nullptr;
    host_.Script(REQ_CopyExpression, [&](tagROUTER_BLOCK &b) {
      CDBE_Expression *e = reinterpret_cast<CDBE_Expression *>(b.first);
      exprName = static_cast<const char *>(e->GetName());
      exprContext = e->GetContext();
      // The script supplies a value in the failing cases too. A missing copy is then the result of
      // the status alone, and a value that arrives with a refused status must not become a row.
      reinterpret_cast<CDBEC_Single *>(b.second)->SetValue(made);
      b.status = c.status;
    });
    CListOrgWatchData *source = WatchRow(Value("count", VT_Integer, 3), 0, false, 41);
    // Editing is turned off on the source so that the copy's flag can be seen to follow it; the
    // owner id 41 is carried over in the same way.
    source->SetEditable(FALSE);
    CListOrgWatchData *copy = source->Copy(&context, &host_);
    EXPECT_EQ(exprName, "count");
    EXPECT_EQ(exprContext, &context);  // a plain value takes the context given
    EXPECT_EQ(copy != nullptr, c.row);
    if (copy) {
      EXPECT_EQ(copy->GetValue(), made);
      EXPECT_EQ(copy->GetOwnerId(), 41UL);
      EXPECT_EQ(copy->GetRowKind(), ROW_Watch);
      EXPECT_FALSE(copy->IsEditable());
      // The copy has no parent even if its source has one, so it belongs to the caller, who
      // deletes it here.
      EXPECT_FALSE(copy->IsGenerated());
      ASSERT_NE(copy->GetDTBInfo(), nullptr);
      // Each row needs display info of its own, since source and copy are deleted separately.
      EXPECT_NE(copy->GetDTBInfo(), source->GetDTBInfo());
      delete copy;
    }
    delete source;
  }
}

// The child row is built at the first opening and kept while the pointer is closed. Contract only
// takes its item out of the list, so the second opening finds the same child and sends no further
// copy request.
TEST_F(ExpandTest, PointerOpensIntoOneDereferenceChildOnce) {
  host_.SetAllowed(true);
  CDBE_Value *p = Value("p", VT_Pointer, 0x1000);
  CDBE_Value *target = Value("*p", VT_Integer, 9);
  host_.Script(REQ_CopyExpression, [target](tagROUTER_BLOCK &b) {
    reinterpret_cast<CDBEC_Single *>(b.second)->SetValue(target);
    b.status = ROUTER_Ok;
  });
  CListOrgWatchData *row = WatchRow(p, 0, true);
  ASSERT_EQ(host_.GetItemCount(), 1);
  EXPECT_EQ(row->Expand(0, true), LIST_Success);
  ASSERT_EQ(row->GetChildCount(), 1);
  CListItemData *child = row->GetChild(0);
  EXPECT_EQ(child->GetDTBInfo()->GetType(), VT_DerefPointer);
  EXPECT_FALSE(child->IsEditable());
  EXPECT_FALSE(child->IsExpandable());
  // The host's answer is named "*p", but the value of the child row goes by the pointer's own
  // name.
  EXPECT_EQ(static_cast<CListOrgWatchData *>(child)->GetValue()->GetName(), "p");
  EXPECT_EQ(host_.GetItemCount(), 2);
  EXPECT_EQ(row->Contract(0), LIST_Success);
  EXPECT_EQ(host_.GetItemCount(), 1);
  EXPECT_EQ(row->Expand(0, true), LIST_Success);
  EXPECT_EQ(row->GetChild(0), child);
  EXPECT_EQ(host_.Count(REQ_CopyExpression), 1);
  EXPECT_EQ(host_.GetItemCount(), 2);
}

// Deleting a row gives its value back to the host, except a top-level
// variable row's, which the host keeps.
TEST_F(ExpandTest, DeletingReleasesTheValueUnlessTheHostKeepsIt) {
  // The kind of row and its place decide together: a variable row keeps its hands off the value
  // only at the top level, while as a member it releases the value like a watch row.
  struct Case {
    const char *name;
    bool variable;
    bool child;
    int releases;
  } cases[] = {{"watch", false, false, 1},
               {"top-level variable", true, false, 0},
               {"variable member", true, true, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CDBE_Value *v = Value("v", VT_Integer);
    CListOrgVarData parent(1, 0);
    CListOrgWatchData *row = c.variable ? new CListOrgVarData(0, 0) : new CListOrgWatchData(0, 0);
    row->SetExpression(v, 1);
    row->Initialise(&host_, 0, FALSE, FALSE);
    // The row gets a parent without being added to its array, which is enough to make it a member.
    // The parent on the stack will not delete it a second time.
    if (c.child) row->SetParent(&parent);
    int before = host_.Count(REQ_ReleaseValue);
    delete row;
    EXPECT_EQ(host_.Count(REQ_ReleaseValue) - before, c.releases);
    if (c.releases) {
      EXPECT_EQ(host_.Last(REQ_ReleaseValue)->before.first, reinterpret_cast<LONG_PTR>(v));
    }
  }
}

// While the unit's thread runs, only what the thread's options allow.
TEST_F(ExpandTest, EditableWhileRunningFollowsTheThreadsOptions) {
  CDBE_Thread thread("t");
  CDBE_LocalOptions options(&thread);
  thread.SetLocalOptions(&options);
  // A name on this list may be written while the thread runs, whatever the entries 22 and 25 say.
  options.RT_WriteDI_WhileRunning.Add("$pc");
  // While the thread runs, a plain name follows entry 22, a name with # follows entry 25, and a
  // name with $ must be on the write list, so "$sp" stays locked with both entries set. A row
  // whose own flag is 0 is locked in every state, and a stopped thread ignores the entries.
  struct Case {
    const char *name;
    bool running;
    int flag;
    unsigned short entry22, entry25;
    BOOL editable;
  } cases[] = {
      {"x", false, 1, 0, 0, TRUE},   {"x", true, 1, 1, 0, TRUE},  {"x", true, 1, 0, 1, FALSE},
      {"#h", true, 1, 1, 0, FALSE},  {"#h", true, 1, 0, 1, TRUE}, {"$pc", true, 1, 0, 0, TRUE},
      {"$sp", true, 1, 1, 1, FALSE}, {"x", true, 0, 1, 1, FALSE}, {"x", false, 0, 1, 1, FALSE},
  };
  host_.SetThread(&thread);
  CUnit *unit = reinterpret_cast<CUnit *>(&thread);  // any address stands for the host's unit
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " running " << c.running << " flag " << c.flag);
    thread.SetRunning(c.running);
    options.RT_AllowedWhileRunning[22] = c.entry22;
    options.RT_AllowedWhileRunning[25] = c.entry25;
    CListOrgWatchData *row = WatchRow(Value(c.name, VT_Integer), 0, false);
    row->SetUnit(unit);
    row->SetEditable(c.flag);
    EXPECT_EQ(row->IsEditable(), c.editable);
    delete row;
  }
  // The options were declared after the thread and so are destroyed before it; the thread must not
  // be left holding their address.
  thread.SetLocalOptions(nullptr);
}

// ------------------------------------------------------------------ register rows
using RegisterRowTest = RowsFixture;

TEST_F(RegisterRowTest, NamesByLevelBankAndList) {
  CDBE_RegBank *core = Keep(new CDBE_RegBank("Core"));
  CDBE_RegBank *user = Keep(new CDBE_RegBank("User"));
  // One register without a bank is called "User" on purpose: the same name then shows when the
  // replacement by "User/System" applies and when it does not.
  CDBE_Reg *r0 = Keep(new CDBE_Reg("r0")), *pc = Keep(new CDBE_Reg("pc")), *loose = Keep(new CDBE_Reg("User"));
  r0->SetBank(core);
  pc->SetBank(core);
  // The bank prefix appears at level 0 of a plain list and at level 1 of a global one, and at no
  // other level tested. A register without a bank keeps the separator after an empty bank name,
  // and in that prefixed form "User" is not replaced.
  struct Case {
    const char *name;
    int global;
    CDBE_RegBank *bank;  // a bank row when set
    CDBE_Reg *reg;
    int level;
    const char *text;
  } cases[] = {
      {"register at the top of a plain list", 0, nullptr, r0, 0, "Core : r0"},
      {"bankless register at the top", 0, nullptr, loose, 0, " : User"},
      {"bank named User", 0, user, nullptr, 0, "User/System"},
      {"bankless register below the top", 0, nullptr, loose, 1, "User/System"},
      {"register at level 1 of a global list", 1, nullptr, pc, 1, "Core : pc"},
      {"register at level 0 of a global list", 1, nullptr, pc, 0, "pc"},
      {"register at level 2 of a global list", 1, nullptr, r0, 2, "r0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    host_.Initialise(2, 0, c.global);
    CListOrgRegData row(0, 0);
    if (c.bank)
      row.SetRegisterData(c.bank, 1);
    else
      row.SetRegisterData(c.reg, 1);
    row.Initialise(&host_, 0, FALSE, FALSE);
    // The level is set directly, so the row can be tried at levels 1 and 2 without building
    // parents for it.
    row.SetLevel(c.level);
    EXPECT_EQ(std::string(static_cast<const char *>(row.GetString())), c.text);
  }
}

// A format designed for 96 bits over an integer raw register shows the raw
// bytes after the first four, when there are any.
class DesignSize96 : public CDisplayFormat {
 public:
  CSize getDesignSize() const override { return CSize(96, 0); }
  CDisplayFormat *clone() const override { return new DesignSize96; }
};

TEST_F(RegisterRowTest, RawDisplayOnlyWithBytesBeyondTheFirstFour) {
  // Three conditions must hold together: sub-type 1, the 96-bit format, and more than four raw
  // bytes. For 128 bits that gives 12 bytes, and dropping either of the first two brings back the
  // 64-bit data.
  struct Case {
    unsigned bits;
    unsigned long subType;
    bool design96;
    int shown;  // raw bytes shown; 0: the 64-bit data
  } cases[] = {
      {24, 1, true, 0},    // (24 + 7) / 8 - 4 = -1
      {32, 1, true, 0},    // 4 - 4 = 0
      {40, 1, true, 1},    // 5 - 4
      {128, 1, true, 12},  // 16 - 4
      {128, 0, true, 0},  {128, 1, false, 0},
  };
  unsigned char bytes[16];
  // Every byte is different, so a display starting at the wrong offset cannot match: the 12 bytes
  // shown for 128 bits must run from 0xA4 to 0xAF.
  for (int i = 0; i < 16; i++) bytes[i] = static_cast<unsigned char>(0xA0 + i);
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bits << " bits, sub-type " << c.subType << ", 96: " << c.design96);
    CDBE_Reg *reg = Keep(new CDBE_Reg("q0", 64));
    reg->SetOptions(CDBE_Reg::kReadable, CDBE_Reg::kReadable);
    // The data shares no pattern with the raw bytes, so the checks below can tell which of the two
    // the row displayed.
    reg->SetData(0x1122334455667788ULL);
    reg->SetRawData(RAW_REGISTER_Integer, bytes, c.bits, 1);
    CListOrgRegData row(0, 0);
    row.SetRegisterData(reg, 1);
    row.Initialise(&host_, 0, FALSE, TRUE);
    ASSERT_NE(row.GetDTBInfo(), nullptr);
    row.GetDTBInfo()->SetSubType(c.subType);
    if (c.design96) row.GetDTBInfo()->SetDisplayFormat(new DesignSize96);
    // The length never goes below 0: 24 bits would give -1, and the row then falls back to the
    // data just as it does for 32 bits.
    EXPECT_EQ(row.RawDisplayLength(), c.shown);
    CDisplayData record = CDisplayData::Make();
    row.DrawData(&record);
    EXPECT_EQ(record.object, reg);
    if (c.shown) {
      ASSERT_EQ(row.GetDTBInfo()->GetRawSize(), unsigned(c.shown));
      EXPECT_EQ(std::memcmp(row.GetDTBInfo()->GetRawDataPtr(), bytes + 4, c.shown), 0);
    } else {
      ASSERT_NE(row.GetDTBInfo()->GetDataPtr(), nullptr);
      EXPECT_EQ(*static_cast<unsigned long long *>(row.GetDTBInfo()->GetDataPtr()), 0x1122334455667788ULL);
    }
  }
}

TEST_F(RegisterRowTest, ReadsOnlyWhileNeedsReadIsSet) {
  CDBE_Reg *reg = Keep(new CDBE_Reg("r1"));
  reg->SetOptions(CDBE_Reg::kReadable, CDBE_Reg::kReadable);
  // Three values serve three expected reads. The GetData call between the first two must not take
  // one, or the later states would come from the wrong pair.
  std::deque<unsigned long long> reads = {10, 11, 11};
  host_.Script(REQ_ReadValue, [&reads](tagROUTER_BLOCK &b) {
    reinterpret_cast<CDBE_Reg *>(b.first)->SetData(reads.front());
    reads.pop_front();
    b.status = ROUTER_Ok;
  });
  CListOrgRegData row(0, 0);
  row.SetRegisterData(reg, 1);
  // The last argument makes Initialise do the first read, which takes the 10 and clears
  // needs-read.
  row.Initialise(&host_, 0, FALSE, TRUE);
  EXPECT_EQ(host_.Count(REQ_ReadValue), 1);
  EXPECT_EQ(row.GetDTBInfo()->GetModifiedState(), MOD_Unchanged);
  row.GetData();
  EXPECT_EQ(host_.Count(REQ_ReadValue), 1);  // needs-read was cleared
  row.SetNeedsRead(true);
  row.GetData();
  EXPECT_EQ(row.GetDTBInfo()->GetModifiedState(), MOD_Changed);  // 10 -> 11
  row.SetNeedsRead(true);
  row.GetData();
  EXPECT_EQ(row.GetDTBInfo()->GetModifiedState(), MOD_Unchanged);  // 11 -> 11
}

// Editing a register to the value it already has writes nothing when the
// register can be read back.
TEST_F(RegisterRowTest, EditWritesOnlyAChange) {
  // The data held for a write-only register cannot be checked against the register, so typing the
  // same 7 is still written. For a readable one the equal value is recognised and no request is
  // sent.
  struct Case {
    const char *name;
    bool readable;
    unsigned long long typed;
    BOOL written;
    tagMODIFIED state;  // a register never read shows its first change as unchanged
  } cases[] = {
      {"same value, readable", true, 7, FALSE, MOD_Unchanged},
      {"same value, write-only", false, 7, TRUE, MOD_Unchanged},
      {"new value", true, 8, TRUE, MOD_Changed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CDBE_Reg *reg = Keep(new CDBE_Reg("r2"));
    // The first argument of SetOptions selects the options to set and the second gives their
    // values, so naming kReadable only in the first turns reading off.
    reg->SetOptions(CDBE_Reg::kReadable | CDBE_Reg::kWriteable,
                    c.readable ? CDBE_Reg::kReadable | CDBE_Reg::kWriteable : CDBE_Reg::kWriteable);
    reg->SetData(7);
    CListOrgRegData row(0, 0);
    row.SetRegisterData(reg, 1);
    row.Initialise(&host_, 0, FALSE, TRUE);
    host_.Script(REQ_EditValue, [&c](tagROUTER_BLOCK &b) {
      *static_cast<unsigned long long *>(reinterpret_cast<CDTBBaseData *>(b.first)->GetDataPtr()) = c.typed;
      reinterpret_cast<CDisplayData *>(b.second)->status = LIST_EditEntered1;
    });
    // The log runs on through the cases, so only the writes after this point belong to this edit.
    int writes = host_.Count(REQ_WriteValue);
    CDisplayData record = CDisplayData::Make();
    EXPECT_EQ(row.EditData(&record), c.written);
    EXPECT_EQ(host_.Count(REQ_WriteValue) - writes, c.written ? 1 : 0);
    EXPECT_EQ(reg->GetData(), c.typed);
    EXPECT_EQ(row.GetDTBInfo()->GetModifiedState(), c.state);
    EXPECT_EQ(record.object, reg);
    EXPECT_EQ(record.rowKind, ROW_Register);
  }
}

TEST_F(RegisterRowTest, BankOpensIntoItsRegistersInOrder) {
  host_.SetAllowed(true);
  CDBE_RegBank *bank = Keep(new CDBE_RegBank("Core"));
  const char *names[] = {"r0", "r1", "pc"};
  for (const char *name : names) {
    CDBE_Reg *reg = new CDBE_Reg(name);
    // The registers are readable so that opening the bank can read them; otherwise the unchanged
    // read count after reopening would prove little.
    reg->SetOptions(CDBE_Reg::kReadable, CDBE_Reg::kReadable);
    bank->AddReg(reg);
  }
  CListOrgRegData *row = new CListOrgRegData(0, 0);
  row->SetRegisterData(bank, 9);
  row->Initialise(&host_, 0, TRUE, TRUE);
  EXPECT_FALSE(row->IsEditable());
  EXPECT_EQ(row->Expand(0, true), LIST_Success);
  // The bank's own item comes first and its three registers follow in the order they were added,
  // which is why the loop looks at i + 1.
  ASSERT_EQ(host_.GetItemCount(), 4);
  for (int i = 0; i < 3; i++) {
    CListOrgRegData *child = static_cast<CListOrgRegData *>(host_.GetRow(i + 1));
    EXPECT_EQ(child->GetReg()->GetName(), names[i]);
    // The bank row passes its owner id on to the rows it creates.
    EXPECT_EQ(child->GetOwnerId(), 9UL);
    EXPECT_EQ(child->GetLevel(), 1);
    EXPECT_TRUE(child->IsGenerated());
  }
  // The count is taken after the first opening. Closing and reopening shows the existing rows
  // again and must not read the registers once more.
  int reads = host_.Count(REQ_ReadValue);
  EXPECT_EQ(row->Contract(0), LIST_Success);
  EXPECT_EQ(row->Expand(0, true), LIST_Success);
  EXPECT_EQ(host_.GetItemCount(), 4);
  EXPECT_EQ(host_.Count(REQ_ReadValue), reads);   // needs-read was not set again
  EXPECT_EQ(row->Expand(0, true), LIST_NotDone);  // already open
}

// ------------------------------------------------------------------ group rows
using GroupRowTest = RowsFixture;

TEST_F(GroupRowTest, InitialisingWithoutInsertionReportsNothing) {
  // The recorded message boxes are shared by all tests, so entries left by an earlier one have to
  // go before the check that none appeared.
  testkit::TestApp::boxes().clear();
  CListUnitData *group = new CListUnitData(1, 0);
  group->SetUnitData("core0", 5);
  // With insertion off the row gets its host but no item, and that counts as success, not as a
  // failed insertion to be reported.
  EXPECT_EQ(group->Initialise(&host_, 0, FALSE, TRUE), LIST_Success);
  EXPECT_EQ(host_.GetItemCount(), 0);
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
  EXPECT_FALSE(group->IsEditable());
  EXPECT_EQ(group->GetOwnerId(), 5UL);
  CString id;
  EXPECT_EQ(group->ReturnIDExpression(id), LIST_Success);
  EXPECT_EQ(id, "core0");
  // The same row may be initialised again, this time with insertion, and then takes its single
  // place in the list.
  EXPECT_EQ(group->Initialise(&host_, 0, TRUE, TRUE), LIST_Success);
  EXPECT_EQ(host_.GetItemCount(), 1);
  EXPECT_EQ(host_.GetRow(0), group);
}

TEST_F(GroupRowTest, OpensOnceIntoItsChildren) {
  CListUnitData *group = new CListUnitData(1, 0);
  group->SetUnitData("core0", 5);
  group->Initialise(&host_, 0, TRUE, FALSE);
  EXPECT_EQ(group->Expand(0, true), LIST_Success);  // no rows yet: open and empty
  EXPECT_TRUE(group->IsExpanded());
  EXPECT_EQ(group->Contract(0), LIST_Success);
  // The rows are created outside the list; opening the group is what inserts them, behind the
  // group's item and in the order they were added.
  CListOrgWatchData *a = WatchRow(Value("a", VT_Integer), 0, false);
  CListOrgWatchData *b = WatchRow(Value("b", VT_Integer), 0, false);
  for (CListOrgWatchData *row : {a, b}) {
    row->SetParent(group);
    group->AddChild(row);
  }
  EXPECT_EQ(group->Expand(0, true), LIST_Success);
  // The row is open already, so the second call is refused and must not insert the children twice:
  // the group and its two rows stay three items.
  EXPECT_EQ(group->Expand(0, true), LIST_NotDone);
  ASSERT_EQ(host_.GetItemCount(), 3);
  EXPECT_EQ(host_.GetRow(1), a);
  EXPECT_EQ(host_.GetRow(2), b);
}

}  // namespace tev3list_rows_test
