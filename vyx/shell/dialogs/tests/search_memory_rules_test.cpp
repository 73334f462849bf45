// Search Memory's checks, pattern bytes and chunked search over a fake
// memory, without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_memory_rules.h"
#include "vyx_dialogs.h"
#include "vyx_strings.h"

namespace search_memory_rules_test {

using namespace vyx_dialogs;

TEST(SearchCheckTest, FieldsInOrder) {
  struct Case {
    const char *pattern;
    bool hex;
    const char *start, *end;
    unsigned message;
    int field;
  };
  // The first rows leave later fields empty or bad as well, which shows that the earliest bad
  // field is the one reported. Addresses above 32 bits are refused, and the end must be greater
  // than the start. The size limit is on end minus start: 0x11000 - 0x1000 is 0x10000 and passes,
  // one more is refused.
  const Case cases[] = {
      {"", false, "", "", IDS_SEARCH_NO_PATTERN, IDC_SEARCHMEM_PATTERN},
      {"ab", false, "", "", IDS_SEARCH_NO_START, IDC_SEARCHMEM_START},
      {"ab", false, "0xZZ", "", IDS_SEARCH_BAD_START, IDC_SEARCHMEM_START},
      {"ab", false, "0x100001000", "0x1100", IDS_SEARCH_BAD_START, IDC_SEARCHMEM_START},
      {"ab", false, "0x1000", "", IDS_SEARCH_NO_END, IDC_SEARCHMEM_END},
      {"ab", false, "0x1000", "x", IDS_SEARCH_BAD_END, IDC_SEARCHMEM_END},
      {"ab", false, "0x1000", "0x100001100", IDS_SEARCH_BAD_END, IDC_SEARCHMEM_END},
      {"ab", false, "0x1000", "0x1000", IDS_SEARCH_BAD_RANGE, IDC_SEARCHMEM_END},
      {"ab", false, "0x1000", "0xFFF", IDS_SEARCH_BAD_RANGE, IDC_SEARCHMEM_END},
      {"ab", false, "0x1000", "0x11000", 0, 0},
      {"ab", false, "0x1000", "0x11001", IDS_SEARCH_RANGE_TOO_LARGE, IDC_SEARCHMEM_END},
      {"0x", true, "0x1000", "0x2000", IDS_SEARCH_BAD_HEX_VALUE, IDC_SEARCHMEM_PATTERN},
      {"0xG1", true, "0x1000", "0x2000", IDS_SEARCH_ILLEGAL_HEX, IDC_SEARCHMEM_PATTERN},
      {"0x", false, "0x1000", "0x2000", 0, 0},  // text kind: the two characters
  };
  for (const Case &c : cases) {
    SearchRange range;
    FieldCheck check = CheckSearchRequest({c.pattern, c.hex, c.start, c.end}, range);
    EXPECT_EQ(c.message, check.message) << c.pattern << " " << c.start << " " << c.end;
    EXPECT_EQ(c.field, check.field) << c.pattern << " " << c.start << " " << c.end;
    // This message is the one checked for an argument: the limit itself, to be formatted into its
    // text.
    if (c.message == IDS_SEARCH_RANGE_TOO_LARGE) {
      EXPECT_TRUE(check.formatted);
      EXPECT_EQ(0x10000ul, check.argument);
    }
  }
}

TEST(SearchCheckTest, PatternBytes) {
  struct Case {
    const char *pattern;
    bool hex;
    std::vector<unsigned char> bytes;
  };
  // The 0x prefix is optional and its x may be either case. An odd number of digits is filled with
  // a leading zero, so ABC becomes 0A BC and not AB 0C.
  const Case cases[] = {
      {"0xABC", true, {0x0A, 0xBC}}, {"ABCD", true, {0xAB, 0xCD}},    {"0X1f", true, {0x1F}},
      {"abc", true, {0x0A, 0xBC}},   {"Hi!", false, {'H', 'i', '!'}},
  };
  for (const Case &c : cases) {
    SearchRange range;
    ASSERT_TRUE(CheckSearchRequest({c.pattern, c.hex, "0x1000", "0x2FFF"}, range).Accepted()) << c.pattern;
    EXPECT_EQ(c.bytes, range.bytes) << c.pattern;
    EXPECT_EQ(0x1000u, range.start);
    // The end is kept as typed and is the last address of the range, not one past it.
    EXPECT_EQ(0x2FFFu, range.end);
  }
}

// A memory of the range's bytes: reads record their address and size; one
// address may be refused, and answers may be cut short.
class FakeMemory : public IMemorySearchTarget {
 public:
  FakeMemory(uint32_t base, size_t size) : base_(base), bytes_(size, 0) {}
  // The pattern must lie wholly inside the memory, since the index address - base_ + i isn't
  // checked.
  void Put(uint32_t address, const std::vector<unsigned char> &pattern) {
    for (size_t i = 0; i < pattern.size(); ++i) bytes_[address - base_ + i] = pattern[i];
  }
  void BeginProgress() override { log.push_back("begin"); }
  void EndProgress() override { log.push_back("end"); }
  bool ReadMemory(uint32_t address, uint32_t size, std::vector<unsigned char> &out) override {
    // Recorded before the refusal, so a refused read also appears in reads.
    reads.push_back({address, size});
    if (address == refused) return false;
    // A short answer still returns true; the size of out is the only sign that bytes are lacking.
    uint32_t answered = size > answer_limit ? answer_limit : size;
    out.clear();
    for (uint32_t i = 0; i < answered; ++i) {
      // The sum is made in 64 bits so that it can't wrap to 0 near the top of the address space.
      // Addresses outside the memory read as 0.
      uint64_t at = uint64_t(address) + i;
      out.push_back(at >= base_ && at - base_ < bytes_.size() ? bytes_[at - base_] : 0);
    }
    return true;
  }
  void ShowHit(uint32_t address, uint32_t length) override {
    log.push_back("hit");
    hits.push_back({address, length});
  }
  void ShowEndReached() override { log.push_back("end of range"); }

