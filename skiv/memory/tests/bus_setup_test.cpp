// Bus set-up: the shift counts of configured widths, Bus_Init, and the three buses of a
// processor built from its settings.
#include <memory>

#include "memory_test_support.h"

#include "skiv_log2.h"
#include "toolconf.h"

namespace skiv_memory_test {
namespace {

struct Log2Case {
  uint32_t n;
  uint16_t expected;
};

// The pairs 2 and 3, and 32 and 33, check that the result is rounded down. The last two rows cover
// the top bit, where the result is 31 whether or not the lower bits are set.
const Log2Case kLog2[] = {
    {0, 0},
    {1, 0},
    {2, 1},
    {3, 1},
    {8, 3},
    {16, 4},
    {32, 5},
    {33, 5},
    {64, 6},
    {4096, 12},
    {0x80000000u, 31},
    {0xFFFFFFFFu, 31},
};

TEST(SkivLog2, GivesTheFloorOfTheBinaryLogarithm) {
  for (const Log2Case &c : kLog2) EXPECT_EQ(c.expected, Skiv_Log2(c.n)) << "n = " << c.n;
}

// In the Bus_Init test these stubs serve only as recognisable addresses to compare with the stored
// pointers.
int dummy_access(CoreBus *, BusTransaction *) { return 1; }
int dummy_request(int, BusRegion *) { return 0; }
int destroyed = 0;
void counting_destructor(CoreBus *) { ++destroyed; }

TEST(BusInit, StoresWhatItIsGivenAndLeavesCountAndWidth) {
  CoreBus bus{};
  // The cycle count and the width code are set before Bus_Init, so the test can see that the call
  // leaves them as they were. The count is wider than 32 bits to cover its upper half too.
  CoreBus_SetCycles(&bus, 0x123456789ull);
  bus.width_code = 6;
  MemoryMapDecoder *own = Bus_NewDecoder(&bus);
  ASSERT_NE(nullptr, own);
  int state = 0;
  EXPECT_EQ(0, Bus_Init(&bus, 4, dummy_access, &state, dummy_request, own, counting_destructor));
  EXPECT_EQ(4u, bus.clock_ratio);
  EXPECT_EQ(&dummy_access, bus.access);
  EXPECT_EQ(&state, bus.access_state);
  EXPECT_EQ(&dummy_request, bus.request);
  EXPECT_EQ(own, bus.decoder);
  EXPECT_EQ(&counting_destructor, bus.destroy);
  EXPECT_EQ(0x123456789ull, CoreBus_Cycles(&bus));
  EXPECT_EQ(6u, bus.width_code);
  // The decoder is freed directly because the installed destructor is the counting stub, which
  // releases nothing.
  Bus_FreeDecoder(&bus);
}

// With a null decoder Bus_Init has to create one that points back to the bus, and to install the
// destructor that releases it.
TEST(BusInit, MakesADecoderAndInstallsItsDestructorWhenNoneIsGiven) {
  CoreBus bus{};
  EXPECT_EQ(0, Bus_Init(&bus, 1, nullptr, nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(nullptr, bus.decoder);
  EXPECT_EQ(&bus, bus.decoder->bus);
  EXPECT_EQ(&Bus_FreeDecoder, bus.destroy);
  // Calling through the installed pointer frees the decoder and clears the field, so the test
  // needs no further clean-up.
  bus.destroy(&bus);
  EXPECT_EQ(nullptr, bus.decoder);
}

// The expected widths are the floor of log2 of the configured bits: 8 gives 3, 16 gives 4, 32
// gives 5 and 64 gives 6. The ratio follows the first setting, except that 0 gives 1.
struct BusesCase {
  const char *name;
  SkivBusSettings settings;  // MCCFG and the widths in bits
  uint32_t external_ratio;
  uint32_t prefetch_width, load_store_width, external_width;
};

const BusesCase kBuses[] = {
    {"defaults", {0, 32, 32, 32}, 1, 5, 5, 5},
    {"mccfg_and_widths", {3, 64, 16, 64}, 3, 6, 4, 6},
    {"byte_wide_and_mccfg_2", {2, 8, 8, 8}, 2, 3, 3, 3},
};

TEST(SkivInitBuses, BuildsTheThreeBusesFromTheSettings) {
  for (const BusesCase &c : kBuses) {
    SCOPED_TRACE(c.name);
    SkivBuses buses;
    // The structure is filled with a non-zero pattern so that a field the set-up leaves untouched,
    // such as a callback list that should be null, fails the checks below.
    memset(&buses, 0xCC, sizeof buses);
    ASSERT_EQ(0, Skiv_InitBuses(&buses, &c.settings));

    const CoreBus *internal[] = {&buses.PrefetchBus, &buses.LoadStoreBus};
    // The two internal buses get ratio 1 whatever the settings say, and no access or request
    // function. Only the external bus is routed through its decoder.
    for (const CoreBus *bus : internal) {
      EXPECT_EQ(1u, bus->clock_ratio);
      EXPECT_EQ(nullptr, bus->access);
      EXPECT_EQ(nullptr, bus->request);
    }
    EXPECT_EQ(c.external_ratio, buses.ExternalBus.clock_ratio);
    EXPECT_EQ(&Bus_DecoderRoute, buses.ExternalBus.access);
    EXPECT_EQ(&Bus_DecoderRequest, buses.ExternalBus.request);
    EXPECT_EQ(nullptr, buses.ExternalBus.access_state);
    EXPECT_EQ(c.prefetch_width, buses.PrefetchBus.width_code);
    EXPECT_EQ(c.load_store_width, buses.LoadStoreBus.width_code);
    EXPECT_EQ(c.external_width, buses.ExternalBus.width_code);

    CoreBus *all[] = {&buses.PrefetchBus, &buses.LoadStoreBus, &buses.ExternalBus};
    for (CoreBus *bus : all) {
      EXPECT_EQ(0u, CoreBus_Cycles(bus));
      ASSERT_NE(nullptr, bus->decoder);
      EXPECT_EQ(bus, bus->decoder->bus);
      EXPECT_EQ(&Bus_FreeDecoder, bus->destroy);
      EXPECT_EQ(nullptr, bus->callbacks);
    }
    // Each bus needs its own decoder, since Bus_FreeDecoder frees through one bus and clears only
    // that bus's pointer.
    EXPECT_NE(buses.PrefetchBus.decoder, buses.ExternalBus.decoder);

    Skiv_FreeBuses(&buses);
    // The buses are a local variable, so their fields can still be read after the release; only
    // the decoders were allocated.
    for (CoreBus *bus : all) EXPECT_EQ(nullptr, bus->decoder);
  }
}

TEST(SkivInitBuses, APeripheralRegistersThroughTheExternalBusRequestFunction) {
  const SkivBusSettings settings = {0, 32, 32, 32};
  SkivBuses buses;
  ASSERT_EQ(0, Skiv_InitBuses(&buses, &settings));
  RegionLog log;
  TestRegion region(&buses.ExternalBus, &log, {range(0xC0000000, 0xC0000FFF)});
  // Registration and access both go through the function pointers of the bus, which checks the
  // wiring done by Skiv_InitBuses together with the decoder.
  EXPECT_EQ(0, buses.ExternalBus.request(BusRequest_Register, region.get()));
  uint32_t data = 0;
  BusTransaction transaction{};
  transaction.kind = 0x105;
  transaction.data = &data;
  // The region has one criterion, so the transaction must carry at least one decode value. With 0
  // the decoder would count the region as not matching.
  transaction.decode_count = 1;
  transaction.address = 0xC0000004;
  EXPECT_EQ(1, buses.ExternalBus.access(&buses.ExternalBus, &transaction));
  // The call count is needed besides the answer, because an idle cycle also answers 1 without
  // reaching the handler.
  EXPECT_EQ(1, log.calls);
  Skiv_FreeBuses(&buses);
}

}  // namespace
}  // namespace skiv_memory_test
