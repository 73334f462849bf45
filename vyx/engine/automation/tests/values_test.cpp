// The value, processor-property and context objects as a client reaches
// them from a unit: reading, writing, formatting and dereferencing values,
// their contexts, the property texts, and values whose engine objects are
// gone.
#include <memory>

#include "expression.h"
#include "helpers.h"
#include "list_requests.h"
#include "proc_property.h"
#include "symbols_fixture.h"

namespace automation_symbols_test {
namespace value_cases {

// Drives the automation objects by dispatch id, as a client would, against a scripted fake engine.
// A test makes engine values that it owns itself, has the fake answer an item creation with one of
// them, and gets an expression object over it from the unit. Member calls on that expression are
// then judged by three things: the answer, the code in Reported(), and the engine calls recorded
// for the value. Because calls go by number, the ids in these enums must agree with the dispatch
// maps of the objects.
enum { kUnitContext = 7, kUnitCreateExpression = 15, kUnitGetProcProperties = 20 };
enum {
  kHandle = 1,
  kParent = 2,
  kFormat = 5,
  kGetContext = 6,
  kGetName = 7,
  kGetSize = 9,
  kGetValue = 10,
  kSetValue = 11,
  kSetContext = 12,
  kDereference = 13,
  kGetType = 14,
  kGetString = 15,
};
enum { kFormatValue = 1, kPropertyGetValue = 2, kPropertyGetFlag = 3 };

class ValuesTest : public SymbolsFixture {
 protected:
  // Hands the object to owned_ and returns the same pointer with its own type, so a test can go on
  // using it but must not delete it.
  template <class T>
  T *Own(T *object) {
    owned_.emplace_back(object);
    return object;
  }
  // A valid 4-byte integer value evaluated in the unit's thread (the test
  // owns it; the engine would free it when it is given back).
  template <class T = CDBE_Value>
  T *NewValue(const char *name) {
    T *value = Own(new T());
    value->SetName(name);
    value->SetType(VT_Integer);
    value->SetValid(true);
    value->SetSize(4);
    // The fixture's thread is the starting context; the context tests rely on it, both as the
    // value left after a refusal and as the way back to the unit.
    value->SetContext(&thread_);
    return value;
  }
  // The unit's expression over the value the engine answers (the test's
  // reference).
  LPDISPATCH ExpressionOver(CDBE_Value *value) {
    testkit::EngineScript script;
    // CreateItem takes the item and then a single holder for the answer, so the value is put into
    // parameter 2.
    script.fill = testkit::FakeEngineControl::PutSingle(2, value);
    // Scripted again at each call, so one test can build several expressions over different
    // values; the text "x" has no influence on which value comes back.
    testkit::FakeEngineControl::Script(kCreateItem, script);
    return CallObject(Unit(), kUnitCreateExpression, {TextVariant("x")});
  }

