// The data-processing opcodes of coprocessors 10 and 11: opcode 15 takes its
// operation from the extension field, whose values these are.
#ifndef KYN_SHARED_KYN_EXTENSION_OPCODES_H
#define KYN_SHARED_KYN_EXTENSION_OPCODES_H

#include <stdint.h>

enum : uint32_t {
  OpcodeExtension = 15,
  ExtCopy = 0,
  ExtAbs = 1,
  ExtNeg = 2,
  ExtSqrt = 3,
  ExtCompare = 8,
  ExtCompareE = 9,
  ExtCompareZero = 10,
  ExtCompareZeroE = 11,
  ExtConvert = 15,
  ExtFromUnsigned = 16,
  ExtFromSigned = 17,
  ExtToUnsigned = 24,
  ExtToUnsignedZ = 25,
  ExtToSigned = 26,
  ExtToSignedZ = 27,
};

#endif
