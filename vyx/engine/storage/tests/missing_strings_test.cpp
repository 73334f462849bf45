// The registry key object in a program without a string table: the product
// name cannot be loaded, so no product key path is built, and every attempt
// answers 274 again.
#include <gtest/gtest.h>

#include "tev3_reg.h"

namespace {

TEST(Tev3RegWithoutStrings, TheProductKeyPathFailsEveryTime) {
  CString path;
  EXPECT_EQ(CTEV3Reg::BuildKeyPath(path, -1), 274u);
  EXPECT_EQ(CTEV3Reg::BuildKeyPath(path, -1), 274u);
  CTEV3Reg reg;
  EXPECT_EQ(reg.OpenProductKey(1, -1, 1), 274u);
  DWORD value = 0;
  EXPECT_EQ(reg.GetDWORDAt(1, -1, value, 104), 274u);
  EXPECT_EQ(reg.SetDWORDAt(1, -1, 1, 104), 274u);
  EXPECT_EQ(reg.Close(), 16u);
}

}  // namespace
