// The start-up's "Channel Viewers" key of the current user: made with
// "Viewers Enabled" 0 when missing, left as it is when present.  The key is
// the product's own; what was there before the test is put back.
#include <gtest/gtest.h>

#include "tev3_app.h"

namespace {

const char kKey[] = "Software\\Qor Limited\\Channel Viewers";

bool ReadEnabled(DWORD &value) {
  DWORD size = sizeof value, type = 0;
  return RegGetValueA(HKEY_CURRENT_USER, kKey, "Viewers Enabled", RRF_RT_REG_DWORD, &type, &value, &size) ==
         ERROR_SUCCESS;
}

void WriteEnabled(DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    RegSetValueExA(key, "Viewers Enabled", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value);
    RegCloseKey(key);
  }
}

TEST(ChannelViewersTest, MadeWithZeroAndAnExistingSettingKept) {
  DWORD before = 0;
  bool had = ReadEnabled(before);
  RegDeleteTreeA(HKEY_CURRENT_USER, kKey);

  EXPECT_TRUE(CTEV3App::EnsureChannelViewersKey());
  DWORD value = 99;
  ASSERT_TRUE(ReadEnabled(value));
  EXPECT_EQ(value, 0u);

  WriteEnabled(1);
  EXPECT_TRUE(CTEV3App::EnsureChannelViewersKey());
  ASSERT_TRUE(ReadEnabled(value));
  EXPECT_EQ(value, 1u);

  RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
  if (had) WriteEnabled(before);
}

}  // namespace
