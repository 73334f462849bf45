// The collection and its enumerator as an automation client sees them:
// members called through IDispatch by their ids, the enumerator through
// IEnumVARIANT, and who holds which reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "col_object.h"
#include "dispatch_call.h"
#include "enum_variant.h"

namespace {

using testkit::FreeExcepInfo;
using testkit::I4Variant;
using testkit::InvokeById;
using testkit::TextVariant;

// An item: a named command target with automation that logs its deletion.
class Item : public CCmdTarget {
 public:
  Item(std::string name, std::vector<std::string> &deleted) : name_(std::move(name)), deleted_(deleted) {
    EnableAutomation();
  }
  ~Item() override { deleted_.push_back(name_); }
  const std::string &name() const { return name_; }

 private:
  std::string name_;
  std::vector<std::string> &deleted_;
};

std::string NameOf(LPDISPATCH dispatch) {
  CCmdTarget *target = CCmdTarget::FromIDispatch(dispatch);
  Item *item = dynamic_cast<Item *>(target);
  return item ? item->name() : std::string("(none)");
}

// A collection of items "a", "b", "c"... in one of the modes; the test holds
// the collection's creation reference and, for a borrowing collection, the
// items' own.
class ColObjectTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (collection_) collection_->ExternalRelease();
    for (Item *item : owned_) item->ExternalRelease();
  }
  CColObject *Make(int mode, int count) {
    collection_ = new CColObject(mode);
    for (int i = 0; i < count; i++) {
      Item *item = new Item(std::string(1, char('a' + i)), deleted_);
      if (mode == CColObject::kBorrowing) owned_.push_back(item);
      collection_->Add(item);
    }
    return collection_;
  }
  LPDISPATCH Dispatch() { return collection_->GetIDispatch(FALSE); }
  // Invokes a property get by id with the arguments given left to right.
  HRESULT Get(DISPID id, std::vector<VARIANT> args, VARIANT *result, EXCEPINFO *info = nullptr) {
    return InvokeById(Dispatch(), id, DISPATCH_PROPERTYGET, args, result, info);
  }
  // The collection's enumerator through _NewEnum (the caller's reference).
  IEnumVARIANT *NewEnum() {
    VARIANT result;
    EXPECT_EQ(S_OK, Get(DISPID_NEWENUM, {}, &result));
    EXPECT_EQ(VT_UNKNOWN, result.vt);
    IEnumVARIANT *enumerator = nullptr;
    EXPECT_EQ(S_OK, result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void **>(&enumerator)));
    VariantClear(&result);
    return enumerator;
  }
  // The next item's name through Next(1), with the answer.
  std::string Next(IEnumVARIANT *enumerator, HRESULT *answer = nullptr) {
    VARIANT v;
    VariantInit(&v);
    ULONG fetched = 99;
    HRESULT hr = enumerator->Next(1, &v, &fetched);
    if (answer) *answer = hr;
    std::string name = fetched == 1 && v.vt == VT_DISPATCH ? NameOf(v.pdispVal) : std::string("(none)");
    VariantClear(&v);
    return name;
  }

  CColObject *collection_ = nullptr;
  std::vector<Item *> owned_;
  std::vector<std::string> deleted_;
};

TEST_F(ColObjectTest, ItemTakesItsIndexAsANumberAndAnswersAnEmptyObjectOutsideTheList) {
  Make(CColObject::kOwning, 3);
  struct Case {
    const char *what;
    DISPID id;
    VARIANT index;
    const char *expected;  // "(none)": an empty object
  };
  Case cases[] = {
      {"Item(0)", 2, I4Variant(0), "a"},
      {"Item(Count)", 2, I4Variant(3), "(none)"},
      {"Item(-1)", 2, I4Variant(-1), "(none)"},
      {"Item(\"1\")", 2, TextVariant(L"1"), "b"},
      {"Item(\"x\")", 2, TextVariant(L"x"), "(none)"},
      {"default member (2)", DISPID_VALUE, I4Variant(2), "c"},
  };
  for (Case &c : cases) {
    SCOPED_TRACE(c.what);
    VARIANT result;
    ASSERT_EQ(S_OK, Get(c.id, {c.index}, &result));
    EXPECT_EQ(VT_DISPATCH, result.vt);
    EXPECT_EQ(c.expected, result.pdispVal ? NameOf(result.pdispVal) : std::string("(none)"));
    VariantClear(&result);
    VariantClear(&c.index);
  }
  // Each item handed out was released by the client again: none went.
  EXPECT_TRUE(deleted_.empty());
}

