// The memory-map decoder of a bus: the ordered list of peripheral regions with its
// insertion rule, the page map, routing of a transaction to the regions, and the span.
#include <stdlib.h>
#include <string.h>

#include "bus.h"
#include "rdi.h"

namespace {

// Addresses are split into pages of 64 KB, so address 0xC0000004 falls in page 0xC000 and a 32-bit
// address never gives a page above 0xFFFF.
constexpr uint32_t kDecoderPageShift = 16;
constexpr uint32_t kNoRegionAnswer = 0;  // a region did not match or declined
constexpr int kIdleCycleAnswer = 3;      // an idle cycle counted as done
// The bias lets a handler result travel through SkivVector_ForEach, which stops at the first
// non-zero answer. A handler result of -1 becomes 1 and 1 becomes 3, so both end the walk, while
// -2 becomes 0 and passes the transaction on to the next region.
constexpr int kAnswerBias = 2;           // answers carry the result plus 2

const BusCriterion &first_criterion(const BusRegion *region) { return *BusRegion_Criterion(region, 0); }

// The highest address a criterion decodes.
uint32_t highest_address(const BusCriterion &criterion) { return ~criterion.mask | criterion.high; }

// Each upper limit is widened by the address bits that only the other side decodes. With equal
// masks the added terms are 0 and this is a plain range test. With an old mask of 0x0FFFFFFF, an
// old high of 0xFFF and a full added mask, the limit is 0xF0000FFF, which takes in the mirrors of
// the old region.
bool overlaps(const BusCriterion &added, const BusCriterion &old) {
  return added.low <= ((~old.mask & added.mask) | old.high) && old.low <= ((~added.mask & old.mask) | added.high);
}

// The vector stores region pointers, so the element is a slot to copy the pointer from, not the
// region itself. The index must be below the count, because SkivVector_At answers null beyond it.
BusRegion *region_at(const MemoryMapDecoder *decoder, uint32_t index) {
  BusRegion *region;
  memcpy(&region, SkivVector_At(&decoder->regions, index), sizeof region);
  return region;
}

// List order decides which region is asked first. Among overlapping regions the new one goes
// behind those of lower or equal priority and ahead of the first with a higher one. Without
// overlap it goes ahead of the first lighter region: weight 3 added to weights 5 and 1 gets
// position 1. Only first criteria are compared.
uint32_t insertion_position(const MemoryMapDecoder *decoder, const BusRegion *added) {
  const uint32_t count = SkivVector_Count(&decoder->regions);
  uint32_t position = count;
  for (uint32_t index = 0; index < count; ++index) {
    const BusRegion *old = region_at(decoder, index);
    if (overlaps(first_criterion(added), first_criterion(old))) {
      // An overlap overrides a place chosen by weight earlier in the loop, and the scan goes on
      // because a later overlapping region may push the place further back.
      if (old->priority <= added->priority) {
        position = index + 1;
      } else {
        position = index;
        break;
      }
    } else if (old->weight < added->weight && index < position) {
      position = index;
    }
  }
  return position;
}

// The map is built anew after each change of the list, since an insertion or removal shifts the
// indices behind it. A mark of 0 means no region, index + 1 names the only region of the page, and
// BusPageMap_Shared tells that several regions touch it.
void rebuild_page_map(MemoryMapDecoder *decoder) {
  memset(decoder->page_map, 0, sizeof decoder->page_map);
  const uint32_t count = SkivVector_Count(&decoder->regions);
  for (uint32_t index = 0; index < count; ++index) {
    const BusCriterion &criterion = first_criterion(region_at(decoder, index));
    // An empty range is skipped explicitly: with low 0x10 and high 0 both ends lie in page 0, and
    // the loop below would mark that page.
    if (criterion.low > criterion.high) continue;
    const uint32_t last_page = criterion.high >> kDecoderPageShift;
    for (uint32_t page = criterion.low >> kDecoderPageShift; page <= last_page; ++page) {
      uint8_t &mark = decoder->page_map[page];
      mark = mark == 0 ? uint8_t(index + 1) : uint8_t(BusPageMap_Shared);
    }
  }
}

// Decode value i of a transaction (i below its decode count).
uint32_t decode_value(const BusTransaction *transaction, uint32_t i) {
  return reinterpret_cast<const uint32_t *>(reinterpret_cast<const char *>(transaction) +
                                            offsetof(BusTransaction, address))[i];
}

int route_visit(void *context, void *element) {
  BusRegion *region;
  memcpy(&region, element, sizeof region);
  return Bus_DecoderAccess(static_cast<BusTransaction *>(context), region);
}

}  // namespace

