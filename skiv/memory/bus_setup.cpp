// Set-up and release of buses: Bus_Init and the three buses of a simulated processor
// with their ratios, widths, access and request functions and decoders.
#include <string.h>

#include "bus.h"
#include "rdi.h"
#include "skiv_log2.h"

namespace {

constexpr unsigned long kDefaultWidthBits = 32;

// One row per bus of the processor: where it lives, the key of its width, and whether it
// is the external bus with the memory-map decoder's functions.
struct BusRow {
  CoreBus SkivBuses::*bus;
  const char *width_key;
  bool external;
};

constexpr BusRow kBusRows[] = {
    {&SkivBuses::PrefetchBus, "PFU_WIDTH", false},
    {&SkivBuses::LoadStoreBus, "LSU_WIDTH", false},
    {&SkivBuses::ExternalBus, "BUS_WIDTH", true},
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

int Skiv_InitBuses(SkivBuses *buses, ToolConf *processor_config) {
  memset(buses, 0, sizeof *buses);
  // The external bus runs at the memory clock: MCCFG core cycles per bus cycle, 0 read as 1.
  uint32_t mccfg = (uint32_t)ToolConf_DLookupUInt(processor_config, "MCCFG", 0);
  if (mccfg == 0)
    mccfg = 1;

  for (const BusRow &row : kBusRows) {
    CoreBus *bus = &(buses->*row.bus);
    const int result = row.external ? Bus_Init(bus, mccfg, Bus_DecoderRoute, NULL, Bus_DecoderRequest, NULL, NULL)
                                    : Bus_Init(bus, 1, NULL, NULL, NULL, NULL, NULL);
    if (result != RDIError_NoError) {
      Skiv_FreeBuses(buses);
      return result;
    }
    bus->width_code = Skiv_Log2((uint32_t)ToolConf_DLookupUInt(processor_config, row.width_key, kDefaultWidthBits));
  }
  return RDIError_NoError;
}

void Skiv_FreeBuses(SkivBuses *buses) {
  for (const BusRow &row : kBusRows) {
    CoreBus *bus = &(buses->*row.bus);
    if (bus->destroy != NULL)
      bus->destroy(bus);
  }
}
