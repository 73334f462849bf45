// The symbol, stack-entry and context-variable objects as a client reaches
// them from an image and a unit: their texts, positions, collections and
// the variables of a scope, and wrappers whose engine objects are gone.
#include <algorithm>
#include <memory>

#include "image.h"
#include "position.h"
#include "symbols_fixture.h"

namespace automation_symbols_test {
namespace symbol_cases {

// Member ids.
enum { kImageLowLevel = 6, kImageFunctions = 8, kImageVariables = 9, kImageClasses = 10 };
enum { kUnitContextVariable = 6, kUnitContext = 7, kUnitStackEntries = 9, kUnitCurrentStackEntry = 23 };
enum { kHandle = 1, kName = 2, kFunctionType = 3, kFunctionParams = 4, kFunctionAccess = 5 };
enum { kVariableType = 3, kVariableAccess = 4, kClassFunctions = 3, kLowLevelFormatAddress = 3 };
enum { kFunctionNameIsAddress = 6 };
enum { kEntryType = 3, kEntryParams = 4, kEntryThread = 5, kEntryNameIsAddress = 6 };
// In a dispatch id the high word tells how many classes up the chain a member is declared and the
// low word is its number there. 0x10002 is thus member 2 of the class directly above the entry's.
enum { kEntryContextGetProcessor = 0x10002 };
// This is one and the same member 6 of the position, reached one class up from a symbol but two up
// from a stack entry. A class put in between would change these ids for clients.
enum { kPositionStatusThroughSymbol = 0x10006, kPositionStatusThroughEntry = 0x20006 };
enum { kScopeThread = 2, kScopeLocalVars = 3 };
enum { kExpressionParent = 2, kExpressionGetName = 7, kExpressionGetSize = 9 };

class SymbolsTest : public SymbolsFixture {
 protected:
  // The base set-up comes first because it makes the site manager and the unit; only then can the
  // image be tied to the processor and get its automation object.
  void SetUp() override {
    SymbolsFixture::SetUp();
    image_.SetProcessor(&processor_);
    image_object_ = MakeImageObject(&image_);
    ASSERT_NE(nullptr, image_object_);
  }
  // Keeps an engine object until the test object is destroyed and hands back the plain pointer,
  // for the image, scope or stack to list. An object that a test deletes itself must not go
  // through here, or it would be freed twice.
  template <class T>
  T *Own(T *object) {
    owned_.emplace_back(object);
    return object;
  }
  // No reference is taken, so the result must not be put into a Held, which would release it.
  LPDISPATCH Image() { return image_object_->GetIDispatch(FALSE); }
  // The first item of an image collection (the caller's reference).
  LPDISPATCH FirstOf(DISPID collection_id) {
    // The collection is released on return, while the item keeps the reference it was answered
    // with. Null means that there was no collection or no item.
    Held collection(CallObject(Image(), collection_id));
    return collection ? ItemOf(collection.get(), 0) : nullptr;
  }

