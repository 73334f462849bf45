// Text buffers: appending characters, texts and formatted texts to buffers
// the client owns and buffers the toolbox grows.
#include <gtest/gtest.h>

#include <string>

#include "dbg_buf.h"
#include "dbg_errors.h"
#include "value_session.h"

namespace values_test {
namespace buffer_test {
namespace {

// A buffer the client owns: a fixed area and no growth procedure.
struct ClientBuffer {
  // The start text and its terminator must fit in size bytes, as memcpy does not check. The buffer
  // points into this object's own area, so a copied ClientBuffer would still point at the area of
  // the one it was copied from.
  explicit ClientBuffer(int size, const char *start = "") : area(size_t(size), '\0') {
    buffer.data = &area[0];
    buffer.size = size;
    buffer.length = int32_t(strlen(start));
    memcpy(buffer.data, start, strlen(start) + 1);
    buffer.on_full = nullptr;
    buffer.owned = 0;
  }
  std::string text() const { return std::string(buffer.data, size_t(buffer.length)); }
  std::string area;
  Dbg_Buf buffer;
};

// size_after tells growth from cutting: it stays equal to size for a client's buffer and shows how
// far an owned one was enlarged.
struct StringCase {
  const char *name;
  bool owned;
  int size;
  const char *start;
  const char *text;
  int result;
  const char *expected;
  int size_after;
};

// A buffer of size n holds n - 1 characters and the terminator, so "abc" needs 4 bytes. At size 3
// a client's buffer keeps "ab", while an owned one doubles to 6 and takes it all. One append
// doubles at most once: size 2 becomes 4, which holds "abc" of "abcdef", and the call still
// reports the buffer as full.
const StringCase kStringCases[] = {
    {"client_too_small_cuts", false, 3, "", "abc", ErrMess_BufferFull, "ab", 3},
    {"client_fits", false, 4, "", "abc", 0, "abc", 4},
    {"client_full_appends_nothing", false, 3, "xy", "abc", ErrMess_BufferFull, "xy", 3},
    {"owned_grows_once", true, 3, "", "abc", 0, "abc", 6},
    {"owned_one_doubling_not_enough", true, 2, "", "abcdef", ErrMess_BufferFull, "abc", 4},
    {"null_text", true, 16, "", nullptr, 0, "<NULL>", 16},
};

class StringToBuf : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringToBuf, AppendsWhatFits) {
  const StringCase &c = GetParam();
  if (c.owned) {
    Buffer buffer(c.size);
    ASSERT_EQ(Dbg_StringToBuf(buffer.get(), c.start), 0);
    EXPECT_EQ(Dbg_StringToBuf(buffer.get(), c.text), c.result);
    EXPECT_EQ(buffer.text(), c.expected);
    EXPECT_EQ(buffer.get()->size, c.size_after);
    // The terminator must sit at length even after a cut, or readers that take data as a C string
    // would run on.
    EXPECT_EQ(buffer.get()->data[buffer.get()->length], '\0');
  } else {
    ClientBuffer buffer(c.size, c.start);
    EXPECT_EQ(Dbg_StringToBuf(&buffer.buffer, c.text), c.result);
    EXPECT_EQ(buffer.text(), c.expected);
    EXPECT_EQ(buffer.buffer.size, c.size_after);
    EXPECT_EQ(buffer.buffer.data[buffer.buffer.length], '\0');
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StringToBuf, ::testing::ValuesIn(kStringCases),
                         [](const ::testing::TestParamInfo<StringCase> &info) { return info.param.name; });

struct CharCase {
  const char *name;
  bool owned;
  int size;
  const char *start;
  int result;
  const char *expected;
};

// One character needs two free bytes, its own and the terminator's: size 2 takes "x" when empty
// but refuses it after "a".
const CharCase kCharCases[] = {
    {"client_two_free", false, 2, "", 0, "x"},
    {"client_one_free", false, 2, "a", ErrMess_BufferFull, "a"},
    {"owned_grows", true, 2, "a", 0, "ax"},
};

class CharToBuf : public ::testing::TestWithParam<CharCase> {};

TEST_P(CharToBuf, NeedsRoomForTheTerminator) {
  const CharCase &c = GetParam();
  if (c.owned) {
    Buffer buffer(c.size);
    ASSERT_EQ(Dbg_StringToBuf(buffer.get(), c.start), 0);
    EXPECT_EQ(Dbg_CharToBuf(buffer.get(), 'x'), c.result);
    EXPECT_EQ(buffer.text(), c.expected);
  } else {
    ClientBuffer buffer(c.size, c.start);
    EXPECT_EQ(Dbg_CharToBuf(&buffer.buffer, 'x'), c.result);
    EXPECT_EQ(buffer.text(), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CharToBuf, ::testing::ValuesIn(kCharCases),
                         [](const ::testing::TestParamInfo<CharCase> &info) { return info.param.name; });

TEST(BufPrintf, FormatsWithTheRuntimeRules) {
  Buffer buffer(8);
  // The result has 10 characters and needs 11 bytes, so the buffer of 8 must grow on the way.
  EXPECT_EQ(Dbg_BufPrintf(buffer.get(), "%d-%s|%5.2f", 42, "x", 2.5), 0);
  EXPECT_EQ(buffer.text(), "42-x| 2.50");
}

TEST(BufPrintf, ATextLongerThanTheAreaIsCutNotOverrun) {
  // The buffer has room for all 300 characters, so the cut at 255 comes from the area the text is
  // formatted in, not from the buffer.
  Buffer buffer(1024);
  std::string long_text(300, 'a');
  EXPECT_EQ(Dbg_BufPrintf(buffer.get(), "%s", long_text.c_str()), ErrMess_BufferFull);
  EXPECT_EQ(buffer.text(), std::string(255, 'a'));
}

TEST(BufMsgPrintf, TheExportedFormTakesArgumentsByTheTagsConversions) {
  ValueSession session;
  ASSERT_NE(session.state(), nullptr);
  Buffer buffer;
  // The exported C form, not the typed template the toolbox's own code calls.
  int (*exported)(Dbg_Buf *, const char *, ...) = Dbg_BufMsgPrintf;
  EXPECT_EQ(exported(buffer.get(), "ErrMess_BadDbgDataItemPos", 0x40, "info"), 0);
  EXPECT_EQ(buffer.text(), "Bad item in debug data at offset 0x40 (info)");
}

TEST(NewBuf, RefusesANullOut) { EXPECT_EQ(Dbg_NewBuf(nullptr, 16), ErrMess_Internal); }

}  // namespace
}  // namespace buffer_test
}  // namespace values_test
