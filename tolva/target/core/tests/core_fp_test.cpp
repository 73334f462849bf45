// The Qor core kind's Kyn and Ostra floating-point vectors over the scripted
// agent's coprocessors 11 and 1: register images, write-back, conversions,
// register tables and their formats, contexts and memory forms.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "core_session.h"
#include "dbg_int64.h"
#include "register_exports.h"
#include "sdm_register_map.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

using Image = std::vector<uint32_t>;

// A double as its two words. Comparing bits instead of values lets the tests tell -0 from +0 and
// match NaNs, which never compare equal as doubles.
struct Bits {
  uint32_t hi;
  uint32_t lo;
  bool operator==(const Bits &other) const { return hi == other.hi && lo == other.lo; }
};

// Lets a failed expectation print the two words in hexadecimal.
std::ostream &operator<<(std::ostream &out, const Bits &bits) {
  char text[32];
  snprintf(text, sizeof text, "%08lx:%08lx", static_cast<unsigned long>(bits.hi),
           static_cast<unsigned long>(bits.lo));
  return out << text;
}

// Builds a host double from its bits, so {0x3FF80000, 0} gives 1.5. The copy through Dbg_Int64
// relies on that pair having the layout of a host double; memcpy avoids reading one type through a
// pointer to another.
double to_host(Bits bits) {
  Dbg_Int64 pair = {bits.lo, int32_t(bits.hi)};
  double value;
  memcpy(&value, &pair, sizeof value);
  return value;
}

Bits from_host(double value) {
  Dbg_Int64 pair;
  memcpy(&pair, &value, sizeof pair);
  return Bits{uint32_t(pair.hi), pair.lo};
}

// The register operations take images of four words, so shorter ones in the case tables are filled
// up with zeros before their address is passed on.
Image padded(Image image) {
  image.resize(4, 0);
  return image;
}

// A table's rows add up to the block fp_read_all gives.
int table_bytes(const RegisterDescriptor *table, int count) {
  // The sum has to be signed, because some rows have a negative size that steps back over the
  // block. In the plain Kyn table d0 (8), a step of -8, s0 (4) and s1 (4) add up to 8 bytes.
  int total = 0;
  for (int i = 0; i < count; ++i) total += int32_t(table[i].size);
  return total;
}

// Fills the image with 0xEEEEEEEE first, so a caller can see which words the read wrote and which
// it left alone. The answer is handed out only when asked for.
Image read_register(DbgProcessorState *state, int number, int *result = nullptr) {
  Image image(4, 0xEEEEEEEE);
  int answer = state->ops.fp_read(state, number, image.data());
  if (result) *result = answer;
  return image;
}

// A started core whose Kyn registers hold d1 = 1.5 and known control words
// (fpinst among them).
struct KynSession {
  // The registers are scripted before start() and the log is cleared after it. A constructor
  // cannot use gtest's fatal assertions, so the outcome is kept in started for the test to check.
  explicit KynSession(bool big_endian = false) {
    core.add_core_module();
    if (big_endian) {
      core.agent().set_open_result(241);
      core.agent().set_big_endian(true);
    }
    // Low word first: the two words together are 0x3FF8000000000000, which is 1.5.
    core.agent().set_coprocessor_register(0, 11, 1, {0x00000000, 0x3FF80000});
    core.agent().set_coprocessor_register(0, 11, 16, {0x41011090});
    core.agent().set_coprocessor_register(0, 11, 17, {0xA1B30510});
    core.agent().set_coprocessor_register(0, 11, 18, {0x40000000});
    core.agent().set_coprocessor_register(0, 11, 19, {0xEE000A00});
    started = core.start();
    state = core.state();
    core.clear_log();
  }
  CoreSession core;
  bool started = false;
  DbgProcessorState *state = nullptr;
};

class KynRegisters : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(kyn.started); }
  Image read(int number, int *result = nullptr) { return read_register(state, number, result); }
  // Must stay ahead of core and state. Members are initialised in order of declaration, and both
  // take their value from this one.
  KynSession kyn;
  CoreSession &core = kyn.core;
  DbgProcessorState *state = kyn.state;
};

TEST_F(KynRegisters, KindOneInstallsTheKynVectorWithPlainDoubles) {
  EXPECT_EQ(1, state->controller->fp_kind);
  EXPECT_EQ(0, state->controller->mixed_doubles);
  EXPECT_NE(0u, state->installed_vectors & DbgVector_FloatingPoint);
}

TEST_F(KynRegisters, ReadsDoublesSinglesAndControlWordsAsImages) {
  // 32 to 63 are singles, 64 to 79 doubles and 80 to 83 control words. The first word of a value's
  // image names its form, 0 for single and 1 for double; control words have no such tag. Singles
  // are halves of doubles, so 34 and 35 show the low and high word of d1. Numbers 84 and 16 answer
  // 0 but write nothing.
  const struct {
    int number;
    Image image;
  } cases[] = {
      {65, {1, 0x00000000, 0x3FF80000, 0xEEEEEEEE}},          {34, {0, 0x00000000, 0xEEEEEEEE, 0xEEEEEEEE}},
      {35, {0, 0x3FF80000, 0xEEEEEEEE, 0xEEEEEEEE}},          {64, {1, 0, 0, 0xEEEEEEEE}},
      {80, {0x41011090, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}}, {81, {0xA1B30510, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}},
      {82, {0x40000000, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}}, {83, {0xEE000A00, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}},
      {84, {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}}, {16, {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}},
  };
  for (const auto &c : cases) {
    int result = -1;
    EXPECT_EQ(c.image, read(c.number, &result)) << c.number;
    EXPECT_EQ(0, result) << c.number;
  }
  // A single read of 20 registers (mask 0xfffff: 16 doubles and 4 control words) serves all the
  // cases; the rest come from the cache.
  EXPECT_EQ(std::vector<std::string>{"RDI_CPRead(m0, 0xb, 0xfffff) = 0"}, core.calls_of("RDI_CPRead"));
  // 36 words: two for each of 16 doubles, then the four control words from word 32. The high word
  // of d1 is therefore word 3.
  uint32_t block[36] = {};
  ASSERT_EQ(0, Dbg_ReadFPRegisters(state, block));
  EXPECT_EQ(0x3FF80000u, block[3]);
  EXPECT_EQ(0x41011090u, block[32]);
  EXPECT_EQ(0x40000000u, block[34]);
}

