// The Brisa stage's constant tables: the default operand counts of the 256
// bytecodes and the operand counts of the nine configurable operations.
#ifndef SKIV_BRISA_BRISA_OPERAND_TABLE_H
#define SKIV_BRISA_BRISA_OPERAND_TABLE_H

#include <stdint.h>

#include <array>

enum { Brisa_OperationCount = 9 };

// The operand bytes each bytecode needs in the queue before it is translated
// (its length minus one), from the rows of the opcode table
// (include/isa/brisa_opcodes.h); the configurable bytecodes start at 0.
extern const std::array<uint8_t, 256> Brisa_DefaultOperands;
// The operand counts of getfield_a, putfield_a, getfield2_a, putfield2_a,
// ldc_a, ldc_w_a, ldc2_w_a, getstatic_a and putstatic_a.
extern const uint8_t Brisa_OperationOperands[Brisa_OperationCount];

#endif