TEST_F(ColObjectTest, MembersSitAtTheirIdsAndCountIsReadOnly) {
  Make(CColObject::kOwning, 2);
  struct Case {
    const wchar_t *name;
    DISPID id;
  };
  const Case cases[] = {{L"Count", 1}, {L"Item", 2}, {L"_NewEnum", DISPID_NEWENUM}};
  for (const Case &c : cases) {
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    DISPID id = 0;
    EXPECT_EQ(S_OK, Dispatch()->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    EXPECT_EQ(c.id, id);
  }
  VARIANT result;
  ASSERT_EQ(S_OK, Get(1, {}, &result));
  EXPECT_EQ(VT_I2, result.vt);
  EXPECT_EQ(2, result.iVal);

  EXCEPINFO info = {};
  EXPECT_EQ(DISP_E_EXCEPTION, InvokeById(Dispatch(), 1, DISPATCH_PROPERTYPUT, {I4Variant(5)}, nullptr, &info));
  EXPECT_EQ(CTL_E_SETNOTSUPPORTED, info.scode);
  FreeExcepInfo(info);

  // The collection answers its own dispatch interface.
  IUnknown *own = nullptr;
  ASSERT_EQ(S_OK, Dispatch()->QueryInterface(IID_IColObject, reinterpret_cast<void **>(&own)));
  own->Release();
}

TEST_F(ColObjectTest, AnEmptyCollectionEndsAtOnce) {
  Make(CColObject::kOwning, 0);
  IEnumVARIANT *enumerator = NewEnum();
  HRESULT answer = S_OK;
  EXPECT_EQ("(none)", Next(enumerator, &answer));
  EXPECT_EQ(S_FALSE, answer);
  EXPECT_EQ(S_FALSE, enumerator->Reset());
  enumerator->Release();
}

TEST_F(ColObjectTest, SkipMovesFromTheFirstItemButNotFromTheStartMarker) {
  Make(CColObject::kOwning, 3);
  IEnumVARIANT *enumerator = NewEnum();
  EXPECT_EQ(S_OK, enumerator->Skip(2));
  EXPECT_EQ("c", Next(enumerator));
  HRESULT answer = S_OK;
  EXPECT_EQ("(none)", Next(enumerator, &answer));
  EXPECT_EQ(S_FALSE, answer);
  // After the end the enumerator stands at the start marker: Skip leaves it
  // there and Next starts again at the first item.
  EXPECT_EQ(S_OK, enumerator->Skip(2));
  EXPECT_EQ("a", Next(enumerator));
  // Beyond the end: at the end, S_FALSE.
  EXPECT_EQ(S_FALSE, enumerator->Skip(5));
  EXPECT_EQ("(none)", Next(enumerator, &answer));
  EXPECT_EQ(S_FALSE, answer);
  enumerator->Release();
}

TEST_F(ColObjectTest, NextFillsUpToTheCountAskedAndSaysWhetherAllCame) {
  Make(CColObject::kOwning, 3);
  IEnumVARIANT *enumerator = NewEnum();
  VARIANT v[5];
  for (VARIANT &one : v) VariantInit(&one);
  ULONG fetched = 0;
  EXPECT_EQ(S_FALSE, enumerator->Next(5, v, &fetched));
  EXPECT_EQ(3u, fetched);
  const char *names[] = {"a", "b", "c"};
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(VT_DISPATCH, v[i].vt);
    EXPECT_EQ(names[i], NameOf(v[i].pdispVal));
    VariantClear(&v[i]);
  }
  EXPECT_EQ(E_INVALIDARG, enumerator->Next(0, v, &fetched));
  // Two of three, then the rest: S_OK only when all asked for came.
  EXPECT_EQ(S_OK, enumerator->Next(2, v, &fetched));
  EXPECT_EQ(2u, fetched);
  VariantClear(&v[0]);
  VariantClear(&v[1]);
  EXPECT_EQ(S_OK, enumerator->Next(1, v, &fetched));
  EXPECT_EQ("c", NameOf(v[0].pdispVal));
  VariantClear(&v[0]);
  enumerator->Release();
  EXPECT_TRUE(deleted_.empty());
}

