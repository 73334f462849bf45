// The trace log of the Kynv2 model: how a SLOW_LOGGING value names the
// components and the file, and the lines the transfers append.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "kynv2_model.h"
#include "test_support.h"

namespace kynv2_test {
namespace {

TEST(Kynv2Log, PathOfAValue) {
  struct Case {
    const char *value;
    const char *path;  // null: the component is not logged
  };
  const Case cases[] = {
      {"{KYN2}trace.log", "trace.log"},
      {"{ABC, KYN2}trace.log", "trace.log"},  // the blank after a comma is skipped
      {"{ABC,   KYN2}trace.log", "trace.log"},
      {"{KYN2 ,ABC}trace.log", nullptr},  // the blank belongs to the name
      {"{kyn2}trace.log", nullptr},       // names are compared with case
      {"{KYN}trace.log", nullptr},        // a shorter name
      {"{KYN22}trace.log", nullptr},      // a longer name
      {"{}trace.log", "trace.log"},       // an empty list logs everything
      {"{ABC,}trace.log", "trace.log"},   // so does a list ending in a comma
      {"{ABC}", nullptr},
      {"{ABC}trace.log", nullptr},
      {"{KYN2", nullptr},  // no closing brace
      {"{ABC,KYN2", nullptr},
      {"{ABC", nullptr},            // no comma and no brace
      {"xtrace.log", "trace.log"},  // the first character is dropped
      {"*all.log", "all.log"},
      {"   {KYN2}t.log", "t.log"},  // leading blanks are skipped
      {"  *t.log", "t.log"},
      {"{ABC,KYN2}x}y", "x}y"},  // the path after the first brace
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    const char *path = Kynv2_LogPath(c.value, "KYN2");
    if (!c.path) {
      EXPECT_EQ(path, nullptr);
    } else {
      ASSERT_NE(path, nullptr);
      EXPECT_STREQ(path, c.path);
    }
  }
  EXPECT_EQ(Kynv2_LogPath(nullptr, "KYN2"), nullptr);
  // A listed component with nothing after the brace: an empty path.
  ASSERT_NE(Kynv2_LogPath("{ABC}", "ABC"), nullptr);
  EXPECT_STREQ(Kynv2_LogPath("{ABC}", "ABC"), "");
}

TEST(Kynv2Log, NameMatch) {
  EXPECT_EQ(Kynv2_LogNameMatch("KYN2", "KYN2"), 0);
  EXPECT_EQ(Kynv2_LogNameMatch("KYN2,X", "KYN2"), 0);
  EXPECT_EQ(Kynv2_LogNameMatch("KYN2}x", "KYN2"), 0);
  EXPECT_EQ(Kynv2_LogNameMatch("KYN2 }x", "KYN2"), 1);
  EXPECT_EQ(Kynv2_LogNameMatch("KYN", "KYN2"), 1);
  EXPECT_EQ(Kynv2_LogNameMatch("Kyn2", "KYN2"), 1);
}

std::string read_text(const std::string &path) {
  std::string text;
  FILE *file = fopen(path.c_str(), "r");
  if (!file) return "(no file)";
  int c;
  while ((c = fgetc(file)) != EOF) text += char(c);
  fclose(file);
  return text;
}

// The transfers append their lines; the variable is read on every call, so
// a change takes effect at the next line.
TEST(Kynv2Log, TransfersAppendTheirLines) {
  skivtest::TempDirectory directory;
  const std::string path = directory.path() + "/trace.log";
  Kynv2Model model;
  uint32_t word = 0;
  {
    skivtest::ScopedVariable variable("SLOW_LOGGING", ("{ABC, KYN2}" + path).c_str());
    model.call(CoprocessorKind_MRC, 0, kyn_model_test::fmsr(1, 0), &word);  // disabled: refused
    word = 0x40000000u;
    model.call(CoprocessorKind_MCR, 0, kyn_model_test::fmxr(8, 0), &word);
    model.call(CoprocessorKind_MRC, 0, kyn_model_test::fmrx(0, 0), &word);  // FPSID: no line
    uint32_t words[2] = {};
    model.call(CoprocessorKind_MRRC, 0, 0xEC500B10u, words);
    model.call(CoprocessorKind_MCRR, 0, 0xEC400B10u, words);  // no line
    model.call(CoprocessorKind_MCR, 0, kyn_model_test::fmsr(1, 0), &word);
  }
  model.call(CoprocessorKind_MRC, 0, kyn_model_test::fmsr(1, 0), &word);  // variable gone: no line
  EXPECT_EQ(read_text(path),
            "KYN2::KYNMRC->CANT\n"
            "KYN2::KYNMCR -> DONE\n"
            "KYN2::KYNMRRC -> DONE\n"
            "KYN2::KYNMCR -> DONE\n");
}

// A message longer than the 1000-byte buffer is cut to 999 characters rather
// than written past it.
TEST(Kynv2Log, LongMessageIsCutToTheBuffer) {
  skivtest::TempDirectory directory;
  const std::string path = directory.path() + "/trace.log";
  skivtest::ScopedVariable variable("SLOW_LOGGING", ("*" + path).c_str());
  const std::string long_text(1500, 'x');
  Kynv2_SlowLog("KYN2", "%s", long_text.c_str());
  Kynv2_SlowLog("OTHER", "%s|%d\n", "short", 7);
  EXPECT_EQ(read_text(path), "KYN2::" + std::string(999, 'x') + "OTHER::short|7\n");
}

TEST(Kynv2Log, NothingIsWrittenForAnotherComponentOrAnEmptyValue) {
  skivtest::TempDirectory directory;
  const std::string path = directory.path() + "/trace.log";
  const std::string values[] = {"", "{ABC}" + path, "{kyn2}" + path};
  for (const std::string &value : values) {
    SCOPED_TRACE(value);
    skivtest::ScopedVariable variable("SLOW_LOGGING", value.c_str());
    Kynv2Model model;
    uint32_t word = 0;
    model.call(CoprocessorKind_MRC, 0, kyn_model_test::fmsr(1, 0), &word);
    EXPECT_EQ(read_text(path), "(no file)");
  }
}

}  // namespace
}  // namespace kynv2_test
