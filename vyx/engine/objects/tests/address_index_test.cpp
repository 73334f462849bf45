// The image address index: lookup by the full 64-bit address, replacement
// at the same address, addresses that share a bucket, node blocks of ten.
#include <gtest/gtest.h>

#include "address_index.h"
#include "quillet.h"

namespace address_index_test {

TEST(AddressIndexTest, BucketIsTheLowWordOverSixteenModuloTheBucketCount) {
  struct Case {
    unsigned long long address;
    unsigned bucket;
  };
  const Case kBuckets[] = {
      {0x0, 0},
      {0xF, 0},                       // below 16: bucket 0
      {0x10, 1},                      // 16 / 16
      {6841ull * 16, 0},              // wraps at the bucket count
      {6841ull * 16 + 0x25, 2},       // 109493 / 16 = 6843 -> 2
      {0x100000010ull, 1},            // the high word does not count
      {0xFFFFFFFFull, 1456},          // 268435455 mod 6841
      {0xFFFFFFFF80000000ull, 4149},  // 0x80000000 / 16 = 134217728, mod 6841
  };
  for (const Case &c : kBuckets) EXPECT_EQ(CAddressIndex::BucketOf(c.address), c.bucket) << std::hex << c.address;
}

TEST(AddressIndexTest, FindsBySixtyFourBitAddressAndKeepsTheLastSymbolOfAnAddress) {
  CDBE_LowLevel a("a"), b("b"), c("c"), d("d");
  CAddressIndex index;
  index.SetAt(0x8000, &a);
  index.SetAt(0x100008000ull, &b);         // same bucket, other high word
  index.SetAt(0x8000 + 6841ull * 16, &c);  // same bucket, other low word
  EXPECT_EQ(index.Lookup(0x8000), &a);
  EXPECT_EQ(index.Lookup(0x100008000ull), &b);
  EXPECT_EQ(index.Lookup(0x8000 + 6841ull * 16), &c);
  EXPECT_EQ(index.Lookup(0x8004), nullptr);
  index.SetAt(0x8000, &d);
  EXPECT_EQ(index.Lookup(0x8000), &d);
  EXPECT_EQ(index.GetCount(), 3);
}

TEST(AddressIndexTest, NodesComeInBlocksOfTenAndGoWithRemoveAll) {
  CDBE_LowLevel symbol("s");
  CAddressIndex index;
  for (unsigned i = 0; i < 10; i++) index.SetAt(i * 4, &symbol);
  EXPECT_EQ(index.GetBlockCount(), 1);
  index.SetAt(40, &symbol);
  EXPECT_EQ(index.GetBlockCount(), 2);
  index.RemoveAll();
  EXPECT_EQ(index.GetCount(), 0);
  EXPECT_EQ(index.GetBlockCount(), 0);
  EXPECT_EQ(index.Lookup(0), nullptr);
  index.SetAt(4, &symbol);
  EXPECT_EQ(index.Lookup(4), &symbol);
}

}  // namespace address_index_test