TEST_F(KynRegisters, AFailedReadLeavesTheRegistersNotValid) {
  // Without this the read would be answered from the cache and the refusal would never be met.
  state->ops.fp_invalidate(state);
  core.agent().refuse_next(RDIEntry_CPRead, RDIError_NotInitialised);
  int result = 0;
  read(65, &result);
  EXPECT_EQ(0x102B, result);
  EXPECT_EQ(0, core.cache()->kyn_state.valid);
  uint32_t block[36] = {};
  // The refusal held for one call only. Since the cache is marked not valid, this read goes to the
  // agent again and succeeds.
  EXPECT_EQ(0, Dbg_ReadFPRegisters(state, block));
  EXPECT_EQ(0x3FF80000u, block[3]);
}

TEST_F(KynRegisters, WritesOnlyTheChangedRegistersBack) {
  // The mask has one bit per changed register, counted from d0: 66 is d2, bit 2 (0x4), and 81 is
  // register 17 (0x20000). Singles 36 and 37 are the halves of d2, so writing one sends the whole
  // double. Case 37 passes the double 1.5, which is narrowed to 0x3fc00000 before it is stored.
  const struct {
    int number;
    Image image;
    const char *write;
  } cases[] = {
      {66, {1, 0x00000000, 0x40000000}, "RDI_CPWrite(m0, 0xb, 0x4, 0x0, 0x40000000) = 0"},
      {36, {0, 0x3F800000}, "RDI_CPWrite(m0, 0xb, 0x4, 0x3f800000, 0x0) = 0"},
      {37, {1, 0x00000000, 0x3FF80000}, "RDI_CPWrite(m0, 0xb, 0x4, 0x0, 0x3fc00000) = 0"},
      {81, {0x700}, "RDI_CPWrite(m0, 0xb, 0x20000, 0x700) = 0"},
      {82, {0xC0000000}, "RDI_CPWrite(m0, 0xb, 0x40000, 0xc0000000) = 0"},
      {83, {0xEE000A1F}, "RDI_CPWrite(m0, 0xb, 0x80000, 0xee000a1f) = 0"},
  };
  for (const auto &c : cases) {
    // A new session for each case, so that a register changed by one case cannot show up in the
    // flush of the next.
    KynSession fresh;
    ASSERT_TRUE(fresh.started);
    DbgProcessorState *state = fresh.state;
    ASSERT_EQ(0, Dbg_WriteFPRegister(state, c.number, padded(c.image).data())) << c.number;
    // A register write changes only the cache; the agent is not called until the flush.
    EXPECT_TRUE(fresh.core.calls_of("RDI_CPWrite").empty());
    EXPECT_EQ(0, state->ops.fp_flush(state));
    // The second flush must send nothing, since the first cleared the record of changes.
    EXPECT_EQ(0, state->ops.fp_flush(state));
    EXPECT_EQ(std::vector<std::string>{c.write}, fresh.core.calls_of("RDI_CPWrite")) << c.number;
  }
  EXPECT_EQ(0, state->ops.fp_flush(state));
  EXPECT_TRUE(core.calls_of("RDI_CPWrite").empty());
}

// Register 80 exists but cannot be written (0x1013). 84, 31 and 16 are no Kyn registers (0x102A),
// although reading 84 or 16 answers 0. An image with form tag 2 cannot be turned into a double
// here (0x107D). None of them may leave a change behind for the flush.
TEST_F(KynRegisters, RefusesRegistersItCannotWrite) {
  Image image = padded({0});
  EXPECT_EQ(0x1013, Dbg_WriteFPRegister(state, 80, image.data()));
  EXPECT_EQ(0x102A, Dbg_WriteFPRegister(state, 84, image.data()));
  EXPECT_EQ(0x102A, Dbg_WriteFPRegister(state, 31, image.data()));
  EXPECT_EQ(0x102A, Dbg_WriteFPRegister(state, 16, image.data()));
  image = padded({2, 0x3FFF, 0x80000000, 0});
  EXPECT_EQ(0x107D, Dbg_WriteFPRegister(state, 64, image.data()));
  EXPECT_EQ(0, state->ops.fp_flush(state));
  EXPECT_TRUE(core.calls_of("RDI_CPWrite").empty());
}

TEST_F(KynRegisters, AWriteBackThatFailsIsKeptForTheNextFlush) {
  Image image = padded({1, 0, 0x40000000});
  ASSERT_EQ(0, Dbg_WriteFPRegister(state, 66, image.data()));
  core.agent().refuse_next(RDIEntry_CPWrite, RDIError_NotInitialised);
  EXPECT_EQ(RDIError_NotInitialised, state->ops.fp_flush(state));
  // Invalidating must not lose a change that is still to be sent: the refresh still answers 1, the
  // read shows the written value, and the next flush sends the same write again.
  state->ops.fp_invalidate(state);
  EXPECT_EQ(1, state->ops.fp_refresh(state, 1));
  EXPECT_EQ(Image({1, 0, 0x40000000, 0xEEEEEEEE}), read(66));
  EXPECT_EQ(0, state->ops.fp_flush(state));
  EXPECT_EQ((std::vector<std::string>{"RDI_CPWrite(m0, 0xb, 0x4, 0x0, 0x40000000) = 128",
                                      "RDI_CPWrite(m0, 0xb, 0x4, 0x0, 0x40000000) = 0"}),
            core.calls_of("RDI_CPWrite"));
}

TEST_F(KynRegisters, ConvertsImagesToAndFromDoubles) {
  // Singles are widened, so 0x3FC00000 becomes 0x3FF80000:0. This vector has no conversion for
  // form tags 2 and 3; they answer 0x107D.
  const struct {
    Image image;
    Bits value;
    int result;
  } cases[] = {
      {{1, 0x00000000, 0x3FF80000}, {0x3FF80000, 0}, 0},
      {{0, 0x3FC00000}, {0x3FF80000, 0}, 0},
      {{0, 0xBF800000}, {0xBFF00000, 0}, 0},
      {{2, 0x3FFF, 0x80000000}, {0, 0}, 0x107D},
      {{3, 0, 0}, {0, 0}, 0x107D},
  };
  for (const auto &c : cases) {
    // A value that no case expects, which shows that a refused conversion still sets the result to
    // zero.
    double value = 99.0;
    EXPECT_EQ(c.result, Dbg_FPRegToDouble(state, &value, padded(c.image).data()));
    EXPECT_EQ(c.value, from_host(value));
  }
  Image image(4, 0xEEEEEEEE);
  EXPECT_EQ(0, Dbg_DoubleToFPReg(state, image.data(), to_host({0x3FF00000, 0})));
  // The conversion fills all four words, clearing the unused last one.
  EXPECT_EQ(Image({1, 0, 0x3FF00000, 0}), image);
}

