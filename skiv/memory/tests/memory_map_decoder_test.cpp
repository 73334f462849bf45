// The memory-map decoder: where a new region is placed, how a transaction is routed to
// the regions, the page map, the span, and the limits of registration.
#include <memory>

#include "memory_test_support.h"

namespace skiv_memory_test {
namespace {

// Fixture with one bus whose routing and requests both go to the memory-map decoder. GoogleTest
// builds a new fixture for each test, so a test starts from an empty region list. Cases that loop
// inside one test share the decoder and have to remove their regions themselves.
class DecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, Bus_Init(&bus_, 1, Bus_DecoderRoute, nullptr, Bus_DecoderRequest, nullptr, nullptr));
  }
  void TearDown() override { bus_.destroy(&bus_); }

  MemoryMapDecoder *decoder() { return bus_.decoder; }
  uint32_t region_count() { return SkivVector_Count(&bus_.decoder->regions); }
  // The list holds region pointers, not region records, so the element's bytes are copied into a
  // pointer variable. Callers assert the count first, which keeps the index within the list.
  BusRegion *region_at(uint32_t index) {
    BusRegion *region;
    memcpy(&region, SkivVector_At(&bus_.decoder->regions, index), sizeof region);
    return region;
  }
  // Sends one transaction straight to the decoder and hands back its answer: 1 done, 0 wait state,
  // -1 abort, -2 when no region took it. The default kind is the word read that the flat-memory
  // helpers use. The data word is a local, so a pointer to it kept in a RegionLog is stale after
  // the return.
  int route(uint32_t address, MemAccessKind kind = 0x105) {
    uint32_t data = 0;
    BusTransaction transaction{};
    transaction.kind = kind;
    transaction.data = &data;
    // With one decode value, just the address is offered for matching, so a region with two
    // criteria cannot match through this helper.
    transaction.decode_count = 1;
    transaction.address = address;
    return Bus_DecoderRoute(&bus_, &transaction);
  }

  CoreBus bus_{};
};

// Both bounds are inclusive, as they go unchanged into range().
struct RegionSpec {
  uint32_t low, high;
  int32_t priority, weight;
};

struct PlacementCase {
  const char *name;
  std::vector<RegionSpec> registered;  // in registration order
  std::vector<size_t> expected_order;  // registration indices in list order
};

// Where two regions overlap, the priorities decide: the smaller goes first and a tie keeps
// registration order. Where they are disjoint, the weights decide: the heavier goes first and a
// tie appends. In the first row the regions share 0x1800 to 0x1FFF and 1 is less than 2, so the
// second one registered heads the list and the order is {1, 0}.
const PlacementCase kPlacements[] = {
    {"overlapping_smaller_priority_goes_first", {{0x1000, 0x1FFF, 2, 0}, {0x1800, 0x27FF, 1, 0}}, {1, 0}},
    {"overlapping_larger_priority_goes_after", {{0x1000, 0x1FFF, 1, 0}, {0x1800, 0x27FF, 2, 0}}, {0, 1}},
    {"overlapping_equal_priority_goes_after", {{0x1000, 0x1FFF, 1, 0}, {0x1000, 0x1FFF, 1, 0}}, {0, 1}},
    {"heavier_goes_ahead_of_disjoint_lighter", {{0x1000, 0x1FFF, 0, 3}, {0x5000, 0x5FFF, 0, 5}}, {1, 0}},
    {"lighter_goes_after_disjoint_heavier", {{0x1000, 0x1FFF, 0, 5}, {0x5000, 0x5FFF, 0, 3}}, {0, 1}},
    {"equal_weight_disjoint_is_appended", {{0x1000, 0x1FFF, 0, 3}, {0x5000, 0x5FFF, 0, 3}}, {0, 1}},
    // The first region overlaps and has the larger priority: the walk stops there.
    {"overlap_with_larger_priority_ends_the_walk",
     {{0x1000, 0x1FFF, 1, 0}, {0x3000, 0x3FFF, 0, 0}, {0x1800, 0x18FF, 0, 9}},
     {2, 0, 1}},
    // The weight places the new region before the first one, but the overlapping second
    // region of smaller priority then moves it behind itself.
    {"overlap_after_a_lighter_region_wins",
     {{0x1000, 0x1FFF, 0, 3}, {0x3000, 0x3FFF, 1, 0}, {0x3800, 0x38FF, 2, 5}},
     {0, 1, 2}},
};

