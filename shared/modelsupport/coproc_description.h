// The register description of a coprocessor as the debugger asks for it
// (requests 1024 and 1025), made from and checked against a size table.
// Model libraries compile these helpers in.
#ifndef QOR_MODELSUPPORT_COPROC_DESCRIPTION_H
#define QOR_MODELSUPPORT_COPROC_DESCRIPTION_H

#include <stdint.h>

#include "coprocessor.h"

// A size table is word 0 = n, then n values: the size of register i in bytes,
// 0 for a register without access, or CoprocessorSize_LikePrevious for one
// like the register before it.  The buffer is a count word followed by
// 16-byte CoprocessorRegisterDescription entries.

// Describes the registers into the buffer, whose count word holds its
// capacity on entry and the number of entries used on return.  0, 135
// without a table, 153 when the entries do not fit.
int Copro_DescribeRegisters(const uint32_t *sizes, uint32_t *buffer);
// Checks a description against the table: 0 when every register of every
// entry has the entry's size, 137 otherwise, 135 without a table.
int Copro_CheckDescription(const uint32_t *sizes, const uint32_t *buffer);

#endif
