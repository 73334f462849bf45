// Set-up and release of buses: Bus_Init and the three buses of a simulated processor
// with their ratios, widths, access and request functions and decoders.
#include <string.h>

#include "bus.h"
#include "rdi.h"
#include "skiv_log2.h"

namespace {

// One row per bus of the processor: where it lives, where its width is in the
// settings, and whether it is the external bus with the memory-map decoder's
// functions.
struct BusRow {
  CoreBus SkivBuses::*bus;
  uint32_t SkivBusSettings::*width;
  bool external;
};

constexpr BusRow kBusRows[] = {
    {&SkivBuses::PrefetchBus, &SkivBusSettings::prefetch_width, false},
    {&SkivBuses::LoadStoreBus, &SkivBusSettings::load_store_width, false},
    {&SkivBuses::ExternalBus, &SkivBusSettings::external_width, true},
};

}  // namespace

int Bus_Init(CoreBus *bus, uint32_t ratio, CoreBus_AccessProc *access, void *access_state,
             CoreBus_RequestProc *request, MemoryMapDecoder *decoder, CoreBus_DestroyProc *destructor) {
  bus->clock_ratio = ratio;
  bus->access = access;
  bus->access_state = access_state;
  bus->request = request;
  bus->destroy = destructor != NULL ? destructor : Bus_FreeDecoder;
  bus->decoder = decoder != NULL ? decoder : Bus_NewDecoder(bus);
  return bus->decoder != NULL ? RDIError_NoError : RDIError_OutOfStore;
}

int Skiv_InitBuses(SkivBuses *buses, const SkivBusSettings *settings) {
  memset(buses, 0, sizeof *buses);
  // The external bus runs at the memory clock: MCCFG core cycles per bus cycle, 0 read as 1.
  const uint32_t mccfg = settings->mccfg != 0 ? settings->mccfg : 1;

  for (const BusRow &row : kBusRows) {
    CoreBus *bus = &(buses->*row.bus);
    const int result = row.external ? Bus_Init(bus, mccfg, Bus_DecoderRoute, NULL, Bus_DecoderRequest, NULL, NULL)
                                    : Bus_Init(bus, 1, NULL, NULL, NULL, NULL, NULL);
    if (result != RDIError_NoError) {
      Skiv_FreeBuses(buses);
      return result;
    }
    bus->width_code = Skiv_Log2(settings->*row.width);
  }
  return RDIError_NoError;
}

void Skiv_FreeBuses(SkivBuses *buses) {
  for (const BusRow &row : kBusRows) {
    CoreBus *bus = &(buses->*row.bus);
    if (bus->destroy != NULL) bus->destroy(bus);
  }
}