TEST_F(DecoderTest, RegistrationPlacesRegionsByOverlapPriorityAndWeight) {
  for (const PlacementCase &c : kPlacements) {
    SCOPED_TRACE(c.name);
    RegionLog log;
    // TestRegion can be neither copied nor moved, hence the unique_ptr. It also keeps the record
    // addresses fixed while the vector grows, and the decoder's list refers to those addresses.
    std::vector<std::unique_ptr<TestRegion>> regions;
    for (const RegionSpec &wanted : c.registered) {
      regions.push_back(std::make_unique<TestRegion>(&bus_, &log,
                                                     std::vector<BusCriterion>{range(wanted.low, wanted.high)},
                                                     wanted.priority, wanted.weight));
      ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, regions.back()->get()));
    }
    // Has to stop the test on a mismatch, because the loop below indexes the list by the expected
    // size.
    ASSERT_EQ(c.expected_order.size(), region_count());
    for (size_t i = 0; i < c.expected_order.size(); ++i)
      EXPECT_EQ(regions[c.expected_order[i]]->get(), region_at(static_cast<uint32_t>(i))) << "list index " << i;
    // The records are freed at the end of this iteration, and the next case needs an empty list
    // for its expected order to hold.
    for (auto &region : regions) EXPECT_EQ(0, Bus_DecoderRequest(BusRequest_Remove, region->get()));
    EXPECT_EQ(0u, region_count());
  }
}

// Both regions cover the same range, so list order alone decides who is asked first. The region
// with priority 1 is registered last yet is tried first. An answer of 1 ends the routing there,
// while -2 passes the transaction on to the next match.
TEST_F(DecoderTest, OverlappingRegionsAreTriedByPriorityAndADeclineMovesOn) {
  RegionLog second_log, first_log;
  TestRegion second(&bus_, &second_log, {range(0x1000, 0x1FFF)}, 2);
  TestRegion first(&bus_, &first_log, {range(0x1000, 0x1FFF)}, 1);
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, second.get()));
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, first.get()));

  first_log.answer = 1;
  EXPECT_EQ(1, route(0x1800));
  EXPECT_EQ(1, first_log.calls);
  EXPECT_EQ(0, second_log.calls);

  // The first region now declines, so its count rises to 2 and the second region's abort becomes
  // the result.
  first_log.answer = -2;
  second_log.answer = -1;
  EXPECT_EQ(-1, route(0x1800));
  EXPECT_EQ(2, first_log.calls);
  EXPECT_EQ(1, second_log.calls);

  // When all matching regions decline, the answer is the same -2 as for an address that nobody
  // decodes.
  second_log.answer = -2;
  EXPECT_EQ(-2, route(0x1800));
}

// The answer is what the handler would return and expected is what routing returns. Where the
// handler must not run, the two differ, so a stray call shows in the result as well as in the call
// count.
struct RouteCase {
  const char *name;
  uint32_t address;
  MemAccessKind kind;
  uint32_t flags;
  int answer;
  int expected;
  int expected_calls;
};

// The region spans 0x1000 to 0x1FFF. The wait_state row uses its last address, and the two outside
// rows lie one byte beyond either end.
const RouteCase kRoutes[] = {
    {"done", 0x1000, 0x105, 0, 1, 1, 1},
    {"wait_state", 0x1FFF, 0x105, 0, 0, 0, 1},
    {"abort", 0x1004, 0x115, 0, -1, -1, 1},
    {"outside_below", 0x0FFF, 0x105, 0, 1, -2, 0},
    {"outside_above", 0x2000, 0x105, 0, 1, -2, 0},
    {"idle_without_the_flag_counts_as_done", 0x1000, 0x40, 0, -1, 1, 0},
    {"sequential_no_transfer_without_the_flag", 0x1000, 0x60, 0, -1, 1, 0},
    {"idle_with_the_flag_reaches_the_handler", 0x1000, 0x40, BusRegion_TakesIdleCycles, 0, 0, 1},
};