  CDBE_Image image_{"prog.axf"};
  CImage *image_object_ = nullptr;
  std::vector<std::unique_ptr<CQuillet>> owned_;
};

TEST_F(SymbolsTest, TypeTextsEndAtTheDeclaredNamesMarker) {
  struct Case {
    const char *what;
    bool variable;
    const char *type;
    const char *expected;
  };
  // The text is cut where "$SYMBOL" begins, so "int $SYMBOL(int)" gives "int " with its blank, and
  // the "[4]" behind the marker is lost. Without a marker the two kinds differ: a function gives
  // its whole text and a variable gives none.
  const Case cases[] = {
      {"function, marker after the return type", false, "int $SYMBOL(int)", "int "},
      {"function without marker", false, "int (int)", "int (int)"},
      {"variable with marker", true, "char $SYMBOL[4]", "char "},
      {"variable without marker", true, "int", ""},
  };
  // Named s0, s1... in the order of the cases, so the sorted collections
  // keep that order.
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
    std::string name = "s" + std::to_string(i);
    if (cases[i].variable) {
      CDBE_Variable *variable = Own(new CDBE_Variable(name.c_str()));
      variable->SetTypeString(cases[i].type);
      image_.AddVariable(variable);
    } else {
      CDBE_Function *function = Own(new CDBE_Function(name.c_str()));
      function->SetTypeString(cases[i].type);
      image_.AddFunction(function);
    }
  }
  Held functions(CallObject(Image(), kImageFunctions));
  Held variables(CallObject(Image(), kImageVariables));
  ASSERT_TRUE(functions);
  ASSERT_TRUE(variables);
  // Each collection counts from 0 on its own: s0 and s1 are the functions 0 and 1, and s2 and s3
  // are the variables 0 and 1.
  long next_function = 0, next_variable = 0;
  for (const Case &c : cases) {
    Held symbol(
        ItemOf(c.variable ? variables.get() : functions.get(), c.variable ? next_variable++ : next_function++));
    ASSERT_TRUE(symbol) << c.what;
    // The two ids come from different enums, so int{} gives both sides of the choice one type.
    EXPECT_EQ(c.expected, CallText(symbol.get(), c.variable ? int{kVariableType} : int{kFunctionType})) << c.what;
  }
}

TEST_F(SymbolsTest, AccessBitsAndUnnamedFunctions) {
  struct Case {
    unsigned long attributes;
    const char *access;
  };
  // The access lies in the bits 0x30 and has to be compared as a pair: 0x30 contains both 0x10 and
  // 0x20, so a test of a single bit would call a protected member private or public. The low four
  // bits play no part, as 0x0F shows.
  const Case cases[] = {{0x30, "Protected"}, {0x10, "Private"}, {0x20, "Public"}, {0, ""}, {0x0F, ""}};
  const size_t count = sizeof cases / sizeof cases[0];
  for (size_t i = 0; i < count; i++) {
    std::string name = "m" + std::to_string(i);
    CDBE_Function *function = Own(new CDBE_Function(name.c_str()));
    function->SetAttributes(cases[i].attributes);
    image_.AddFunction(function);
    CDBE_Variable *variable = Own(new CDBE_Variable(name.c_str()));
    variable->SetAttributes(cases[i].attributes);
    image_.AddVariable(variable);
  }
  {
    // The inner block releases the collections and symbols before the image's lists are cleared
    // for the second half.
    Held functions(CallObject(Image(), kImageFunctions));
    Held variables(CallObject(Image(), kImageVariables));
    for (size_t i = 0; i < count; i++) {
      Held f(ItemOf(functions.get(), long(i))), v(ItemOf(variables.get(), long(i)));
      EXPECT_EQ(cases[i].access, CallText(f.get(), kFunctionAccess)) << cases[i].attributes;
      EXPECT_EQ(cases[i].access, CallText(v.get(), kVariableAccess)) << cases[i].attributes;
    }
  }
  // Without this the five named functions would still be listed, and the count of 3 below would
  // not hold.
  image_.ClearSymbols();

  // A function without a name is named by its assembly line's address.
  CDBE_AsmLine line(0x8000);
  CDBE_Function *unnamed = Own(new CDBE_Function(""));
  unnamed->SetAsmLine(&line);
  // With neither a name nor an assembly line there is no address to fall back on, so the name
  // stays empty and is not reported as an address.
  CDBE_Function *bare = Own(new CDBE_Function(""));
  image_.AddFunction(unnamed);
  image_.AddFunction(bare);
  // A named one at the same address keeps its name, even one that reads
  // like an address; only the stand-in says it is one.
  CDBE_Function *named = Own(new CDBE_Function("0x8000"));
  named->SetAsmLine(&line);
  image_.AddFunction(named);
  Held functions(CallObject(Image(), kImageFunctions));
  ASSERT_EQ(3, CountOf(functions.get()));
  std::vector<std::pair<std::string, int>> names;
  for (long i = 0; i < 3; i++) {
    Held f(ItemOf(functions.get(), i));
    names.push_back({CallText(f.get(), kName), CallTruth(f.get(), kFunctionNameIsAddress)});
  }
  // Two of the three share the text "0x8000", and the collection's order among equals is not what
  // is tested. Sorting the pairs by name and then flag makes the comparison independent of it.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"", 0}, {"0x8000", 0}, {"0x8000", 1}}), names);
}

TEST_F(SymbolsTest, CollectionsAreSortedAndAClassWithoutMembersHasAnEmptyOne) {
  image_.AddFunction(Own(new CDBE_Function("zeta")));
  image_.AddFunction(Own(new CDBE_Function("alpha")));
  // Bit 40 lies above the 32 bits that are shown: the full value 0x1001234ABCD is formatted as
  // "0x1234ABCD".
  image_.AddLowLevel(Own(new CDBE_LowLevel("start", 0x1234ABCDull | (1ull << 40))));
  CDBE_Class *empty = Own(new CDBE_Class("Empty"));
  image_.AddClass(empty);

  Held functions(CallObject(Image(), kImageFunctions));
  ASSERT_EQ(2, CountOf(functions.get()));
  Held first(ItemOf(functions.get(), 0));
  EXPECT_EQ("alpha", CallText(first.get(), kName));
  // A position with an engine object: part 4 always, 7 never.
  EXPECT_NE(0, CallNumber(first.get(), kPositionStatusThroughSymbol, {I2Variant(4)}));
  EXPECT_EQ(0, CallNumber(first.get(), kPositionStatusThroughSymbol, {I2Variant(7)}));

  Held symbol(FirstOf(kImageLowLevel));
  ASSERT_TRUE(symbol);
  EXPECT_EQ("start", CallText(symbol.get(), kName));
  EXPECT_EQ("0x1234ABCD", CallText(symbol.get(), kLowLevelFormatAddress));

  Held klass(FirstOf(kImageClasses));
  ASSERT_TRUE(klass);
  Held members(CallObject(klass.get(), kClassFunctions));
  ASSERT_TRUE(members) << "an empty collection, not an empty object";
  EXPECT_EQ(0, CountOf(members.get()));
}

TEST_F(SymbolsTest, AWrapperWhoseEngineSymbolIsFreedHasNone) {
  // Not passed to Own, because the test frees it while the wrapper is still held.
  CDBE_Function *function = new CDBE_Function("gone");
  function->SetTypeString("int $SYMBOL(void)");
  image_.AddFunction(function);
  Held f(FirstOf(kImageFunctions));
  ASSERT_TRUE(f);
  EXPECT_EQ("gone", CallText(f.get(), kName));
  // The image must forget the function before it is deleted, or its list would keep a pointer to
  // freed memory.
  image_.ClearSymbols();
  delete function;  // the engine read the image again
  // The wrapper outlives its engine symbol and has to notice that before each read. It then
  // answers 0 or an empty text instead of failing, and its position has no engine object either.
  EXPECT_EQ(0, CallNumber(f.get(), kHandle));
  EXPECT_EQ("", CallText(f.get(), kName));
  EXPECT_EQ("", CallText(f.get(), kFunctionType));
  EXPECT_EQ(0, CallNumber(f.get(), kPositionStatusThroughSymbol, {I2Variant(4)}));
}

// A position whose image was unloaded (the engine freed the image and its
// files) has no image and no file any more, rather than the freed ones.
TEST_F(SymbolsTest, APositionWhoseImageIsGoneHasNoImageOrFile) {
  enum { kImageThroughSymbol = 0x10004, kFileThroughSymbol = 0x10003 };
  CDBE_Image *other = new CDBE_Image("other.axf");
  CDBE_File *file = new CDBE_File("other.c");
  CDBE_Function *function = new CDBE_Function("elsewhere");
  // The function is listed in image_, but its position points to another image and file, so these
  // two can be freed while the function itself lives on.
  function->SetImage(other);
  function->SetFile(file);
  image_.AddFunction(function);
  Held f(FirstOf(kImageFunctions));
  ASSERT_TRUE(f);
  EXPECT_EQ(-1, CallNumber(f.get(), kPositionStatusThroughSymbol, {I2Variant(0)}));  // TRUE
  // Only the image and the file go. The position must drop each by itself, in its status as well
  // as in the object it would answer.
  delete file;
  delete other;
  EXPECT_EQ(0, CallNumber(f.get(), kPositionStatusThroughSymbol, {I2Variant(0)}));
  EXPECT_EQ(0, CallNumber(f.get(), kPositionStatusThroughSymbol, {I2Variant(1)}));
  EXPECT_EQ(nullptr, CallObject(f.get(), kImageThroughSymbol));
  EXPECT_EQ(nullptr, CallObject(f.get(), kFileThroughSymbol));
}

// A position answers its own dispatch interface.
TEST_F(SymbolsTest, APositionAnswersItsOwnInterface) {
  // {A5C1C4E5-626D-11D2-BD8D-0060B0C2F8F1}
  const IID kPositionInterface = {0xA5C1C4E5, 0x626D, 0x11D2, {0xBD, 0x8D, 0x00, 0x60, 0xB0, 0xC2, 0xF8, 0xF1}};
  // The new position starts with one reference, which ExternalRelease gives back at the end.
  // QueryInterface adds another when it succeeds, and that one is released first.
  CPosition *position = new CPosition;
  IUnknown *answered = nullptr;
  EXPECT_EQ(S_OK,
            position->GetIDispatch(FALSE)->QueryInterface(kPositionInterface, reinterpret_cast<void **>(&answered)));
  if (answered) answered->Release();
  position->ExternalRelease();
}

// ------------------------------------------------------------------ stack entries

class StackTest : public SymbolsTest {
 protected:
  // A call stack of the unit's thread with entries of these type texts and
  // offsets (the thread owns the stack, the stack its entries).
  CDBE_CallStack *MakeStack(std::vector<std::pair<const char *, unsigned long>> entries) {
    CDBE_CallStack *stack = Own(new CDBE_CallStack);
    stack->SetThread(&thread_);
    // Every entry gets the same parameter text, so a case shows whether that text is used or
    // replaced by the offset.
    for (const auto &e : entries) {
      CDBE_CallStackEntry *entry = new CDBE_CallStackEntry("frame");
      entry->SetTypeString(e.first);
      entry->SetOffset(e.second);
      entry->SetParamText("(x = 1)");
      entry->SetProcessor(&processor_);
      stack->AddEntry(entry);
    }
    thread_.SetCallStack(stack);
    // The thread and the scope are linked in both directions: the unit finds the scope through its
    // thread, and the scope's object finds its thread again.
    scope_.SetThread(&thread_);
    thread_.SetVariableScope(&scope_);
    return stack;
  }
  CDBE_VariableScope scope_;
};

TEST_F(StackTest, EntriesFromLowLevelSymbolsAndOtherTypeTexts) {
  struct Case {
    const char *type;
    unsigned long offset;
    const char *expected_type;
    const char *expected_params;
  };
  const Case cases[] = {
      {"$LLSYMBOL", 0x1c, "", " + 0x1c"},
      {"$LLSYMBOL", 0, "", ""},
      {"foo", 0x1c, "??? ", "(x = 1)"},
      {"int $SYMBOL(int)", 0, "int ", "(x = 1)"},
  };
  std::vector<std::pair<const char *, unsigned long>> entries;
  for (const Case &c : cases) entries.push_back({c.type, c.offset});
  MakeStack(entries);
  Held stack(CallObject(Unit(), kUnitStackEntries, {I2Variant(0)}));
  ASSERT_TRUE(stack);
  ASSERT_EQ(4, CountOf(stack.get()));
  for (long i = 0; i < 4; i++) {
    Held entry(ItemOf(stack.get(), i));
    EXPECT_EQ(cases[i].expected_type, CallText(entry.get(), kEntryType)) << cases[i].type;
    EXPECT_EQ(cases[i].expected_params, CallText(entry.get(), kEntryParams)) << cases[i].type;
  }
  // The entry's thread is the unit; its context's processor the
  // processor's object.
  Held entry(ItemOf(stack.get(), 0));
  Held thread(CallObject(entry.get(), kEntryThread));
  // The pointers are compared, so the entry must answer the unit's existing object and not a new
  // wrapper of the same thread. The same goes for the processor below.
  EXPECT_EQ(Unit(), thread.get());
  Held processor(CallObject(entry.get(), kEntryContextGetProcessor));
  EXPECT_EQ(ProcessorObjectOf(&processor_)->GetIDispatch(FALSE), processor.get());
}

// An entry where no symbol lies is named by the address of its assembly
// line and says so; a symbol's own name, even one that reads like an
// address, is not taken for the stand-in.
TEST_F(StackTest, AnEntryWithoutASymbolIsNamedByItsAddressAndSaysSo) {
  struct Case {
    const char *engine_name;
    bool has_line;
    const char *name;
    int name_is_address;
  };
  // The first two rows show the same text "0x8" and differ only in the flag, so a client cannot
  // tell them apart by name. The last row has neither name nor line, and its empty name is not an
  // address.
  const Case cases[] = {
      {"", true, "0x8", 1},
      {"0x8", true, "0x8", 0},  // a linker symbol named like its address
      {"fill", true, "fill", 0},
      {"", false, "", 0},
  };
  CDBE_AsmLine line(0x8);
  // Built by hand, as these entries need their own names and lines, which MakeStack does not set.
  CDBE_CallStack *stack = Own(new CDBE_CallStack);
  stack->SetThread(&thread_);
  for (const Case &c : cases) {
    CDBE_CallStackEntry *entry = new CDBE_CallStackEntry(c.engine_name);
    entry->SetTypeString("$LLSYMBOL");
    if (c.has_line) entry->SetAsmLine(&line);
    stack->AddEntry(entry);
  }
  thread_.SetCallStack(stack);
  Held entries(CallObject(Unit(), kUnitStackEntries, {I2Variant(0)}));
  ASSERT_TRUE(entries);
  ASSERT_EQ(4, CountOf(entries.get()));
  for (long i = 0; i < 4; i++) {
    const Case &c = cases[i];
    SCOPED_TRACE(std::string("'") + c.engine_name + (c.has_line ? "' with" : "' without") + " a line");
    Held entry(ItemOf(entries.get(), i));
    EXPECT_EQ(c.name, CallText(entry.get(), kName));
    EXPECT_EQ(c.name_is_address, CallTruth(entry.get(), kEntryNameIsAddress));
  }
}

TEST_F(StackTest, NamesResolveThroughTheClassChain) {
  MakeStack({{"$LLSYMBOL", 0}});
  Held entry(CallObject(Unit(), kUnitCurrentStackEntry));
  ASSERT_TRUE(entry) << "with no entry selected (as after a stop) the current one is the innermost";
  // A fresh index starts the walk, so the entry selected here is the first of the stack, the
  // innermost one.
  CDBE_Index first;
  scope_.SetCallStackEntry(thread_.GetCallStack()->GetNextStackEntry(first));
  Held selected(CallObject(Unit(), kUnitCurrentStackEntry));
  // The identity holds because the first object is still held: both ways of finding the entry must
  // end at one wrapper.
  EXPECT_EQ(entry.get(), selected.get()) << "the selected innermost entry is the same object";
  ASSERT_TRUE(selected);
  struct Case {
    const wchar_t *name;
    DISPID id;
  };
  // The ids show the depth of the chain: Handle, Thread and NameIsAddress are the entry's own,
  // GetProcessor is one class up and PosObjectStatus two. A client that looks names up late
  // depends on all of them resolving through the entry.
  const Case cases[] = {{L"Handle", 1},
                        {L"GetProcessor", 0x10002},
                        {L"PosObjectStatus", 0x20006},
                        {L"Thread", 5},
                        {L"NameIsAddress", 6}};
  for (const Case &c : cases) {
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    DISPID id = 0;
    ASSERT_EQ(S_OK, entry->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    EXPECT_EQ(c.id, id);
  }
}

TEST_F(StackTest, LocalVariablesAskTheEngineOnlyForAnEmptyList) {
  MakeStack({{"int $SYMBOL(void)", 0}});
  Held context(CallObject(Unit(), kUnitContextVariable));
  ASSERT_TRUE(context);
  Held thread(CallObject(context.get(), kScopeThread));
  EXPECT_EQ(Unit(), thread.get());

  // While actions are refused, the member answers no object and reports 334, and it must do so
  // before the engine is asked.
  AllowActions(false);
  EXPECT_FALSE(CallObject(context.get(), kScopeLocalVars));
  EXPECT_EQ(334u, Reported());
  EXPECT_EQ(0, EngineCallsOn(kGetData, &scope_));
  AllowActions(true);

  // The engine fills the scope's list of locals when asked.
  CDBE_Value *a = Own(new CDBE_Value("b_local"));
  CDBE_Value *b = Own(new CDBE_Value("a_local"));
  a->SetSize(4);
  testkit::EngineScript fill;
  // Runs when the engine is asked for data and fills the scope passed as first argument, as the
  // engine would. The cast lets a request for another kind of object pass without effect.
  fill.fill = [a, b](CQuillet *first, CQuillet *) {
    CDBE_VariableScope *scope = dynamic_cast<CDBE_VariableScope *>(first);
    if (!scope) return;
    scope->GetValues(DBE_VARSCOPE_Locals)->AddValue(a);
    scope->GetValues(DBE_VARSCOPE_Locals)->AddValue(b);
  };
  testkit::FakeEngineControl::Script(kGetData, fill);
  // Clears the 334 of the refused call, which would otherwise still stand when the code is
  // compared with 0.
  ClearReported();
  Held first(CallObject(context.get(), kScopeLocalVars));
  ASSERT_TRUE(first);
  EXPECT_EQ(0u, Reported());
  ASSERT_EQ(2, CountOf(first.get()));
  Held sorted(ItemOf(first.get(), 0));
  EXPECT_EQ("a_local", CallText(sorted.get(), kExpressionGetName)) << "the list is sorted";
  EXPECT_EQ(1, EngineCallsOn(kGetData, &scope_));

  // The list now holds two values, so it is not empty and the engine is not asked again: the count
  // of calls stays at 1.
  Held second(CallObject(context.get(), kScopeLocalVars));
  ASSERT_TRUE(second);
  EXPECT_EQ(2, CountOf(second.get()));
  EXPECT_EQ(1, EngineCallsOn(kGetData, &scope_)) << "the scope's values are reused";

  // The expressions of a scope's values do not own them: released, nothing
  // is given back to the engine.
  sorted.reset();
  first.reset();
  second.reset();
  // Were the expressions owners, each release would send a delete call for a value that the scope
  // still lists.
  EXPECT_EQ(0, EngineCallsOn(kDeleteItem, a) + EngineCallsOn(kDeleteItem, b));
}

TEST_F(StackTest, AScopeValueTheEngineFreedCountsAsNone) {
  MakeStack({{"int $SYMBOL(void)", 0}});
  // Held by no owner, since the test frees it below in the engine's place. The scope already lists
  // it, so the locals are answered without a script for the engine.
  CDBE_Value *local = new CDBE_Value("i");
  local->SetSize(4);
  scope_.GetValues(DBE_VARSCOPE_Locals)->AddValue(local);
  Held context(CallObject(Unit(), kUnitContextVariable));
  Held locals(CallObject(context.get(), kScopeLocalVars));
  ASSERT_EQ(1, CountOf(locals.get()));
  Held value(ItemOf(locals.get(), 0));
  EXPECT_EQ(4, CallNumber(value.get(), kExpressionGetSize));
  // The engine's next stop frees the scope's values.
  scope_.GetValues(DBE_VARSCOPE_Locals)->Clear();
  // The list was cleared first, so the scope has no pointer to the freed value; only the
  // expression object still refers to it.
  delete local;
  ClearReported();
  EXPECT_EQ(0, CallNumber(value.get(), kExpressionGetSize));
  // A number has no value of its own for "gone", so the size 0 comes with the code 846, which
  // tells it from a real 0. Before the value was freed the same call answered 4.
  EXPECT_EQ(846u, Reported());
  EXPECT_EQ("", CallText(value.get(), kExpressionGetName));
}

TEST_F(StackTest, TheParentOfAScopeValueIsNotGivenBackByItsNewObject) {
  MakeStack({{"int $SYMBOL(void)", 0}});
  CDBE_Value *structure = Own(new CDBE_Value("s"));
  CDBE_Value *member = Own(new CDBE_Value("s.a"));
  // Only the member is put into the scope's list; the structure is reached through this link
  // alone, so its object is first made when the parent is asked for.
  member->SetParent(structure);
  scope_.GetValues(DBE_VARSCOPE_Locals)->AddValue(member);
  Held context(CallObject(Unit(), kUnitContextVariable));
  Held locals(CallObject(context.get(), kScopeLocalVars));
  Held value(ItemOf(locals.get(), 0));
  Held parent(CallObject(value.get(), kExpressionParent));
  ASSERT_TRUE(parent);
  EXPECT_EQ("s", CallText(parent.get(), kExpressionGetName));
  // Releases the object made for the parent. If it took itself for the owner of the structure, a
  // delete call would reach the engine here and take away a value the scope's member still points
  // to.
  parent.reset();
  EXPECT_EQ(0, EngineCallsOn(kDeleteItem, structure)) << "the scope's value stays the scope's";
}

}  // namespace symbol_cases
}  // namespace automation_symbols_test