TEST(KynBigEndian, DoublesKeepTheHighWordFirst) {
  // With a big-endian target both the image and memory hold the high word first, where the
  // little-endian tests have it second. The conversions must follow the same order, or 1.5 would
  // come back with its halves exchanged.
  KynSession fixture(true);
  ASSERT_TRUE(fixture.started);
  DbgProcessorState *state = fixture.state;
  Image image(4, 0xEEEEEEEE);
  EXPECT_EQ(0, Dbg_DoubleToFPReg(state, image.data(), to_host({0x3FF00000, 0})));
  EXPECT_EQ(Image({1, 0x3FF00000, 0, 0}), image);
  double value = 0;
  Image stored = padded({1, 0x3FF80000, 0});
  EXPECT_EQ(0, Dbg_FPRegToDouble(state, &value, stored.data()));
  EXPECT_EQ((Bits{0x3FF80000, 0}), from_host(value));
  ASSERT_EQ(0, state->ops.fp_store(state, 11, 0x9000, stored.data()));
  EXPECT_EQ(0x3FF80000u, fixture.core.agent().load_word(0x9000));
  EXPECT_EQ(0u, fixture.core.agent().load_word(0x9004));
}

TEST_F(KynRegisters, StoresAndLoadsMemoryFormsByValueClass) {
  Image double_image = padded({1, 0x00000000, 0x3FF80000});
  // The second argument is the value class: 11 moves a double as two words, 10 a single as one.
  // Storing the double 1.5 with class 10 therefore narrows it to 0x3FC00000.
  ASSERT_EQ(0, state->ops.fp_store(state, 11, 0x9000, double_image.data()));
  EXPECT_EQ(0u, core.agent().load_word(0x9000));
  EXPECT_EQ(0x3FF80000u, core.agent().load_word(0x9004));
  ASSERT_EQ(0, state->ops.fp_store(state, 10, 0x9010, double_image.data()));
  EXPECT_EQ(0x3FC00000u, core.agent().load_word(0x9010));

  Image loaded(4, 0xEEEEEEEE);
  ASSERT_EQ(0, state->ops.fp_load(state, 11, 0x9000, loaded.data()));
  EXPECT_EQ(Image({1, 0, 0x3FF80000, 0xEEEEEEEE}), loaded);
  ASSERT_EQ(0, state->ops.fp_load(state, 10, 0x9010, loaded.data()));
  // The single load writes the tag and one word only, so the third word still holds the high half
  // of the double loaded before.
  EXPECT_EQ(Image({0, 0x3FC00000, 0x3FF80000, 0xEEEEEEEE}), loaded);
}

