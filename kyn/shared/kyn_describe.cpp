// The register descriptions of coprocessors 10 and 11, the same in every
// build of the model.
#include "coproc_description.h"
#include "kyn_core_services.h"

namespace {

enum : uint32_t { RequestNotServed = 139 };

// A register count, then each register's size in bytes.
const uint32_t kCP10Sizes[1 + 32] = {32, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
                                     4,  4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
const uint32_t kCP11Sizes[1 + 20] = {20, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4, 4, 4, 4};
// The builds with FPINST2: one more 4-byte register after FPINST.
const uint32_t kCP11SizesWithFPINST2[1 + 21] = {21, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4, 4, 4, 4, 4};

// Register numbers outside the table are not looked up: such a request reads
// nothing (size 0) rather than past the table.
int describe(const uint32_t *sizes, unsigned request, uint32_t argument, uint32_t *pointer) {
  switch (request) {
    case CoprocessorRequest_RegisterSize:
      if (argument >= sizes[0]) return 0;
      return int((sizes[1 + argument] + 3) / 4);
    case CoprocessorRequest_RegisterCount: return int(sizes[0]);
    case CoprocessorRequest_CheckDescription: return Copro_CheckDescription(sizes, pointer);
    case CoprocessorRequest_Describe: return Copro_DescribeRegisters(sizes, pointer);
    default: return RequestNotServed;
  }
}

}  // namespace

extern "C" {

int Kyn_CP10Describe(void *, unsigned request, uint32_t argument, uint32_t *pointer) {
  return describe(kCP10Sizes, request, argument, pointer);
}

int Kyn_CP11Describe(void *, unsigned request, uint32_t argument, uint32_t *pointer) {
  return describe(kCP11Sizes, request, argument, pointer);
}

int Kyn_CP11DescribeWithFPINST2(void *, unsigned request, uint32_t argument, uint32_t *pointer) {
  return describe(kCP11SizesWithFPINST2, request, argument, pointer);
}

}  // extern "C"