  struct Span {
    uint32_t address, size;
    bool operator==(const Span &o) const { return address == o.address && size == o.size; }
  };
  std::vector<Span> reads;
  std::vector<Span> hits;
  std::vector<std::string> log;
  // The defaults switch both limits off: no test reads at 0xFFFFFFFF, and no read is longer than
  // the answer limit.
  uint32_t refused = 0xFFFFFFFF;
  uint32_t answer_limit = 0xFFFFFFFF;

 private:
  uint32_t base_;
  std::vector<unsigned char> bytes_;
};

const std::vector<unsigned char> kPattern = {0xDE, 0xAD, 0xBE, 0xEF};

SearchRange Range(uint32_t start, uint32_t end) { return {kPattern, start, end}; }

TEST(MemorySearchTest, ChunksOverlapAndFindNextGoesOn) {
  FakeMemory memory(0x1000, 0x2000);
  // 4000 is 0xFA0, so the first chunk ends at 0x1F9F and holds just two bytes of this pattern. It
  // is found because the second chunk starts three bytes before the first one's end, one less than
  // the pattern's length.
  memory.Put(0x1F9E, kPattern);
  memory.Put(0x2500, kPattern);
  CMemorySearch search;
  search.Find(memory, Range(0x1000, 0x2FFF), "0xDEADBEEF");
  // 4000 bytes at 0x1000, then from 0x1000 + 4000 - 4 + 1.
  EXPECT_EQ((std::vector<FakeMemory::Span>{{0x1000, 4000}, {0x1F9D, 4000}}), memory.reads);
  EXPECT_EQ((std::vector<FakeMemory::Span>{{0x1F9E, 4}}), memory.hits);
  EXPECT_TRUE(search.FindNextEnabled());
  EXPECT_EQ((std::vector<std::string>{"begin", "hit", "end"}), memory.log);

  memory.reads.clear();
  memory.log.clear();
  search.FindNext(memory, Range(0x1000, 0x2FFF), "0xDEADBEEF");
  ASSERT_FALSE(memory.reads.empty());
  // Find Next goes on one byte after the last hit at 0x1F9E, not after the whole pattern, so
  // overlapping matches aren't skipped.
  EXPECT_EQ(0x1F9Fu, memory.reads[0].address);
  EXPECT_EQ(0x2500u, memory.hits.back().address);
  EXPECT_EQ((std::vector<std::string>{"begin", "hit", "end"}), memory.log);
  // Two searches with the same text leave one entry.
  EXPECT_EQ((std::vector<std::string>{"0xDEADBEEF"}), search.History());
}

TEST(MemorySearchTest, APatternEndingAtTheEndAddressIsFound) {
  FakeMemory memory(0x1000, 0x2000);
  memory.Put(0x1FFC, kPattern);  // its last byte at 0x1FFF
  CMemorySearch search;
  search.Find(memory, Range(0x1F00, 0x1FFF), "p");
  // Both ends count, so the size is 0x1FFF - 0x1F00 + 1 = 0x100. Without the + 1 the pattern's
  // last byte would not be read.
  EXPECT_EQ((std::vector<FakeMemory::Span>{{0x1F00, 0x100}}), memory.reads);
  EXPECT_EQ((std::vector<FakeMemory::Span>{{0x1FFC, 4}}), memory.hits);
}

TEST(MemorySearchTest, NoHitEndsTheRangeAndFindStartsAgain) {
  FakeMemory memory(0x1000, 0x2000);
  memory.Put(0x1100, kPattern);
  CMemorySearch search;
  search.Find(memory, Range(0x1000, 0x1200), "p");
  search.FindNext(memory, Range(0x1000, 0x1200), "p");
  EXPECT_FALSE(search.FindNextEnabled());
  // Progress ends before the end message is shown, so the two don't overlap.
  EXPECT_EQ((std::vector<std::string>{"begin", "hit", "end", "begin", "end", "end of range"}), memory.log);
  memory.reads.clear();
  search.Find(memory, Range(0x1000, 0x1200), "p");
  ASSERT_FALSE(memory.reads.empty());
  // Find takes the range's start again and doesn't continue from the earlier hit at 0x1100.
  EXPECT_EQ(0x1000u, memory.reads[0].address);
  EXPECT_TRUE(search.FindNextEnabled());
}

TEST(MemorySearchTest, ARefusedReadEndsSilently) {
  FakeMemory memory(0x1000, 0x2000);
  // This is where the second chunk starts, so the first read succeeds and the refusal comes
  // midway.
  memory.refused = 0x1F9D;
  CMemorySearch search;
  search.Find(memory, Range(0x1000, 0x2FFF), "p");
  // Progress is still closed, but no end message appears, because the range wasn't searched to its
  // end.
  EXPECT_EQ((std::vector<std::string>{"begin", "end"}), memory.log);
  EXPECT_FALSE(search.FindNextEnabled());
}

TEST(MemorySearchTest, AShortAnswerIsComparedOnlyOverItsBytes) {
  // The engine answers 2 bytes of every read; the pattern is never taken
  // from beyond them, even though memory holds it there.
  FakeMemory memory(0x1000, 0x100);
  memory.Put(0x1001, kPattern);
  memory.answer_limit = 2;
  CMemorySearch search;
  search.Find(memory, Range(0x1000, 0x10FF), "p");
  EXPECT_TRUE(memory.hits.empty());
  // Answers shorter than the pattern must not keep the search going for ever; it still gets to the
  // end of the range.
  EXPECT_EQ("end of range", memory.log.back());
}

TEST(MemorySearchTest, EachPatternOnceAtTheTopOfTheHistory) {
  FakeMemory memory(0x1000, 0x100);
  CMemorySearch search;
  for (const char *text : {"one", "two", "one", "three"}) search.Find(memory, Range(0x1000, 0x10FF), text);
  // A repeated pattern keeps its place: after "one", "two", "one" the list is two, one, and
  // "three" then goes on top. The memory is all zeros, so searches without a hit are remembered
  // too.
  EXPECT_EQ((std::vector<std::string>{"three", "two", "one"}), search.History());
}

}  // namespace search_memory_rules_test