TEST_F(KynRegisters, ResultZeroAndEquality) {
  Image image(4, 0xEEEEEEEE);
  ASSERT_EQ(0, state->ops.fp_result(state, 10, image.data()));
  EXPECT_EQ(Image({0, 0, 0xEEEEEEEE, 0xEEEEEEEE}), image);
  ASSERT_EQ(0, state->ops.fp_result(state, 11, image.data()));
  EXPECT_EQ(Image({1, 0, 0, 0xEEEEEEEE}), image);
  // Unlike fp_result, which leaves the words it does not need, fp_zero writes all four words.
  state->ops.fp_zero(state, image.data());
  EXPECT_EQ(Image({1, 0, 0, 0}), image);

  // The form tag decides how many words count: one for a single, two for a double, three for tags
  // 2 and 3. So {0, 5, 6, 7} equals {0, 5, 9, 9}. Images with different tags are unequal even when
  // their words agree, and tags 4 and 5 are not equal even to themselves.
  const struct {
    Image a;
    Image b;
    int equal;
  } cases[] = {
      {{1, 5, 6, 7}, {1, 5, 6, 8}, 1}, {{1, 5, 6, 7}, {1, 5, 9, 7}, 0}, {{0, 5, 6, 7}, {0, 5, 9, 9}, 1},
      {{0, 5, 6, 7}, {1, 5, 6, 7}, 0}, {{2, 5, 6, 7}, {2, 5, 6, 8}, 0}, {{3, 5, 6, 7}, {3, 5, 6, 7}, 1},
      {{4, 5, 6, 7}, {4, 5, 6, 7}, 0}, {{5, 0, 0, 0}, {5, 0, 0, 0}, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(c.equal, state->ops.fp_equal(state, c.a.data(), c.b.data()));
}

TEST_F(KynRegisters, ContextsAreSavedAndRestored) {
  // Word 0 tells whether the record holds registers, words 1 to 16 are d0 to d7, and 17 and 18 are
  // fpscr and fpexc: 1 + 8 * 2 + 2 = 19.
  uint32_t record[19];
  for (uint32_t &word : record) word = 0xEEEEEEEE;
  ASSERT_EQ(0, state->ops.fp_save_context(state, record));
  EXPECT_EQ(1u, record[0]);
  EXPECT_EQ(0u, record[3]);
  EXPECT_EQ(0x3FF80000u, record[4]);
  EXPECT_EQ(0xA1B30510u, record[17]);
  EXPECT_EQ(0x40000000u, record[18]);
  // The low word of d0, changed to show that the restore takes its values from the record and not
  // from the cache.
  record[1] = 0x11111111;
  ASSERT_EQ(0, state->ops.fp_restore_context(state, record));
  EXPECT_EQ(Image({1, 0x11111111, 0, 0xEEEEEEEE}), read(64));
  ASSERT_EQ(0, state->ops.fp_flush(state));
  std::vector<testkit::CallRecord> writes = core.agent().log().records_of("RDI_CPWrite");
  ASSERT_EQ(1u, writes.size());
  // Bits 0 to 7 and bits 17 and 18: a restore marks each register of the record as changed,
  // although only d0 differs. d8 to d15, fpsid and fpinst are not part of a context and stay out
  // of the write.
  EXPECT_EQ(0x600FFu, writes[0].args[1]);
}

TEST_F(KynRegisters, AContextOfUnreadableRegistersHoldsOneWordAndRestoresNothing) {
  // Invalidated first so that saving has to call the agent, which then refuses. The save still
  // answers 0, with a zero in word 0 as the only word written, and the restore takes that zero to
  // mean that there is nothing to put back.
  state->ops.fp_invalidate(state);
  core.agent().refuse_next(RDIEntry_CPRead, RDIError_NotInitialised);
  uint32_t record[19];
  for (uint32_t &word : record) word = 0xEEEEEEEE;
  ASSERT_EQ(0, state->ops.fp_save_context(state, record));
  EXPECT_EQ(0u, record[0]);
  EXPECT_EQ(0xEEEEEEEEu, record[1]);
  ASSERT_EQ(0, state->ops.fp_restore_context(state, record));
  EXPECT_EQ(0, state->ops.fp_flush(state));
  EXPECT_TRUE(core.calls_of("RDI_CPWrite").empty());
}

TEST_F(KynRegisters, TheDefaultControlWordIsNotWrittenBack) {
  // Fills the cache first, so that the read below shows the default set in it and not a freshly
  // fetched control word.
  ASSERT_EQ(1, state->ops.fp_refresh(state, 0));
  state->ops.fp_default_control(state);
  EXPECT_EQ(Image({0x700, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}), read(81));
  EXPECT_EQ(0, state->ops.fp_flush(state));
  EXPECT_TRUE(core.calls_of("RDI_CPWrite").empty());
}

TEST_F(KynRegisters, MapsDebugDataNumbersAndNumbersForTypes) {
  // Doubles map to every second number from 16, so 65 gives 16 + 2 * 1 = 18. Singles map to their
  // number less 16 and control words to their number less 32. Other numbers stay as they are.
  const struct {
    int number;
    int mapped;
  } maps[] = {{64, 16}, {65, 18}, {79, 46}, {32, 16}, {33, 17}, {63, 47},
              {80, 48}, {82, 50}, {83, 51}, {10, 10}, {84, 84}};
  for (const auto &m : maps) EXPECT_EQ(m.mapped, state->ops.fp_map_number(state, m.number)) << m.number;

  // Only the addresses matter: they serve as type handles, and the last one is left out of
  // type_sizes so that its size is unknown.
  static const int eight = 0, four = 0, two = 0, unknown = 0;
  core.services.type_sizes = {{&eight, 8}, {&four, 4}, {&two, 2}};
  // The reverse mapping, led by the size of the type. With 8 bytes an even number from 16 to 46
  // becomes a double, so 18 gives 64 + (18 - 16) / 2 = 65, while the odd 17 is refused through ok.
  // With 4 bytes 20 becomes 36. Other sizes and numbers below 16 pass through unchanged with ok
  // set.
  const struct {
    const void *type;
    int number;
    int result;
    int ok;
  } cases[] = {
      {&eight, 17, 17, 0}, {&eight, 18, 65, 1},   {&eight, 16, 64, 1}, {&eight, 46, 79, 1},
      {&eight, 48, 48, 0}, {&four, 20, 36, 1},    {&four, 47, 63, 1},  {&four, 48, 48, 0},
      {&two, 20, 20, 1},   {&unknown, 20, 20, 1}, {&eight, 15, 15, 1}, {&four, 3, 3, 1},
  };
  for (const auto &c : cases) {
    int ok = 1;
    EXPECT_EQ(c.result, state->ops.fp_number_for_type(state, c.type, c.number, &ok)) << c.number;
    EXPECT_EQ(c.ok, ok) << c.number;
  }
}

std::vector<std::string> names_of(const RegisterDescriptor *table, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(table[i].name);
  return names;
}

TEST_F(KynRegisters, RegisterTablesByView) {
  // Null and an empty view give the plain table. "/gui" chooses the panel layout, "/raw" and
  // "/full" both choose hexadecimal formats, and letter case does not matter.
  const struct {
    const char *view;
    int rows;
    bool panel;
    bool full;
  } cases[] = {
      {nullptr, 68, false, false},  {"", 68, false, false},    {"/raw", 68, false, true},
      {"/FULL", 68, false, true},   {"/gui", 54, true, false}, {"/GUI/FULL", 54, true, true},
      {"/Gui/raw", 54, true, true},
  };
  for (const auto &c : cases) {
    const RegisterDescriptor *table = nullptr;
    int count = 0;
    ASSERT_EQ(0, Dbg_FPRegisters(state, &table, &count, c.view)) << (c.view ? c.view : "null");
    ASSERT_EQ(c.rows, count);
    // Both layouts must cover the same 36-word block that reading all registers fills, although
    // they show the doubles and the singles over the same words.
    EXPECT_EQ(144, table_bytes(table, count));
    std::vector<std::string> names = names_of(table, count);
    // The plain table has four rows per double (the double, a step back and its two singles), so
    // d1 is row 4. The panel table lists all the doubles first, so there it is row 1.
    int d1 = c.panel ? 1 : 4;
    EXPECT_EQ("d1", names[size_t(d1)]);
    EXPECT_EQ(65, table[d1].number);
    EXPECT_EQ(0x63u, table[d1].access);
    EXPECT_EQ(8u, table[d1].size);
    EXPECT_EQ(c.full ? "0x3ff80000.00000000" : "+1.5", render(state, table[d1], {0, 0x3FF80000}));
    int s3 = c.panel ? 24 : 7;
    EXPECT_EQ("s3", names[size_t(s3)]);
    EXPECT_EQ(c.full ? "0x3fc00000" : "+1.5", render(state, table[s3], {0x3FC00000}));
    int fpsid = c.panel ? 16 : 64;
    EXPECT_EQ((std::vector<std::string>{"fpsid", "fpscr", "fpexc", "fpinst"}),
              std::vector<std::string>(names.begin() + fpsid, names.begin() + fpsid + 4));
    EXPECT_EQ(0x13u, table[fpsid].access);
    EXPECT_EQ(c.full ? "0x41011090" : "0x41 01 109 0", render(state, table[fpsid], {0x41011090}));
    // An upper-case letter is a set flag: the top digit 0xA of 0xA1B30510 is binary 1010, giving N
    // and C set, z and v clear.
    EXPECT_EQ(c.full ? "0xa1b30510" : "%NzCv_FZ_RM_<4:2>_IzOux_izouX",
              render(state, table[fpsid + 1], {0xA1B30510}));
    EXPECT_EQ(c.full ? "0x40000000" : "%ex_EN", render(state, table[fpsid + 2], {0x40000000}));
    EXPECT_EQ("0xee000a00", render(state, table[fpsid + 3], {0xEE000A00}));
  }
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  ASSERT_EQ(0, Dbg_FPRegisters(state, &table, &count, nullptr));
  // A nameless row of -8 bytes goes back over d0, so that s0 and s1 describe the same two words
  // again.
  EXPECT_STREQ("", table[1].name);
  EXPECT_EQ(0x100u, table[1].access);
  EXPECT_EQ(-8, int32_t(table[1].size));
  EXPECT_EQ("s0", std::string(table[2].name));
  ASSERT_EQ(0, Dbg_FPRegisters(state, &table, &count, "/gui"));
  // The panel table goes back over the whole block, 144 bytes, before the 32 singles. These cover
  // only 128 bytes, so the last row steps forward 16, past the control words.
  EXPECT_EQ(-144, int32_t(table[20].size));
  EXPECT_EQ("s0", std::string(table[21].name));
  EXPECT_EQ(16, int32_t(table[53].size));

  // Refused: an unknown word, an unknown or unseparated suffix, the two parts in the wrong order,
  // and a shortened name.
  for (const char *bad : {"/qpcs", "/gui/x", "/guiraw", "/raw/gui", "/gu"})
    EXPECT_EQ(0x1069, Dbg_FPRegisters(state, &table, &count, bad)) << bad;
  // Without the installed flag the table is refused and a refresh answers 0. The flag is put back
  // so that the session ends in the state it was started in.
  state->installed_vectors &= ~uint32_t(DbgVector_FloatingPoint);
  EXPECT_EQ(0x102B, Dbg_FPRegisters(state, &table, &count, nullptr));
  EXPECT_EQ(0, state->ops.fp_refresh(state, 1));
  state->installed_vectors |= DbgVector_FloatingPoint;
}

TEST(FpVectorChoice, TheFloatingPointKindChoosesTheVectorAndTheDoubleOrder) {
  CoreSession core;
  core.add_core_module();
  ASSERT_TRUE(core.start());
  DbgProcessorState *state = core.state();
  // Kinds 1 and 3 give the 68-row Kyn table; the others give the 9-row Ostra table. Kinds 2, 4 and
  // 5 also turn on mixed doubles, but kind 0 does not.
  const struct {
    int kind;
    int rows;
    int mixed;
  } cases[] = {{2, 9, 1}, {3, 68, 0}, {4, 9, 1}, {5, 9, 1}, {1, 68, 0}, {0, 9, 0}};
  // All kinds run on one session, so each selection has to replace the earlier one. Kind 3 after
  // kind 2 shows that the mixed flag is cleared as well as set.
  for (const auto &c : cases) {
    state->controller->fp_kind = c.kind;
    ASSERT_EQ(0, dbg_select_fp_registers(state));
    const RegisterDescriptor *table = nullptr;
    int count = 0;
    ASSERT_EQ(0, Dbg_FPRegisters(state, &table, &count, nullptr));
    EXPECT_EQ(c.rows, count) << c.kind;
    EXPECT_EQ(c.mixed, state->controller->mixed_doubles) << c.kind;
  }
}

// A started core with mixed-endian doubles, whose Ostra registers hold f0 =
// 1.0 (extended), f1 = 1.5 (single) and a known fpsr.
struct OstraSession {
  OstraSession() {
    core.add_core_module();
    // Has to be set before start(), which is when the floating-point vector is chosen.
    core.session.set("MIXEDENDDOUBLE", "TRUE");
    // Ostra registers are held as whole four-word images, form tag included: tag 2 with exponent
    // 0x3FFF and the top mantissa bit set is 1.0.
    core.agent().set_coprocessor_register(0, 1, 0, {2, 0x3FFF, 0x80000000, 0});
    core.agent().set_coprocessor_register(0, 1, 1, {0, 0x3FC00000, 0, 0});
    core.agent().set_coprocessor_register(0, 1, 8, {0x00110001});
    started = core.start();
    state = core.state();
    core.clear_log();
  }
  CoreSession core;
  bool started = false;
  DbgProcessorState *state = nullptr;
};

class OstraRegisters : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ostra.started); }
  Image read(int number, int *result = nullptr) { return read_register(state, number, result); }
  // Declared first because core and state are initialised from it.
  OstraSession ostra;
  CoreSession &core = ostra.core;
  DbgProcessorState *state = ostra.state;
};

