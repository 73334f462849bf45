// Collections: array growth and edits, lists with positions, and the maps'
// bucket functions and documented iteration order.
#include <gtest/gtest.h>

#include <vector>

#include "framework.h"

namespace framework_collections_test {

// Checks array, list and map collections through small cases whose expected contents can be worked
// out by hand. Arrays are edited step by step, with the contents noted after each change; lists
// are walked and altered through positions. The map tests fix which bucket a key falls into and
// the iteration order that follows, then cover colliding keys and reuse after emptying. The two
// size checks stop the build if the object layout changes.
static_assert(sizeof(CPtrArray) == (sizeof(void *) == 4 ? 20 : 32), "CPtrArray layout");
static_assert(sizeof(CString) == sizeof(void *), "CString layout");

// Turns small numbers into distinct pointer values. They are only compared, not dereferenced.
void *P(UINT_PTR n) { return reinterpret_cast<void *>(n); }

TEST(Arrays, InsertRemoveAndGrow) {
  CPtrArray a;
  a.SetSize(0, 5);
  for (UINT_PTR i = 1; i <= 3; i++) a.Add(P(i));
  a.InsertAt(1, P(9));  // 1 9 2 3
  // The array holds 4 elements, so inserting at 6 fills indexes 4 and 5 with null and makes the
  // size 7.
  a.InsertAt(6, P(7));  // past the end: 1 9 2 3 0 0 7
  ASSERT_EQ(a.GetSize(), 7);
  EXPECT_EQ(a[1], P(9));
  EXPECT_EQ(a[4], nullptr);
  EXPECT_EQ(a[6], P(7));
  a.RemoveAt(0, 2);  // 2 3 0 0 7
  EXPECT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a[0], P(2));
  // From size 5, setting index 7 adds nulls at 5 and 6 and makes the size 8.
  a.SetAtGrow(7, P(8));  // 2 3 0 0 7 0 0 8
  EXPECT_EQ(a.GetSize(), 8);
  EXPECT_EQ(a.GetUpperBound(), 7);
  EXPECT_EQ(a[7], P(8));
  a.InsertAt(0, P(5), 2);  // 5 5 2 ...
  EXPECT_EQ(a[1], P(5));
  EXPECT_EQ(a[2], P(2));

  CStringArray s;
  s.Add("one");
  s.Add("three");
  s.InsertAt(1, "two");
  // The argument refers into storage that growth may move, so the value has to survive the making
  // of room.
  s.Add(s[0]);  // an element of the array itself
  ASSERT_EQ(s.GetSize(), 4);
  EXPECT_STREQ(s[1], "two");
  EXPECT_STREQ(s[3], "one");
  s.RemoveAt(0);
  EXPECT_STREQ(s[0], "two");

  CTypedPtrArray<CPtrArray, int *> typed;
  int x = 3;
  typed.Add(&x);
  EXPECT_EQ(*typed[0], 3);
}

TEST(Lists, PositionsFindInsertRemove) {
  CStringList list;
  list.AddTail("b");
  list.AddHead("a");
  POSITION pc = list.AddTail("c");
  list.InsertBefore(pc, "b2");
  list.InsertAfter(pc, "d");
  std::vector<CString> order;
  // GetNext returns the current element and advances pos, which becomes null after the last one.
  for (POSITION pos = list.GetHeadPosition(); pos;) order.push_back(list.GetNext(pos));
  ASSERT_EQ(order.size(), 5u);
  EXPECT_STREQ(order[2], "b2");
  EXPECT_STREQ(order[4], "d");
  POSITION pb = list.Find("b");
  ASSERT_NE(pb, nullptr);
  // The search begins after the given position, so the only "b" is not found again.
  EXPECT_EQ(list.Find("b", pb), nullptr);
  EXPECT_EQ(list.Find("missing"), nullptr);
  list.RemoveAt(pb);
  // With "b" gone the list is a, b2, c, d, which puts "b2" at index 1.
  EXPECT_STREQ(list.GetAt(list.FindIndex(1)), "b2");
  EXPECT_STREQ(list.RemoveTail(), "d");
  EXPECT_STREQ(list.RemoveHead(), "a");
  EXPECT_EQ(list.GetCount(), 2);
  POSITION back = list.GetTailPosition();
  EXPECT_STREQ(list.GetPrev(back), "c");
  EXPECT_STREQ(list.GetPrev(back), "b2");
  EXPECT_EQ(back, nullptr);

  CPtrList ptrs;
  ptrs.AddTail(P(1));
  ptrs.AddTail(P(2));
  EXPECT_EQ(ptrs.Find(P(2)), ptrs.GetTailPosition());
}

