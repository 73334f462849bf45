// The description requests of the XSTRAL coprocessors, answered from their
// size tables.
#include "cp_description.h"

#include "coproc_description.h"
#include "coprocessor.h"

namespace {

const int kNotServed = 139;
const uint32_t kRegisterNumberMask = 31;

}  // namespace

int XStral_DescribeRegisters(const uint32_t *sizes, unsigned request, uint32_t reg, uint32_t *buffer) {
  switch (request) {
    case CoprocessorRequest_RegisterSize: {
      const uint32_t number = reg & kRegisterNumberMask;
      // A number past the table has no size: it is refused rather than read
      // from whatever follows the table.
      if (number >= sizes[0]) return kNotServed;
      return int((sizes[1 + number] + 3) / 4);
    }
    case CoprocessorRequest_RegisterCount: return int(sizes[0]);
    case CoprocessorRequest_CheckDescription: return Copro_CheckDescription(sizes, buffer);
    case CoprocessorRequest_Describe: return Copro_DescribeRegisters(sizes, buffer);
    default: return kNotServed;
  }
}