TEST_F(DecoderTest, RoutingAnswersWithTheRegionsResult) {
  for (const RouteCase &c : kRoutes) {
    SCOPED_TRACE(c.name);
    RegionLog log;
    log.answer = c.answer;
    TestRegion region(&bus_, &log, {range(0x1000, 0x1FFF)}, 0, 0, c.flags);
    ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, region.get()));
    EXPECT_EQ(c.expected, route(c.address, c.kind));
    EXPECT_EQ(c.expected_calls, log.calls);
    // Without the removal, the next case's region would overlap this one at equal priority and be
    // placed behind it, so the old region would be tried first.
    ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Remove, region.get()));
  }
}

TEST_F(DecoderTest, ABusWithoutRegionsOrDecoderTakesNothing) {
  EXPECT_EQ(-2, route(0x1000));
  // A zeroed bus has a null decoder pointer, which must give the same -2 as an empty list.
  CoreBus bare{};
  BusTransaction transaction{};
  transaction.decode_count = 1;
  EXPECT_EQ(-2, Bus_DecoderRoute(&bare, &transaction));
}

// The address is masked before the bounds are compared: 0x1ABCDEF0 & 0xF0000000 gives 0x10000000,
// which matches, while 0x0FFFFFFF gives 0. For the span, the bits the mask ignores count as ones,
// so the top is 0x10000000 | 0x0FFFFFFF = 0x1FFFFFFF.
TEST_F(DecoderTest, AMaskedCriterionMatchesEveryAddressItSelects) {
  RegionLog log;
  TestRegion region(&bus_, &log, {BusCriterion{0xF0000000, 0x10000000, 0x10000000}});
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, region.get()));
  EXPECT_EQ(1, route(0x1ABCDEF0));
  EXPECT_EQ(1, route(0x10000000));
  EXPECT_EQ(-2, route(0x20000000));
  EXPECT_EQ(-2, route(0x0FFFFFFF));
  uint32_t low = 0, high = 0;
  Bus_DecoderSpan(&bus_, &low, &high, nullptr);
  EXPECT_EQ(0x10000000u, low);
  EXPECT_EQ(0x1FFFFFFFu, high);
}

// A transaction carrying two decode values: the address and one more word.
struct TwoValueTransaction {
  BusTransaction transaction;
  // Handed over purely by its position behind the transaction, since nothing in the transaction is
  // set to point at it. Keep the member order.
  uint32_t second_value;
};

TEST_F(DecoderTest, EveryCriterionMustMatchItsDecodeValue) {
  RegionLog log;
  TestRegion region(&bus_, &log, {range(0x1000, 0x1FFF), BusCriterion{0xFF, 0x10, 0x1F}});
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, region.get()));
  uint32_t data = 0;
  TwoValueTransaction two{};
  two.transaction.kind = 0x105;
  two.transaction.data = &data;
  two.transaction.decode_count = 2;
  two.transaction.address = 0x1004;

  two.second_value = 0x315;  // masked to 0x15
  EXPECT_EQ(1, Bus_DecoderRoute(&bus_, &two.transaction));
  two.second_value = 0x25;
  EXPECT_EQ(-2, Bus_DecoderRoute(&bus_, &two.transaction));
  // A transaction that carries only the address cannot satisfy a second criterion.
  two.second_value = 0x15;
  // 0x15 would satisfy the second criterion, so the refusal comes from the count alone.
  two.transaction.decode_count = 1;
  EXPECT_EQ(-2, Bus_DecoderRoute(&bus_, &two.transaction));
  EXPECT_EQ(1, log.calls);
}