TEST_F(ColObjectTest, AClonedEnumeratorGoesOnFromTheSamePlaceAlone) {
  Make(CColObject::kOwning, 3);
  IEnumVARIANT *enumerator = NewEnum();
  EXPECT_EQ("a", Next(enumerator));
  IEnumVARIANT *clone = nullptr;
  ASSERT_EQ(S_OK, enumerator->Clone(&clone));
  EXPECT_EQ("b", Next(clone));
  EXPECT_EQ("c", Next(clone));
  EXPECT_EQ("b", Next(enumerator));
  clone->Release();
  enumerator->Release();
}

TEST_F(ColObjectTest, AReleasedCollectionLeavesItsEnumeratorAndAHeldItemUsable) {
  Make(CColObject::kOwning, 3);
  IEnumVARIANT *enumerator = NewEnum();
  VARIANT held;
  ASSERT_EQ(S_OK, Get(2, {I4Variant(1)}, &held));
  collection_->ExternalRelease();
  collection_ = nullptr;
  EXPECT_TRUE(deleted_.empty());  // the enumerator holds the collection

  EXPECT_EQ("a", Next(enumerator));
  EXPECT_EQ("b", Next(enumerator));
  enumerator->Release();
  // The collection went with its enumerator, its items last to first; the
  // held one stays with its client.
  EXPECT_EQ((std::vector<std::string>{"c", "a"}), deleted_);
  EXPECT_EQ("b", NameOf(held.pdispVal));
  VariantClear(&held);
  EXPECT_EQ((std::vector<std::string>{"c", "a", "b"}), deleted_);
}

TEST_F(ColObjectTest, ABorrowingCollectionLeavesItsItemsToTheirOwner) {
  Make(CColObject::kBorrowing, 2);
  collection_->ExternalRelease();
  collection_ = nullptr;
  EXPECT_TRUE(deleted_.empty());
  for (Item *item : owned_) item->ExternalRelease();
  owned_.clear();
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), deleted_);
}

TEST_F(ColObjectTest, AnItemItsOwnerLetsGoStaysUntilTheBorrowingCollectionGoes) {
  Make(CColObject::kBorrowing, 2);
  owned_[0]->ExternalRelease();  // the owner deletes the first
  owned_.erase(owned_.begin());
  EXPECT_TRUE(deleted_.empty());
  VARIANT result;
  ASSERT_EQ(S_OK, Get(2, {I4Variant(0)}, &result));
  EXPECT_EQ("a", NameOf(result.pdispVal));
  VariantClear(&result);
  collection_->ExternalRelease();
  collection_ = nullptr;
  EXPECT_EQ((std::vector<std::string>{"a"}), deleted_);
}

TEST_F(ColObjectTest, AnEnumeratorHoldsTheApplicationLock) {
  Make(CColObject::kOwning, 1);
  LONG before = AfxOleGetLockCount();
  IEnumVARIANT *enumerator = NewEnum();
  IEnumVARIANT *clone = nullptr;
  ASSERT_EQ(S_OK, enumerator->Clone(&clone));
  EXPECT_EQ(before + 2, AfxOleGetLockCount());
  clone->Release();
  enumerator->Release();
  EXPECT_EQ(before, AfxOleGetLockCount());
}

}  // namespace
