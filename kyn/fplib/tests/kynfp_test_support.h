// Shared help of the floating-point library's tests: a context in a given
// rounding mode and flush-to-zero setting, and the flags an operation left
// (returned and cumulative together).
#ifndef KYN_FPLIB_TESTS_KYNFP_TEST_SUPPORT_H
#define KYN_FPLIB_TESTS_KYNFP_TEST_SUPPORT_H

#include "kynfp.h"

namespace kynfp_test {

inline KynFPContext context_for(uint32_t mode, uint32_t flush_to_zero = 0) {
  KynFPContext context = {};
  context.rounding_mode = mode;
  context.flush_to_zero = flush_to_zero;
  context.support_code = 1;
  return context;
}

}  // namespace kynfp_test

#endif