TEST_F(OstraRegisters, MixedEndianDoublesInstallTheOstraVector) {
  EXPECT_EQ(2, state->controller->fp_kind);
  EXPECT_EQ(1, state->controller->mixed_doubles);
  // 16 to 23 are f0 to f7, each with four words, and 24 and 25 are one-word control registers. As
  // in the Kyn vector, numbers outside the set answer 0 and leave the image alone.
  const struct {
    int number;
    Image image;
  } cases[] = {
      {16, {2, 0x3FFF, 0x80000000, 0}},
      {17, {0, 0x3FC00000, 0, 0}},
      {23, {0, 0, 0, 0}},
      {24, {0x00110001, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}},
      {25, {0, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}},
      {26, {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}},
      {64, {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}},
  };
  for (const auto &c : cases) {
    int result = -1;
    EXPECT_EQ(c.image, read(c.number, &result)) << c.number;
    EXPECT_EQ(0, result);
  }
  EXPECT_EQ(std::vector<std::string>{"RDI_CPRead(m0, 0x1, 0x3ff) = 0"}, core.calls_of("RDI_CPRead"));
  uint32_t block[34];
  for (uint32_t &word : block) word = 0xEEEEEEEE;
  ASSERT_EQ(0, Dbg_ReadFPRegisters(state, block));
  EXPECT_EQ(0x3FFFu, block[1]);
  EXPECT_EQ(0x00110001u, block[32]);
  // The block ends after fpsr: 8 * 4 + 1 = 33 words. Register 25 is cached but is not part of it.
  EXPECT_EQ(0xEEEEEEEEu, block[33]);
}

