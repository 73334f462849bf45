// The names of the per-instance settings: the instance name's form, the keys
// the start-up sweep looks at, the default session file, wildcards and the
// hive signature.
#include <gtest/gtest.h>

#include <string>

#include "session_names.h"

namespace session_names_test {

using vyx_session::LocalStamp;

TEST(InstanceNameTest, FullYearThenTimeThenThread) {
  LocalStamp stamp;
  stamp.year = 2026;
  stamp.month = 3;
  stamp.day = 7;
  stamp.hour = 9;
  stamp.minute = 5;
  stamp.second = 4;
  stamp.milliseconds = 21;
  // Seconds and milliseconds stand together without a separator: 4 and 21 are padded to "04" and
  // "021" and give "04021".
  EXPECT_EQ(vyx_session::format_instance_name(stamp, 0x2A), "20260307-0905-04021-thr0x0000002A");
  stamp.month = 12;
  stamp.day = 31;
  stamp.hour = 23;
  stamp.minute = 59;
  stamp.second = 59;
  stamp.milliseconds = 999;
  // A thread number with its top bit set must still print as eight hex digits, without a sign.
  EXPECT_EQ(vyx_session::format_instance_name(stamp, 0xDEADBEEF), "20261231-2359-59999-thr0xDEADBEEF");
  EXPECT_EQ(vyx_session::instance_object_name("20260307-0905-04021-thr0x0000002A"),
            "VYXInstance-20260307-0905-04021-thr0x0000002A");
}

TEST(InstanceNameTest, SweepLooksAtKeysWithTwoLeadingDigits) {
  // "42" is the shortest name that passes; "4" and the empty name check that the length is tested
  // before the characters. "4a" and "a42" each fail on one of the two positions.
  struct Case {
    const char *name;
    bool looked_at;
  } const kCases[] = {
      {"20260307-0905-04021-thr0x0000002A", true},
      {"00VYXTemp-thr0x00000010", true},
      {"42", true},
      {"4", false},
      {"", false},
      {"4a", false},
      {"a42", false},
      {"Settings", false},
      {"Recent Sessions", false},
  };
  for (const Case &c : kCases) EXPECT_EQ(vyx_session::is_instance_key_name(c.name), c.looked_at) << c.name;
}

TEST(DefaultSessionPathTest, HomeWithOneTrailingSeparatorRemoved) {
  // The row with two trailing backslashes loses one and regains one from the file name, so two
  // remain. An empty home leaves just the file name with its leading backslash.
  struct Case {
    const char *home;
    const char *path;
  } const kCases[] = {
      {"C:\\Users\\me\\", "C:\\Users\\me\\default-1-2-0-0.ses"},
      {"C:\\Users\\me", "C:\\Users\\me\\default-1-2-0-0.ses"},
      {"C:\\Users\\me/", "C:\\Users\\me\\default-1-2-0-0.ses"},
      {"C:\\WINDOWS\\\\", "C:\\WINDOWS\\\\default-1-2-0-0.ses"},
      {"", "\\default-1-2-0-0.ses"},
  };
  for (const Case &c : kCases) EXPECT_EQ(vyx_session::default_session_path(c.home), c.path) << c.home;
}

TEST(StartDirectoryTest, CurrentDirectoryElseTheProgramsFolder) {
  // The first row has a usable program path too, which shows that the current directory wins.
  // "C:\vyx.exe" is cut to "C:", without the backslash.
  struct Case {
    bool have_current;
    const char *current;
    const char *program;
    bool found;
    const char *directory;
  } const kCases[] = {
      {true, "C:\\work", "C:\\tools\\vyx.exe", true, "C:\\work"},
      {false, "", "C:\\tools\\bin\\vyx.exe", true, "C:\\tools\\bin"},
      {false, "", "C:\\vyx.exe", true, "C:"},
      {false, "", "vyx.exe", false, ""},
      {false, "", "", false, ""},
  };
  for (const Case &c : kCases) {
    // The preset text makes it visible that a failed call does not write to the directory.
    std::string directory = "unchanged";
    EXPECT_EQ(vyx_session::start_directory_from(c.have_current, c.current, c.program, directory), c.found)
        << c.program;
    EXPECT_EQ(directory, c.found ? c.directory : "unchanged") << c.program;
  }
}

TEST(SessionFileTest, WildcardsAndHiveSignature) {
  EXPECT_TRUE(vyx_session::has_wildcard("C:\\*.ses"));
  EXPECT_TRUE(vyx_session::has_wildcard("C:\\a?.ses"));
  EXPECT_FALSE(vyx_session::has_wildcard("C:\\a.ses"));

  // Two bytes follow the signature, so the test also shows that just the first four are compared.
  const uint8_t hive[] = {'r', 'e', 'g', 'f', 0, 0};
  const uint8_t text[] = {'[', 'R', 'o', 'o', 't', ']'};
  const uint8_t upper[] = {'R', 'E', 'G', 'F'};
  EXPECT_TRUE(vyx_session::has_hive_signature(hive, sizeof hive));
  EXPECT_TRUE(vyx_session::has_hive_signature(hive, 4));
  // The fourth byte is there in the array, but the length passed in must decide.
  EXPECT_FALSE(vyx_session::has_hive_signature(hive, 3));
  EXPECT_FALSE(vyx_session::has_hive_signature(text, sizeof text));
  // The signature is compared byte for byte, so capitals do not match.
  EXPECT_FALSE(vyx_session::has_hive_signature(upper, sizeof upper));
}

}  // namespace session_names_test