TEST(Maps, BucketFunctions) {
  CMapPtrToPtr byPointer;  // 17 buckets by default
  EXPECT_EQ(byPointer.GetHashTableSize(), 17u);
  EXPECT_EQ(byPointer.BucketOf(P(0x1000)), 1u);  // 0x100 = 256 = 15*17 + 1
  EXPECT_EQ(byPointer.BucketOf(P(0x10F)), 16u);  // 0x10 = 16
  CMapWordToPtr byWord;
  EXPECT_EQ(byWord.BucketOf(0x120), 1u);  // 0x12 = 18
  // The shift must be unsigned: 0x0FFFFFFF mod 17 is 15.
  EXPECT_EQ(byWord.BucketOf(0xFFFFFFFF), 0x0FFFFFFFu % 17);

  CMapAddrToPtr byAddress;
  byAddress.InitHashTable(6841);
  // (0x80001230 / 16) mod 6841: 0x08000123 = 134218019 = 19619 * 6841 + 4440.
  EXPECT_EQ(byAddress.BucketOf(0xFFFFFFFF80001230ull), 4440u);
  // The upper 32 bits do not count towards the bucket, so both forms of the address share one.
  EXPECT_EQ(byAddress.BucketOf(0x0000000080001230ull), 4440u);
}

TEST(Maps, IterationOrderIsBucketsUpwardNewestFirst) {
  CMapWordToPtr map;
  map[0x10] = P(1);   // bucket 1
  map[0x20] = P(2);   // bucket 2
  map[0x120] = P(3);  // bucket 1, inserted later
  map[0x00] = P(4);   // bucket 0
  std::vector<DWORD> keys;
  for (POSITION pos = map.GetStartPosition(); pos;) {
    DWORD key;
    void *value;
    map.GetNextAssoc(pos, key, value);
    keys.push_back(key);
  }
  // Key 0x120 shifts to 18, and 18 mod 17 is bucket 1, where it comes before the older 0x10.
  EXPECT_EQ(keys, (std::vector<DWORD>{0x00, 0x120, 0x10, 0x20}));
}

TEST(Maps, HighBitAddressesAndRemoval) {
  CMapAddrToPtr map;
  map.InitHashTable(6841);
  map.SetAt(0xFFFFFFFF80001230ull, P(1));
  // The keys differ only in the upper half, so lookup must compare all 64 bits within the bucket.
  map.SetAt(0x0000000080001230ull, P(2));  // same bucket, another key
  void *v = nullptr;
  ASSERT_TRUE(map.Lookup(0xFFFFFFFF80001230ull, v));
  EXPECT_EQ(v, P(1));
  ASSERT_TRUE(map.Lookup(0x80001230ull, v));
  EXPECT_EQ(v, P(2));
  EXPECT_TRUE(map.RemoveKey(0xFFFFFFFF80001230ull));
  EXPECT_FALSE(map.Lookup(0xFFFFFFFF80001230ull, v));
  // Removing one of two colliding keys must leave the other in place.
  EXPECT_EQ(map.GetCount(), 1);

  CMapStringToPtr names;
  names.InitHashTable(6841);
  names["unit one"] = P(1);
  names["unit two"] = P(2);
  names["unit one"] = P(3);  // replaces
  EXPECT_EQ(names.GetCount(), 2);
  ASSERT_TRUE(names.Lookup("unit one", v));
  EXPECT_EQ(v, P(3));
  names.RemoveAll();
  EXPECT_TRUE(names.IsEmpty());
  names["again"] = P(4);  // the table is made again with its size
  EXPECT_EQ(names.GetHashTableSize(), 6841u);
  EXPECT_TRUE(names.Lookup("again", v));
}

}  // namespace framework_collections_test