TEST_F(OstraRegisters, ConvertsEveryImageFormToADouble) {
  // Form 2 has a 15-bit exponent, moved to that of a double by taking off 0x3C00: 0x3FFF becomes
  // 0x3FF. 0x43FE is the largest that fits; 0x43FF gives infinity and 0x1002. 0x3C01 is the
  // smallest normal result, lower ones become denormal down to 0x3BCD, and 0x3BCC gives zero,
  // without its sign.
  const struct {
    // Form 3 is decimal: bit 31 is the sign, bit 30 the sign of the exponent, then come exponent
    // digits and a mantissa with one digit before the point. So 0x40001250 is 2.50 * 10^-1 = 0.25,
    // and 0x00018100 is 10^18.
    Image image;
    // In form 4 the top mantissa bit need not be set: exponent 0x3FFF gives 1.0 with or without
    // it. Exponents 0x407F, 0x43FF and 0x7FFF, the highest of single, double and extended, each
    // give infinity or NaN. Exponent 0x1234 answers 0 but leaves the caller's value alone, so the
    // expected bits there are the starting ones.
    Bits value;
    int result;
  } cases[] = {
      {{0, 0x3FC00000}, {0x3FF80000, 0}, 0},
      {{1, 0x40000000, 0}, {0x40000000, 0}, 0},
      {{1, 0x3FF80000, 0x00000001}, {0x3FF80000, 1}, 0},
      {{2, 0x3FFF, 0x80000000, 0}, {0x3FF00000, 0}, 0},
      {{2, 0x80003FFF, 0xC0000000, 0}, {0xBFF80000, 0}, 0},
      {{2, 0x3FFF, 0x80000000, 0x00000800}, {0x3FF00000, 1}, 0},
      {{2, 0x43FF, 0x80000000, 0}, {0x7FF00000, 0}, 0x1002},
      {{2, 0x80004500, 0x80000000, 0}, {0xFFF00000, 0}, 0x1002},
      {{2, 0x43FE, 0x80000000, 0}, {0x7FE00000, 0}, 0},
      {{2, 0x7FFF, 0x80000000, 0}, {0x7FF00000, 0}, 0},
      {{2, 0x7FFF, 0xC0000000, 0}, {0x7FF80000, 0}, 0},
      {{2, 0x3C01, 0x80000000, 0}, {0x00100000, 0}, 0},
      {{2, 0x3C00, 0x80000000, 0}, {0x00080000, 0}, 0},
      {{2, 0x3BCD, 0x80000000, 0}, {0, 1}, 0},
      {{2, 0x3BCC, 0x80000000, 0}, {0, 0}, 0},
      {{2, 0x80003BCC, 0x80000000, 0}, {0, 0}, 0},
      {{3, 0x00001100, 0, 0}, {0x40240000, 0}, 0},
      {{3, 0x80001100, 0, 0}, {0xC0240000, 0}, 0},
      {{3, 0x40001250, 0, 0}, {0x3FD00000, 0}, 0},
      {{3, 0x00018100, 0, 0}, {0x43ABC16D, 0x674EC800}, 0},
      {{4, 0x40003F80, 0x80000100, 0}, {0x36A00000, 0}, 0},
      {{4, 0x40003C00, 0x80000800, 0}, {0x00000001, 0}, 0},
      {{4, 0x4000407F, 0x80000000, 0}, {0x7FF00000, 0}, 0},
      {{4, 0x400043FF, 0x80000000, 0}, {0x7FF00000, 0}, 0},
      {{4, 0x40007FFF, 0xC0000000, 0}, {0x7FF80000, 0}, 0},
      {{4, 0x00003FFF, 0x80000000, 0}, {0x3FF00000, 0}, 0},
      {{4, 0x40003FFF, 0x00000000, 0}, {0x3FF00000, 0}, 0},
      {{4, 0x40001234, 0x80000000, 0}, {0x12345678, 0x9ABCDEF0}, 0},
      {{5, 1, 2, 3}, {0, 0}, 0x107D},
      {{6, 1, 2, 3}, {0, 0}, 0x107D},
      {{7, 1, 2, 3}, {0, 0}, 0x107D},
      {{9, 1, 2, 3}, {0, 0}, 0x107D},
  };
  for (const auto &c : cases) {
    // A recognisable start value: it shows both the one case that stores nothing and that the
    // refused forms 5, 6, 7 and 9 store zero.
    double value = to_host({0x12345678, 0x9ABCDEF0});
    Image image = padded(c.image);
    EXPECT_EQ(c.result, Dbg_FPRegToDouble(state, &value, image.data())) << c.image[0] << " " << c.image[1];
    EXPECT_EQ(c.value, from_host(value)) << c.image[0] << " " << c.image[1];
  }
}

TEST_F(OstraRegisters, ConvertsDoublesToTheExtendedForm) {
  // The exponent gains 0x3C00 and the leading mantissa bit becomes explicit: -2.5 gives 0x80004000
  // and 0xA0000000. Denormals are normalised, so the smallest double has exponent 0x3BCD. Infinity
  // and NaN get 0x7FFF with the leading bit left clear.
  const struct {
    Bits value;
    Image image;
    Bits back;  // the image converted back
  } cases[] = {
      {{0x3FF00000, 0}, {2, 0x3FFF, 0x80000000, 0}, {0x3FF00000, 0}},
      {{0xC0040000, 0}, {2, 0x80004000, 0xA0000000, 0}, {0xC0040000, 0}},
      {{0x3FF00000, 1}, {2, 0x3FFF, 0x80000000, 0x800}, {0x3FF00000, 1}},
      {{0x00000000, 0}, {2, 0, 0, 0}, {0, 0}},
      {{0x80000000, 0}, {2, 0x80000000, 0, 0}, {0, 0}},
      {{0x7FF00000, 0}, {2, 0x7FFF, 0, 0}, {0x7FF00000, 0}},
      {{0x7FF80000, 0}, {2, 0x7FFF, 0x40000000, 0}, {0x7FF80000, 0}},
      {{0x00080000, 0}, {2, 0x3C00, 0x80000000, 0}, {0x00080000, 0}},
      {{0x00000000, 1}, {2, 0x3BCD, 0x80000000, 0}, {0, 1}},
      {{0x80040000, 0}, {2, 0x80003BFF, 0x80000000, 0}, {0x80040000, 0}},
  };
  for (const auto &c : cases) {
    Image image(4, 0xEEEEEEEE);
    EXPECT_EQ(0, Dbg_DoubleToFPReg(state, image.data(), to_host(c.value)));
    EXPECT_EQ(c.image, image) << c.value;
    double back = 0;
    EXPECT_EQ(0, Dbg_FPRegToDouble(state, &back, image.data()));
    EXPECT_EQ(c.back, from_host(back)) << c.value;
  }
}