  // Destroyed after the test body, when its Held locals have already let go of their expressions,
  // and before the base fixture with the thread_ that the values point to.
  std::vector<std::unique_ptr<CQuillet>> owned_;
};

// Follows one value through its whole life: read, write, refused read, release.
TEST_F(ValuesTest, AValueReadWrittenAndGivenBackOnce) {
  CDBE_Value *value = NewValue("counter");
  Held expression(ExpressionOver(value));
  ASSERT_TRUE(expression);
  EXPECT_EQ(static_cast<long>(value->Handle()), CallNumber(expression.get(), kHandle));

  testkit::EngineScript read;
  read.fill = [](CQuillet *first, CQuillet *) {
    // The fake writes into the container it was asked to read. The data word is unsigned, so -5 is
    // stored as 0xFFFFFFFFFFFFFFFB, and the text "-5" expected below shows that it is formatted as
    // a signed integer. The cast leaves containers of other types alone.
    if (CDBE_Value *v = dynamic_cast<CDBE_Value *>(first)) v->SetData(static_cast<unsigned long long>(-5LL));
  };
  testkit::FakeEngineControl::Script(kGetData, read);
  EXPECT_EQ("-5", CallText(expression.get(), kGetValue));

  Answer ignored;
  Call(expression.get(), kSetValue, {TextVariant("1234")}, ignored);
  // The text "1234" must arrive in the value as the number 1234, and with one write request to the
  // engine.
  EXPECT_EQ(1234ull, value->GetData());
  EXPECT_EQ(1, EngineCallsOn(kSetData, value));

  AllowActions(false);
  // Earlier codes are cleared so that 334 can come only from the refused read.
  ClearReported();
  EXPECT_EQ("", CallText(expression.get(), kGetValue));
  EXPECT_EQ(334u, Reported());
  AllowActions(true);

  expression.reset();
  // Dropping the client's reference gives the value back with exactly one delete request. The fake
  // only records it; the memory stays with owned_.
  EXPECT_EQ(1, EngineCallsOn(kDeleteItem, value));
}

TEST_F(ValuesTest, AValueTheEngineFreedCountsAsNone) {
  // Made with plain new, not through NewValue, because the test deletes it itself; owned_ would
  // delete it a second time.
  CDBE_Value *value = new CDBE_Value("gone");
  value->SetContext(&thread_);
  // Read while the value is alive, since the pointer cannot be used for the comparison at the end.
  unsigned long handle = value->Handle();
  Held expression(ExpressionOver(value));
  ASSERT_TRUE(expression);
  delete value;  // freed by the engine while the client holds the expression
  // A member that reports fails the call with the code's exception.
  struct Case {
    DISPID id;
    unsigned long reported;
  };
  // Size, type and value report 846 when the value is gone, while the handle quietly answers 0 and
  // the call succeeds.
  const Case cases[] = {{kGetSize, 846}, {kGetType, 846}, {kGetValue, 846}, {kHandle, 0}};
  for (const Case &c : cases) {
    ClearReported();
    Answer answer;
    Call(expression.get(), c.id, {}, answer);
    EXPECT_EQ(c.reported ? DISP_E_EXCEPTION : S_OK, answer.hr) << c.id;
    EXPECT_EQ(c.reported, Reported()) << c.id;
  }
  EXPECT_EQ(0, CallNumber(expression.get(), kHandle));
  // GetType's own answer after the report is 1.
  CExpression *object = static_cast<CExpression *>(CCmdTarget::FromIDispatch(expression.get()));
  // Called on the C++ object directly, because a call through the dispatch interface ends in the
  // exception and hides the method's own return value.
  EXPECT_EQ(1, object->GetType());
  EXPECT_EQ(0, object->GetSize());
  expression.reset();
  int deletions = 0;
  // Recorded calls are matched by the saved handle, as the value itself no longer exists.
  for (const testkit::EngineCall &call : EngineCalls(kDeleteItem))
    if (call.first == handle) deletions++;
  EXPECT_EQ(0, deletions) << "a dead value is not given back";
}

// Covers the three outcomes of a dereference: a collection of members, nothing at all, and a
// refusal with a report.
TEST_F(ValuesTest, DereferenceMembersNothingAndRefusal) {
  CDBE_Value *structure = NewValue("s");
  structure->SetType(VT_Struct);
  structure->SetDereferenciable(true);
  CDBE_Value *members[3] = {NewValue("a"), NewValue("b"), NewValue("c")};
  Held expression(ExpressionOver(structure));
  testkit::EngineScript expand;
  // ExpandList also answers through parameter 2, here with a list whose order the collection must
  // keep.
  expand.fill = testkit::FakeEngineControl::PutList(2, {members[0], members[1], members[2]});
  testkit::FakeEngineControl::Script(kExpandList, expand);
  Held collection(CallObject(expression.get(), kDereference));
  ASSERT_TRUE(collection);
  ASSERT_EQ(3, CountOf(collection.get()));
  for (long i = 0; i < 3; i++) {
    Held member(ItemOf(collection.get(), i));
    // Index 0 must be "a", 1 "b" and 2 "c", which proves both the zero-based index and the engine
    // order.
    EXPECT_EQ(std::string(1, char('a' + i)), CallText(member.get(), kGetName));
  }
  // Each member is given back with the collection.
  collection.reset();
  for (CDBE_Value *member : members) EXPECT_EQ(1, EngineCallsOn(kDeleteItem, member));

  // A pointer with nothing to expand: no object, no error.
  CDBE_Value *pointer = NewValue("p");
  pointer->SetType(VT_Pointer);
  pointer->SetDereferenciable(true);
  Held p(ExpressionOver(pointer));
  // Needed because the check is for no report at all; a code left by an earlier call would fail
  // it.
  ClearReported();
  EXPECT_FALSE(CallObject(p.get(), kDereference));
  EXPECT_EQ(0u, Reported());

  // Not dereferenceable.
  CDBE_Value *plain = NewValue("i");
  // NewValue does not mark a value as dereferenceable, so this one is refused with 1358 instead of
  // coming back empty without a report.
  Held i(ExpressionOver(plain));
  EXPECT_FALSE(CallObject(i.get(), kDereference));
  EXPECT_EQ(1358u, Reported());
}

TEST_F(ValuesTest, AMembersParentIsTheDereferencedExpression) {
  CDBE_Value *structure = NewValue("s");
  structure->SetDereferenciable(true);
  CDBE_Value *member = NewValue("a");
  // The member knows its parent only as an engine value; the automation object has to be found
  // from that.
  member->SetParent(structure);
  Held expression(ExpressionOver(structure));
  testkit::EngineScript expand;
  expand.fill = testkit::FakeEngineControl::PutList(2, {member});
  testkit::FakeEngineControl::Script(kExpandList, expand);
  Held collection(CallObject(expression.get(), kDereference));
  Held first(ItemOf(collection.get(), 0));
  Held parent(CallObject(first.get(), kParent));
  // Compares interface pointers, so a second expression made over the same structure would fail
  // even with equal contents.
  EXPECT_EQ(expression.get(), parent.get());
}

TEST_F(ValuesTest, GetStringReadsOnlyAnExpressionFirst) {
  CDBE_Value *internal = NewValue("$version");
  internal->SetString("kept");
  // The template argument gives the engine object the derived type, which is the one difference
  // that decides whether GetString reads first.
  CDBE_Expression *expression_value = NewValue<CDBE_Expression>("text");
  expression_value->SetString("old");
  Held plain(ExpressionOver(internal));
  Held expression(ExpressionOver(expression_value));
  testkit::EngineScript read;
  read.fill = [](CQuillet *first, CQuillet *) {
    // Works for both types, so the plain value would also turn to "fresh" if it were read; "kept"
    // below therefore proves that no read took place.
    if (CDBE_Value *v = dynamic_cast<CDBE_Value *>(first)) v->SetString("fresh");
  };
  testkit::FakeEngineControl::Script(kGetData, read);

  EXPECT_EQ("kept", CallText(plain.get(), kGetString));
  EXPECT_EQ(0, EngineCallsOn(kGetData, internal));
  EXPECT_EQ("fresh", CallText(expression.get(), kGetString));
  EXPECT_EQ(1, EngineCallsOn(kGetData, expression_value));
}

TEST_F(ValuesTest, SetContextTakesContextsThreadsAndStackEntriesOnly) {
  CDBE_Value *value = NewValue("v");
  Held expression(ExpressionOver(value));
  CDBE_CallStackEntry entry("frame");
  entry.SetProcessor(&processor_);
  struct Case {
    const char *what;
    long handle;
    unsigned long reported;
    CDBE_Context *context_after;
  };
  // The order matters, since all rows act on the same value. The two refused handles come first
  // and must leave thread_ in place, then the stack entry replaces it, and the thread comes last
  // to put the context back for the check after the loop.
  const Case cases[] = {
      {"a processor", static_cast<long>(processor_.Handle()), 590, &thread_},
      {"no handle", 0, 590, &thread_},
      {"a stack entry", static_cast<long>(entry.Handle()), 0, &entry},
      {"a thread", static_cast<long>(thread_.Handle()), 0, &thread_},
  };
  for (const Case &c : cases) {
    ClearReported();
    Answer ignored;
    Call(expression.get(), kSetContext, {I4Variant(c.handle)}, ignored);
    EXPECT_EQ(c.reported, Reported()) << c.what;
    EXPECT_EQ(c.context_after, value->GetContext()) << c.what;
  }
  // The thread's attached object is the unit.
  Held context(CallObject(expression.get(), kGetContext));
  EXPECT_EQ(Unit(), context.get());
}

TEST_F(ValuesTest, AFreedContextIsNone) {
  CDBE_Value *value = NewValue("v");
  Held expression(ExpressionOver(value));
  // Made with new so that it can be freed while the value and the client's context object still
  // refer to it.
  CDBE_CallStackEntry *entry = new CDBE_CallStackEntry("frame");
  Answer ignored;
  Call(expression.get(), kSetContext, {I4Variant(static_cast<long>(entry->Handle()))}, ignored);
  Held context(CallObject(expression.get(), kGetContext));
  ASSERT_TRUE(context);
  EXPECT_EQ(static_cast<long>(entry->Handle()), CallNumber(context.get(), kHandle));
  delete entry;
  // The context object already handed out stays callable and answers 0, while a new request for
  // the context gives no object.
  EXPECT_EQ(0, CallNumber(context.get(), kHandle));
  EXPECT_FALSE(CallObject(expression.get(), kGetContext));
}

// What the display-format control was given for a value: its data (as many
// bytes as its size, hexadecimal, highest first), its size, the value's
// type, the kind and the annotation; written as the formatted text.
void RecordFormatRequest(LONG_PTR first, LONG_PTR second) {
  // The two request words carry pointers: the first the record with the output string, the second
  // the data to format.
  CDisplayData *record = reinterpret_cast<CDisplayData *>(first);
  CDTBBaseData *data = reinterpret_cast<CDTBBaseData *>(second);
  if (!record || !record->output || !data) return;
  // Eight bytes are read whatever the size says, which is why the two-byte case below expects the
  // whole 1122334455667788 beside a size of 2.
  unsigned long long bits = *static_cast<unsigned long long *>(data->GetDataPtr());
  CString text;
  // The hexadecimal has no leading zeros, so the address 0x8000 appears as "8000". The format name
  // is cast to a plain pointer because it goes through a variable argument list.
  text.Format("%I64x/%d/%lu/%lu/%s/%s", bits, static_cast<int>(data->GetSize()),
              static_cast<unsigned long>(data->GetType()), data->GetSubType(), record->annotation,
              static_cast<const char *>(
                  static_cast<CDisplayFormatExternal *>(data->GetDisplayFormat())->getFormat()));
  *record->output = text;
}

TEST_F(ValuesTest, FormatHandsTheControlTheAddressOrTheFirstEightBytes) {
  testkit::FakeDisplayFormatControl::Script(EDM_FormatValue, RecordFormatRequest);
  struct Case {
    const char *what;
    tagVAR_TYPE type;
    int size;
    bool address_valid;
    const char *target;
    const char *expected;
  };
  // Arrays and structures with a valid address pass that address with size 4, not their contents.
  // Otherwise the data itself is passed and its size is cut to 8, so 40 and 16 become 8 while 2
  // and 4 stay. A member reference adds its target as annotation, unless the target is empty.
  const Case cases[] = {
      {"array with an address", VT_Array, 40, true, nullptr, "8000/4/128/6//hex"},
      {"structure with an address", VT_Struct, 12, true, nullptr, "8000/4/32/6//hex"},
      {"array without one", VT_Array, 40, false, nullptr, "1122334455667788/8/128/6//hex"},
      {"sixteen bytes", VT_Integer, 16, false, nullptr, "1122334455667788/8/1/6//hex"},
      {"two bytes", VT_Integer, 2, false, nullptr, "1122334455667788/2/1/6//hex"},
      {"a member reference", VT_ReferenceToMembers, 4, false, "obj", "1122334455667788/4/8192/6/    { &obj }/hex"},
      {"a member reference without target", VT_ReferenceToMembers, 4, false, "", "1122334455667788/4/8192/6//hex"},
  };
  for (const Case &c : cases) {
    CDBE_Value *value = NewValue("v");
    value->SetType(c.type);
    value->SetSize(c.size);
    value->SetData(0x1122334455667788ull);
    // The same address is set in each case; only the valid flag changes, so the flag alone tells
    // the two array rows apart.
    value->SetAddress(c.address_valid, 0x8000);
    if (c.target) value->SetTarget(c.target);
    Held expression(ExpressionOver(value));
    EXPECT_EQ(c.expected, CallText(expression.get(), kFormat, {TextVariant("hex"), TextVariant("")})) << c.what;
  }
}

TEST_F(ValuesTest, ProcessorPropertyTexts) {
  struct Case {
    short form;
    bool flag;
    unsigned long value;
    const char *expected;
  };
  const Case cases[] = {
      {0, false, 0xC0, "ruspdIF"},
      {0, true, 0x3F, "RUSPDif"},
      {0, false, 0x5F, "RUSPDIf"},
      {1, false, 0, "Debug Comms Channel is  not available."},
      {1, true, 0, "Debug Comms Channel is available and is being used by DCC semihosting."},
      {1, true, 1, "Debug Comms Channel is available and is being monitored by the debugger comms channel viewer."},
      {1, true, 2, "Debug Comms Channel is available."},
      {1, true, 3, "Debug Comms Channel is available"},
      {2, true, 1, "semihosting is available   1 (std)."},
      {2, true, 2, "semihosting is available   2 (dcc)."},
      {2, true, 7, "semihosting is available"},
      {2, false, 1, "semihosting is not available."},
      {3, true, 0x1234, "0x00001234"},
      {4, true, 0xABCDEF12, "0xABCDEF12"},
      {5, true, 0x123456, "0x123456"},
      {5, false, 0x123456, "N/A."},
      {6, true, 0xAB, "0xAB"},
      {7, true, 1, ""},
      {-1, true, 1, ""},
  };
  for (const Case &c : cases) {
    CProcProperty *property = new CProcProperty;
    property->SetFlag(c.flag);
    property->SetValue(c.value);
    // GetIDispatch(FALSE) adds no reference, so Held takes over the one the object was created
    // with and frees the property at the end of each round.
    Held held(property->GetIDispatch(FALSE));
    EXPECT_EQ(c.expected, CallText(held.get(), kFormatValue, {I2Variant(c.form)})) << c.form << " " << c.value;
  }
}

TEST_F(ValuesTest, AUnitHandsOutItsPropertiesAndItsContext) {
  thread_.SetCapabilities(0x100 | 0x1000);
  thread_.SetSemiHostingVector(0x28);
  thread_.SetExceptionCatchVector(0x5F, 0xFFFFFFFFul);
  Held properties(CallObject(Unit(), kUnitGetProcProperties));
  ASSERT_TRUE(properties);
  // The checks below pick properties by position, so the order of the collection counts as well as
  // its length.
  ASSERT_EQ(7, CountOf(properties.get()));
  Held vector_catch(ItemOf(properties.get(), 0));
  EXPECT_EQ(0x5F, CallNumber(vector_catch.get(), kPropertyGetValue));
  EXPECT_EQ("RUSPDIf", CallText(vector_catch.get(), kFormatValue, {I2Variant(0)}));
  Held semihosting_vector(ItemOf(properties.get(), 3));
  // Only compared with zero, since an automation true may be -1 and not 1.
  EXPECT_NE(0, CallNumber(semihosting_vector.get(), kPropertyGetFlag));
  EXPECT_EQ("0x00000028", CallText(semihosting_vector.get(), kFormatValue, {I2Variant(3)}));

  Held context(CallObject(Unit(), kUnitContext));
  ASSERT_TRUE(context);
  // The unit's context stands for its engine thread, so the handles must be equal.
  EXPECT_EQ(static_cast<long>(thread_.Handle()), CallNumber(context.get(), kHandle));
}

}  // namespace value_cases
}  // namespace automation_symbols_test
