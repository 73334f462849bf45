// The primitive type codes: the size of each and the code of the immediate
// it reads as.
#include "value_ops.h"

namespace {

struct PrimitiveRow {
  uint32_t size;
  int32_t read_as;
};

// Indexed by primitive code.
const PrimitiveRow kPrimitives[] = {
    {0, DbgPrim_Int},                        // 0 void
    {4, DbgPrim_Bool},                       // 1 bool
    {1, DbgPrim_Int},                        // 2 signed char, sign-extended
    {2, DbgPrim_Int},                        // 3 short, sign-extended
    {4, DbgPrim_Int},                        // 4 int
    {8, DbgPrim_LongLong},                   // 5 long long
    {1, DbgPrim_UnsignedInt},                // 6 char, zero-extended
    {2, DbgPrim_UnsignedInt},                // 7 unsigned short, zero-extended
    {4, DbgPrim_UnsignedInt},                // 8 unsigned int
    {8, DbgPrim_UnsignedLongLong},           // 9 unsigned long long
    {4, DbgPrim_Double},                     // 10 float, widened
    {8, DbgPrim_Double},                     // 11 double
    {0, DbgPrim_Double},                     // 12 long double, never readable from the target
    {8, DbgPrim_ComplexDouble},              // 13 complex float, both parts widened
    {16, DbgPrim_ComplexDouble},             // 14 complex double
    {sizeof(const char *), DbgPrim_String},  // 15 string held by the debugger: the host address of its text
    {4, DbgPrim_Int},                        // 16 function (a code address)
};

constexpr uint32_t kPrimitiveCount = sizeof kPrimitives / sizeof kPrimitives[0];

}  // namespace

uint32_t dbg_primitive_size(uint32_t code) { return code < kPrimitiveCount ? kPrimitives[code].size : 0; }

int32_t dbg_read_as_code(uint32_t code) {
  return code < kPrimitiveCount ? kPrimitives[code].read_as : int32_t(DbgPrim_Int);
}