TEST_F(OstraRegisters, RegisterTablesAndTheirFormats) {
  // The panel view is accepted, but Ostra has only one layout; "/raw" and "/full" change the
  // formats alone.
  const struct {
    const char *view;
    bool full;
  } views[] = {{nullptr, false}, {"/gui", false}, {"/GUI", false}, {"/raw", true}, {"/gui/full", true}};
  for (const auto &v : views) {
    const RegisterDescriptor *table = nullptr;
    int count = 0;
    ASSERT_EQ(0, Dbg_FPRegisters(state, &table, &count, v.view));
    ASSERT_EQ(9, count);
    // Eight registers of 16 bytes and one control word of 4.
    EXPECT_EQ(132, table_bytes(table, count));
    EXPECT_STREQ("f0", table[0].name);
    EXPECT_EQ(0x23u, table[0].access);
    EXPECT_EQ(16, table[0].number);
    EXPECT_STREQ("fpsr", table[8].name);
    EXPECT_EQ(0x13u, table[8].access);
    EXPECT_EQ(24, table[8].number);
    EXPECT_EQ(v.full ? "E + 0x3fff 1 0x0000000000000000" : "1           ",
              render(state, table[0], {2, 0x3FFF, 0x80000000, 0}));
    EXPECT_EQ(v.full ? "0x00110001" : "%IzouX_Izoux", render(state, table[8], {0x00110001}));
  }
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  EXPECT_EQ(0x1069, Dbg_FPRegisters(state, &table, &count, "/qpcs"));
  EXPECT_EQ(0x1069, Dbg_FPRegisters(state, &table, &count, "/gui/gui"));
}

TEST_F(OstraRegisters, TheTaggedFormatShowsEveryForm) {
  const RegisterDescriptor *table = nullptr;
  int count = 0;
  ASSERT_EQ(0, Dbg_FPRegisters(state, &table, &count, "/full"));
  // The columns are form letter, sign, exponent, leading bit and remaining mantissa. Single and
  // double have no stored leading bit, so their fraction is moved up to the left edge: 0x3FC00000
  // shows 0x80000000. The extended form only has its top bit cleared, so 0xA0000000 shows as
  // 0x20000000. In form 4 a "u" appears when bit 30 is clear.
  const struct {
    Image image;
    const char *text;
  } cases[] = {
      {{0, 0x3FC00000, 0, 0}, "S +   0x7f 1 0x80000000"},
      {{0, 0xBF800000, 0, 0}, "S -   0x7f 1 0x00000000"},
      {{1, 0x3FF80000, 0x00000001, 0}, "D +  0x3ff 1 0x8000000000001000"},
      {{2, 0x80004000, 0xA0000000, 0x00000800}, "E - 0x4000 1 0x2000000000000800"},
      {{3, 0x40001100, 0x12345678, 0x9ABCDEF0}, "P +  -   1  100123456789abcdef0"},
      {{4, 0x40003FFF, 0x80000000, 0}, "I + 0x3fff 1 0x0000000000000000"},
      {{4, 0x80003C00, 0x00000001, 2}, "I -u0x3c00 0 0x0000000100000002"},
      {{5, 0, 0, 0}, "no format"},
      {{6, 0, 0, 0}, "bad format"},
      {{7, 0, 0, 0}, "bad format"},
  };
  for (const auto &c : cases) EXPECT_EQ(c.text, render(state, table[0], c.image)) << c.image[0];
}

TEST_F(OstraRegisters, WritesOnlyTheChangedRegistersBack) {
  Image image = {0, 0x3F800000, 0, 0};
  ASSERT_EQ(0, Dbg_WriteFPRegister(state, 19, image.data()));
  Image control = {0x5, 0, 0, 0};
  ASSERT_EQ(0, Dbg_WriteFPRegister(state, 25, control.data()));
  EXPECT_EQ(0x102A, Dbg_WriteFPRegister(state, 26, control.data()));
  EXPECT_EQ(0x102A, Dbg_WriteFPRegister(state, 15, control.data()));
  // Before the flush, the changed register is already visible from the cache.
  EXPECT_EQ(Image({0, 0x3F800000, 0, 0}), read(19));
  ASSERT_EQ(0, state->ops.fp_flush(state));
  ASSERT_EQ(0, state->ops.fp_flush(state));
  // Both changes go out in one call: 0x208 is bit 3 for f3 and bit 9 for register 25. The four
  // words of f3 come first, then the control word.
  EXPECT_EQ(std::vector<std::string>{"RDI_CPWrite(m0, 0x1, 0x208, 0x0, 0x3f800000, 0x0, 0x0, 0x5) = 0"},
            core.calls_of("RDI_CPWrite"));
}