// The map has one byte per 64 KB page, indexed by address >> 16. It holds 0 for no region, the
// region's 1-based list position for a single one, and 255 for a page that several share. Here
// 65536 to 196607 is pages 1 and 2.
TEST_F(DecoderTest, ThePageMapMarksEachRegionsPagesAndSharedPages) {
  RegionLog log;
  TestRegion first(&bus_, &log, {range(65536, 196607)});
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, first.get()));
  EXPECT_EQ(0, decoder()->page_map[0]);
  EXPECT_EQ(1, decoder()->page_map[1]);
  EXPECT_EQ(1, decoder()->page_map[2]);
  EXPECT_EQ(0, decoder()->page_map[3]);

  TestRegion second(&bus_, &log, {range(0x2FFF0, 0x3FFFF)});  // touches page 2; overlaps, so after
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, second.get()));
  EXPECT_EQ(1, decoder()->page_map[1]);
  EXPECT_EQ(255, decoder()->page_map[2]);
  EXPECT_EQ(2, decoder()->page_map[3]);

  // Removal renumbers the rest: the second region moves from position 2 to 1, and page 2 goes from
  // shared back to a single owner.
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Remove, first.get()));
  EXPECT_EQ(0, decoder()->page_map[1]);
  EXPECT_EQ(1, decoder()->page_map[2]);
  EXPECT_EQ(1, decoder()->page_map[3]);

  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Remove, second.get()));
  for (uint32_t page = 0; page < 65536; ++page) ASSERT_EQ(0, decoder()->page_map[page]) << "page " << page;
  // The start values differ from the expected ones, so outputs left unwritten would fail. An empty
  // decoder reports low above high, a window that contains no address.
  uint32_t low = 0, high = 1;
  Bus_DecoderSpan(&bus_, &low, &high, nullptr);
  EXPECT_EQ(0xFFFFFFFFu, low);
  EXPECT_EQ(0u, high);
}

// Stepping 64 KB on from 0xFFFF0000 wraps to 0 in 32 bits, so marking has to end at page 0xFFFF. A
// range whose low exceeds its high is still accepted for registration but marks no page, not even
// those of its two bounds.
TEST_F(DecoderTest, ThePageMapStopsAtTheTopOfMemoryAndSkipsEmptyRanges) {
  RegionLog log;
  TestRegion top(&bus_, &log, {range(0xFFFF0000, 0xFFFFFFFF)});
  TestRegion empty(&bus_, &log, {range(0x20000, 0x10000)});
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, top.get()));
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, empty.get()));
  EXPECT_EQ(0, decoder()->page_map[0xFFFE]);
  EXPECT_EQ(1, decoder()->page_map[0xFFFF]);
  EXPECT_EQ(0, decoder()->page_map[1]);
  EXPECT_EQ(0, decoder()->page_map[2]);
}

// The lowest address comes from the region registered second and the highest from the first, so
// looking at one end of the list would not be enough.
TEST_F(DecoderTest, TheSpanCoversTheLowestLowAndTheHighestDecodedAddress) {
  RegionLog log;
  TestRegion a(&bus_, &log, {range(0x40000000, 0x4000FFFF)});
  TestRegion b(&bus_, &log, {range(0x20000000, 0x2000000F)});
  TestRegion c(&bus_, &log, {BusCriterion{0xFFFFF000, 0x30000000, 0x30000000}});  // decodes up to 0x30000FFF
  for (TestRegion *region : {&a, &b, &c}) ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, region->get()));
  uint32_t low = 0, high = 0;
  Bus_DecoderSpan(&bus_, &low, &high, nullptr);
  EXPECT_EQ(0x20000000u, low);
  EXPECT_EQ(0x4000FFFFu, high);
}

