// The dump log over files beside the test program, named through
// VYX_DUMP_LOG: appending across objects and across Close, the 1023-character
// cut of formatted texts, a file that cannot be opened, and the default name.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dump_log.h"

namespace {

std::string ProgramDirectory() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string full(path, n);
  return full.substr(0, full.find_last_of("\\/") + 1);
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DumpLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDumpLog().Close();  // whatever an earlier test left open
    path_ = ProgramDirectory() + "vyx_storage_dump_" + std::to_string(GetCurrentProcessId()) + ".dmp";
    DeleteFileA(path_.c_str());
    saved_ = GetEnvironmentVariableA("VYX_DUMP_LOG", saved_value_, sizeof saved_value_) > 0;
    SetEnvironmentVariableA("VYX_DUMP_LOG", path_.c_str());
  }
  void TearDown() override {
    CDumpLog().Close();
    DeleteFileA(path_.c_str());
    SetEnvironmentVariableA("VYX_DUMP_LOG", saved_ ? saved_value_ : nullptr);
  }

  std::string path_;
  bool saved_ = false;
  char saved_value_[MAX_PATH] = "";
};

TEST_F(DumpLogTest, TheVariableNamesTheFileAndTwoObjectsAppendToIt) {
  {
    CDumpLog first;
    EXPECT_EQ(first.WriteText("\n     Unit specific"), 1);
  }
  // A text file of the platform: opened in text mode ("a"), line breaks
  // reach it as CR LF.
  EXPECT_EQ(ReadFile(path_), "\r\n     Unit specific");
  {
    CDumpLog second;
    EXPECT_EQ(second.Printf("\nUnit %d of %s", 2, "Target"), 1);
  }
  EXPECT_EQ(ReadFile(path_), "\r\n     Unit specific\r\nUnit 2 of Target");
}

TEST_F(DumpLogTest, AWriteAfterCloseReopensTheFile) {
  CDumpLog log;
  EXPECT_EQ(log.WriteText("one"), 1);
  log.Close();
  EXPECT_EQ(log.WriteText("two"), 1);
  EXPECT_NE(log.Open(), nullptr);
  log.Close();
  EXPECT_EQ(ReadFile(path_), "onetwo");
}

TEST_F(DumpLogTest, FormattedTextsAreCutAt1023Characters) {
  struct Case {
    size_t length;   // characters the format produces
    size_t written;  // characters that reach the file
  };
  const Case cases[] = {{1022, 1022}, {1023, 1023}, {1024, 1023}, {2000, 1023}};
  for (const Case &c : cases) {
    CDumpLog log;
    const std::string text(c.length - 1, 'x');
    EXPECT_EQ(log.Printf("%s|", text.c_str()), 1);
    log.Close();
    std::string expected = (text + "|").substr(0, c.written);
    EXPECT_EQ(ReadFile(path_), expected) << c.length;
    DeleteFileA(path_.c_str());
  }
}

TEST_F(DumpLogTest, AFileThatCannotBeOpenedDropsTheWrite) {
  const std::string unreachable = ProgramDirectory() + "no_such_folder_47100\\dump.dmp";
  SetEnvironmentVariableA("VYX_DUMP_LOG", unreachable.c_str());
  CDumpLog log;
  EXPECT_EQ(log.Open(), nullptr);
  EXPECT_EQ(log.WriteText("lost"), 0);
  EXPECT_EQ(log.Printf("%s", "lost"), 0);
  // The next write meets a file that can be opened.
  SetEnvironmentVariableA("VYX_DUMP_LOG", path_.c_str());
  EXPECT_EQ(log.WriteText("kept"), 1);
  log.Close();
  EXPECT_EQ(ReadFile(path_), "kept");
}

TEST_F(DumpLogTest, WithoutTheVariableTheFileIsInTheDriveRoot) {
  const char *const kDefault = "c:\\tev3.dmp";
  const bool existed = GetFileAttributesA(kDefault) != INVALID_FILE_ATTRIBUTES;
  SetEnvironmentVariableA("VYX_DUMP_LOG", nullptr);
  CDumpLog log;
  if (log.Open() == nullptr) GTEST_SKIP() << "the drive root cannot be written here";
  log.Close();
  EXPECT_NE(GetFileAttributesA(kDefault), INVALID_FILE_ATTRIBUTES);
  if (!existed) DeleteFileA(kDefault);
}

}  // namespace