TEST_F(OstraRegisters, ContextsResultZeroAndTheDefaultControlWord) {
  // 18 words: f0 to f3 with four words each, then the control registers 24 and 25 in words 16 and
  // 17.
  uint32_t record[18];
  ASSERT_EQ(0, state->ops.fp_save_context(state, record));
  EXPECT_EQ(2u, record[0]);
  EXPECT_EQ(0x3FFFu, record[1]);
  EXPECT_EQ(0x3FC00000u, record[5]);
  EXPECT_EQ(0x00110001u, record[16]);
  ASSERT_EQ(0, state->ops.fp_restore_context(state, record));
  ASSERT_EQ(0, state->ops.fp_flush(state));
  std::vector<testkit::CallRecord> writes = core.agent().log().records_of("RDI_CPWrite");
  ASSERT_EQ(1u, writes.size());
  // Bits 0 to 3, 8 and 9: the whole record is marked as changed, though its values are those just
  // saved.
  EXPECT_EQ(0x30Fu, writes[0].args[1]);

  state->ops.fp_invalidate(state);
  core.agent().refuse_next(RDIEntry_CPRead, RDIError_NotInitialised);
  for (uint32_t &word : record) word = 0xEEEEEEEE;
  ASSERT_EQ(0, state->ops.fp_save_context(state, record));
  // The Ostra record has no separate valid word. Form tag 5 in the first image marks a record
  // without registers; the restore sees it and leaves the cache unchanged, so the count of writes
  // stays at one.
  EXPECT_EQ(5u, record[0]);
  EXPECT_EQ(0xEEEEEEEEu, record[1]);
  ASSERT_EQ(0, state->ops.fp_restore_context(state, record));
  ASSERT_EQ(0, state->ops.fp_flush(state));
  EXPECT_EQ(1u, core.agent().log().records_of("RDI_CPWrite").size());

  Image image(4, 0xEEEEEEEE);
  ASSERT_EQ(0, state->ops.fp_result(state, 11, image.data()));
  // Gives f0 in the form it is held in, although value class 11 makes the Kyn vector answer with a
  // double.
  EXPECT_EQ(Image({2, 0x3FFF, 0x80000000, 0}), image);
  state->ops.fp_zero(state, image.data());
  EXPECT_EQ(Image({2, 0, 0, 0}), image);
  state->ops.fp_default_control(state);
  EXPECT_EQ(Image({0x70000, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}), read(24));
}

TEST_F(OstraRegisters, MemoryFormsAndNumbers) {
  Image image = {2, 0x3FFF, 0x80000000, 0x1234};
  // Class 12 stores the three words after the tag, in image order. The tag itself is not put in
  // memory, so the load has to supply the 2 again.
  ASSERT_EQ(0, state->ops.fp_store(state, 12, 0x9000, image.data()));
  EXPECT_EQ(0x3FFFu, core.agent().load_word(0x9000));
  EXPECT_EQ(0x80000000u, core.agent().load_word(0x9004));
  EXPECT_EQ(0x1234u, core.agent().load_word(0x9008));
  Image loaded(4, 0xEEEEEEEE);
  ASSERT_EQ(0, state->ops.fp_load(state, 12, 0x9000, loaded.data()));
  EXPECT_EQ(image, loaded);

  for (int number : {16, 24, 65}) EXPECT_EQ(number, state->ops.fp_map_number(state, number));
  // The type plays no part here, so null will do. 16 to 23 can hold a value, the control registers
  // and 64 cannot, and 3, below the floating-point range, is accepted. The number itself comes
  // back unchanged in each case.
  const struct {
    int number;
    int ok;
  } cases[] = {{16, 1}, {23, 1}, {24, 0}, {25, 0}, {64, 0}, {3, 1}};
  for (const auto &c : cases) {
    int ok = 1;
    EXPECT_EQ(c.number, state->ops.fp_number_for_type(state, nullptr, c.number, &ok));
    EXPECT_EQ(c.ok, ok) << c.number;
  }
}

}  // namespace

namespace {

// A system-description module's floating-point registers are served through
// the register map (here by the module's own general registers), not cached.
TEST(FpSystemDescription, RegistersGoThroughTheRegisterMap) {
  KynSession kyn;
  ASSERT_TRUE(kyn.started);
  DbgProcessorState *state = kyn.state;
  // Set after the start, so the session already has its Kyn vector; from here on the same
  // operations must go through the map.
  state->capabilities.features |= DbgFeature_SystemDescription;
  // Each floating-point number is tied to one of the agent's general registers. 16 is mapped now
  // for the Ostra half of the test, and 34 and 17 are left out on purpose.
  const struct {
    int number;
    uint32_t remote;
  } mapped[] = {{80, 5}, {81, 6}, {65, 8}, {16, 7}};
  for (const auto &m : mapped) ASSERT_EQ(0, dbg_sdm_map_register(m.number, state, m.remote, 0x10));

  int result = -1;
  EXPECT_EQ(Image({0x105, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}), read_register(state, 80, &result));
  EXPECT_EQ(0, result);
  EXPECT_EQ(Image({1, 0x808, 0, 0xEEEEEEEE}), read_register(state, 65, &result));
  EXPECT_EQ(0, result);
  // An unmapped Kyn single reads as zero and answers 0, while the unmapped Ostra register 17
  // further down answers 0x101A with form tag 5.
  EXPECT_EQ(Image({0, 0, 0xEEEEEEEE, 0xEEEEEEEE}), read_register(state, 34, &result));
  EXPECT_EQ(0, result);
  EXPECT_TRUE(kyn.core.calls_of("RDI_CPRead").empty());

  Image control = padded({0x77});
  EXPECT_EQ(0, Dbg_WriteFPRegister(state, 81, control.data()));
  EXPECT_EQ(0x1013, Dbg_WriteFPRegister(state, 80, control.data()));
  EXPECT_EQ(0x102A, Dbg_WriteFPRegister(state, 90, control.data()));
  // The write reaches the agent at once, with no flush: mask 0x40 is general register 6, to which
  // 81 is mapped. The two refused writes sent nothing.
  EXPECT_EQ(std::vector<std::string>{"RDI_CPUWrite(m0, 0x10, 0x40, 0x77) = 0"}, kyn.core.calls_of("RDI_CPUWrite"));

  // The same session is switched to the Ostra vector, which must follow the map too.
  state->controller->fp_kind = 2;
  ASSERT_EQ(0, dbg_select_fp_registers(state));
  EXPECT_EQ(Image({2, 0x107, 0xEEEEEEEE, 0xEEEEEEEE}), read_register(state, 16, &result));
  EXPECT_EQ(0, result);
  EXPECT_EQ(Image({5, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}), read_register(state, 17, &result));
  EXPECT_EQ(0x101A, result);
  Image extended = padded({2, 0x99, 0, 0});
  EXPECT_EQ(0, Dbg_WriteFPRegister(state, 16, extended.data()));
  // Only the word after the form tag is sent, to general register 7 (mask 0x80).
  EXPECT_EQ("RDI_CPUWrite(m0, 0x10, 0x80, 0x99) = 0", kyn.core.calls_of("RDI_CPUWrite").back());
  // Neither vector may touch its coprocessor while the map is in use.
  EXPECT_TRUE(kyn.core.calls_of("RDI_CPRead").empty());
  EXPECT_TRUE(kyn.core.calls_of("RDI_CPWrite").empty());
}

}  // namespace