// Since 255 marks a shared page in the page map, 254 is the last list position a page can name.
// The regions take one page apiece, so page 253 holds position 254.
TEST_F(DecoderTest, The255thRegionIsRefusedAndTheListKept) {
  RegionLog log;
  std::vector<std::unique_ptr<TestRegion>> regions;
  for (uint32_t page = 0; page < 254; ++page) {
    regions.push_back(
        std::make_unique<TestRegion>(&bus_, &log,
                                     std::vector<BusCriterion>{range(page << 16, (page << 16) | 0xFFFF)}));
    ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, regions.back()->get())) << "region " << page;
  }
  EXPECT_EQ(254, decoder()->page_map[253]);
  // Lies on page 0x0100, which none of the 254 regions touches, so a mark left by the refused
  // request would be visible.
  TestRegion extra(&bus_, &log, {range(0x01000000, 0x0100FFFF)});
  EXPECT_EQ(129, Bus_DecoderRequest(BusRequest_Register, extra.get()));
  EXPECT_EQ(254u, region_count());
  EXPECT_EQ(0, decoder()->page_map[0x0100]);
}

TEST_F(DecoderTest, RemovalTakesEveryEntryOfTheRegionAndAnUnknownRegionIsNoError) {
  RegionLog log;
  TestRegion twice(&bus_, &log, {range(0x1000, 0x1FFF)});
  TestRegion other(&bus_, &log, {range(0x8000, 0x8FFF)});
  TestRegion never(&bus_, &log, {range(0x9000, 0x9FFF)});
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, twice.get()));
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, other.get()));
  // Registering the same record again is accepted and adds another entry; a single removal then
  // takes the count from 3 to 1.
  ASSERT_EQ(0, Bus_DecoderRequest(BusRequest_Register, twice.get()));
  ASSERT_EQ(3u, region_count());
  EXPECT_EQ(0, Bus_DecoderRequest(BusRequest_Remove, twice.get()));
  ASSERT_EQ(1u, region_count());
  EXPECT_EQ(other.get(), region_at(0));
  EXPECT_EQ(0, Bus_DecoderRequest(BusRequest_Remove, never.get()));
  EXPECT_EQ(1u, region_count());
}

// An unknown request code answers 254 and a registration that cannot be carried out answers 129.
TEST_F(DecoderTest, BadRequestsAreAnsweredWithoutChangingTheList) {
  RegionLog log;
  TestRegion good(&bus_, &log, {range(0x1000, 0x1FFF)});
  TestRegion no_criteria(&bus_, &log, {});
  TestRegion no_handler(&bus_, &log, {range(0x1000, 0x1FFF)});
  no_handler.get()->handler = nullptr;
  CoreBus bare{};
  // The request takes no bus argument; the decoder is reached through the region's own bus, which
  // here has none.
  TestRegion no_decoder(&bare, &log, {range(0x1000, 0x1FFF)});

  EXPECT_EQ(254, Bus_DecoderRequest(0, good.get()));
  EXPECT_EQ(254, Bus_DecoderRequest(3, good.get()));
  EXPECT_EQ(129, Bus_DecoderRequest(BusRequest_Register, nullptr));
  EXPECT_EQ(129, Bus_DecoderRequest(BusRequest_Register, no_criteria.get()));
  EXPECT_EQ(129, Bus_DecoderRequest(BusRequest_Register, no_handler.get()));
  EXPECT_EQ(129, Bus_DecoderRequest(BusRequest_Register, no_decoder.get()));
  EXPECT_EQ(0u, region_count());
}

TEST_F(DecoderTest, ANewDecoderIsEmptyAndFreeingClearsTheBusWord) {
  EXPECT_EQ(&bus_, decoder()->bus);
  EXPECT_EQ(0u, region_count());
  EXPECT_EQ(sizeof(BusRegion *), decoder()->regions.element_size);
  CoreBus other{};
  // The test stores the new decoder in the bus itself, because Bus_FreeDecoder takes just the bus
  // and finds the decoder there.
  other.decoder = Bus_NewDecoder(&other);
  ASSERT_NE(nullptr, other.decoder);
  Bus_FreeDecoder(&other);
  EXPECT_EQ(nullptr, other.decoder);
  Bus_FreeDecoder(&other);  // a second call finds nothing to free
}

}  // namespace
}  // namespace skiv_memory_test