// The caller has to store the result in bus->decoder; this function only records the bus in the
// decoder. Returns NULL when memory runs out.
MemoryMapDecoder *Bus_NewDecoder(CoreBus *bus) {
  MemoryMapDecoder *decoder = static_cast<MemoryMapDecoder *>(malloc(sizeof(MemoryMapDecoder)));
  if (decoder == NULL) return NULL;
  decoder->bus = bus;
  SkivVector_Init(&decoder->regions, sizeof(BusRegion *));
  memset(decoder->page_map, 0, sizeof decoder->page_map);
  return decoder;
}

// Only the pointer array and the decoder are released, not the regions. Clearing bus->decoder
// makes a second call do nothing.
void Bus_FreeDecoder(CoreBus *bus) {
  MemoryMapDecoder *decoder = bus->decoder;
  if (decoder == NULL) return;
  SkivVector_Free(&decoder->regions);
  free(decoder);
  bus->decoder = NULL;
}

int Bus_DecoderRequest(int type, BusRegion *region) {
  if (type != BusRequest_Register && type != BusRequest_Remove) return RDIError_UnimplementedMessage;
  if (region == NULL || region->bus == NULL || region->bus->decoder == NULL) return RDIError_UnableToInitialise;
  MemoryMapDecoder *decoder = region->bus->decoder;

  if (type == BusRequest_Remove) {
    // The pointer's bytes are compared, so every entry of this region goes, and removing a region
    // that was never registered also answers no error.
    SkivVector_Remove(&decoder->regions, &region);
    rebuild_page_map(decoder);
    return RDIError_NoError;
  }

  // A region needs an address criterion to be placed and a handler to be called.
  if (region->criteria_count == 0 || region->handler == NULL) return RDIError_UnableToInitialise;
  if (SkivVector_Count(&decoder->regions) >= BusRegion_MaximumCount) return RDIError_UnableToInitialise;
  // The vector copies the pointer only, so the region must stay alive until it is removed.
  const int inserted = SkivVector_Insert(&decoder->regions, insertion_position(decoder, region), &region);
  if (inserted != RDIError_NoError) return inserted;  // out of memory: the list is unchanged
  rebuild_page_map(decoder);
  return RDIError_NoError;
}

int Bus_DecoderAccess(BusTransaction *transaction, BusRegion *region) {
  // All criteria must match, criterion i being tested against decode value i, where value 0 is the
  // address.
  for (uint32_t i = 0; i < region->criteria_count; ++i) {
    // A criterion for a value the transaction does not carry cannot match.
    if (i >= transaction->decode_count) return kNoRegionAnswer;
    const BusCriterion &criterion = *BusRegion_Criterion(region, i);
    // Bits outside the mask are dropped before the comparison, so with mask 0x0FFFFFFF the address
    // 0xC0000004 is compared as 4.
    const uint32_t value = decode_value(transaction, i) & criterion.mask;
    if (value < criterion.low || value > criterion.high) return kNoRegionAnswer;
  }
  // The idle cycle ends the walk at this region without calling its handler, and the caller gets 3
  // - 2 = 1.
  if ((transaction->kind & MemAccess_NoTransfer) != 0 && (region->flags & BusRegion_TakesIdleCycles) == 0)
    return kIdleCycleAnswer;
  return region->handler(region->handler_state, transaction) + kAnswerBias;
}

int Bus_DecoderRoute(CoreBus *bus, BusTransaction *transaction) {
  if (bus == NULL || bus->decoder == NULL) return MemAccess_NotDecoded;
  // When no region answers, the walk returns 0 and the result is 0 - 2 = -2.
  return SkivVector_ForEach(&bus->decoder->regions, route_visit, transaction) - kAnswerBias;
}

// With no regions the span comes out inverted, low 0xFFFFFFFF and high 0, which a caller can tell
// from a real one. Either output pointer may be null.
void Bus_DecoderSpan(CoreBus *bus, uint32_t *low, uint32_t *high, void *) {
  uint32_t span_low = 0xFFFFFFFFu, span_high = 0;
  if (bus != NULL && bus->decoder != NULL) {
    const uint32_t count = SkivVector_Count(&bus->decoder->regions);
    for (uint32_t index = 0; index < count; ++index) {
      const BusCriterion &criterion = first_criterion(region_at(bus->decoder, index));
      if (criterion.low < span_low) span_low = criterion.low;
      // The high end counts undecoded bits as ones: mask 0x0FFFFFFF with high 0xFFF reaches
      // 0xF0000FFF.
      if (highest_address(criterion) > span_high) span_high = highest_address(criterion);
    }
  }
  if (low != NULL) *low = span_low;
  if (high != NULL) *high = span_high;
}
