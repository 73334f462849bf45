/* The disassembler: one Qor, Lisk, Brisa or Fiddock instruction to one line of
 * assembler text, with its process-wide settings and coprocessor-form decoders.
 * tolva and the simulator compile it from the same sources. */
#ifndef QOR_DISASM_H
#define QOR_DISASM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What a symbol callback is asked for. */
enum {
  Disasm_SymBranch = 0,     /* branch target: value the signed offset, address the target */
  Disasm_SymPcLoad = 1,     /* pc-relative load: value the signed offset, address the target */
  Disasm_SymPcStore = 2,    /* pc-relative store */
  Disasm_SymRegLoad = 3,    /* register-relative load: address holds the base register number */
  Disasm_SymRegStore = 4,   /* register-relative store */
  Disasm_SymAddressAdd = 5, /* pc-relative address made by ADD: value the immediate */
  Disasm_SymAddressSub = 6, /* pc-relative address made by SUB */
  Disasm_SymSwi = 7         /* software-interrupt number in value */
};

/* A symbol callback writes a symbolic form of one operand at `out` and returns
 * the new end of the text; returning `out` unchanged declines, and the
 * disassembler then prints the number.  `room` is the number of bytes it may
 * use at `out`, the terminator it may write included: it writes at most
 * room - 1 characters.  `size` is the access size (1 byte, 4 word, 0 other). */
typedef char *(*DisasmSymbolProc)(int kind, int32_t value, uint32_t address, int size, void *arg, char *out,
                                  size_t room);

/* Every decoder below writes one terminated line into out[0 .. out_size - 1];
 * text that does not fit is cut (bytes of the buffer after the terminator
 * may be overwritten).  A null `out` or an out_size of 0 writes nothing:
 * only the instruction length is worked out, and no symbol callback is
 * asked. */

/* One 32-bit Qor instruction; returns 4.  With address32 clear, branch
 * targets are reduced to 26 bits. */
unsigned disasm_qor(uint32_t instr, uint32_t address, char *out, size_t out_size, void *symbol_arg,
                    DisasmSymbolProc symbol, int address32);
/* The same with 32-bit branch targets always; returns 4. */
unsigned disasm_qor32(uint32_t instr, uint32_t address, char *out, size_t out_size, void *symbol_arg,
                      DisasmSymbolProc symbol);

/* One Lisk instruction: the halfword in the low 16 bits of `halfword`, the
 * following one in `next` (used for a branch-with-link pair).  Returns 2, or 4
 * for a branch-with-link pair. */
unsigned disasm_lisk(uint32_t halfword, uint32_t next, uint32_t address, char *out, size_t out_size,
                     void *symbol_arg, DisasmSymbolProc symbol);

/* One Brisa bytecode from `bytes`, of which `available` may be read; returns
 * the instruction length in bytes (at least 1). */
unsigned disasm_brisa(const uint8_t *bytes, size_t available, uint32_t address, char *out, size_t out_size);

/* One instruction of the Fiddock DSP coprocessor's own stream; returns 4. */
unsigned disasm_fiddock(uint32_t instr, uint32_t address, char *out, size_t out_size);

/* Settings.  `core` is null or 16 names by core register number, `ostra` null
 * or 8 names by Ostra register number (a null entry keeps its default name).
 * The tables and the prefix text are used in place, not copied; a null prefix
 * restores "0x". */
void disasm_set_register_names(const char *const *core, const char *const *ostra);
void disasm_set_hex_prefix(const char *prefix);

/* Coprocessor-form decoders.  Form kinds: */
enum {
  Disasm_CpData = 0,     /* CDP class */
  Disasm_CpTransfer = 1, /* MCR/MRC and MCRR/MRRC classes */
  Disasm_CpLoadStore = 2 /* LDC/STC class */
};

/* The line a decoder writes; defined in disasm_insn.h. */
typedef struct DisasmInsn DisasmInsn;

/* A coprocessor-form decoder: writes the instruction's line through `insn`
 * and answers 1, or answers 0 when it does not handle it (the line starts
 * again for the next decoder; notes it added stay). */
typedef int (*DisasmCpDecoder)(unsigned coprocessor, int form_kind, uint32_t instr, uint32_t address,
                               DisasmInsn *insn);

/* Puts the decoder at the head of the list unless it is already there.
 * Returns 1 when added, 0 when already listed, -1 for a null decoder or when
 * no memory was left. */
int disasm_add_cp_decoder(DisasmCpDecoder decoder);
/* Unlinks the first node with that decoder; returns 1, or 0 when not listed. */
int disasm_remove_cp_decoder(DisasmCpDecoder decoder);

/* The decoders of the list: the DSP accumulator (coprocessor 0), Ostra
 * (1 and 2), Kyn (10 and 11), and the Fiddock forms (8 and 9), which the
 * Fiddock module kind adds. */
int disasm_acc(unsigned coprocessor, int form_kind, uint32_t instr, uint32_t address, DisasmInsn *insn);
int disasm_ostra(unsigned coprocessor, int form_kind, uint32_t instr, uint32_t address, DisasmInsn *insn);
int disasm_kyn(unsigned coprocessor, int form_kind, uint32_t instr, uint32_t address, DisasmInsn *insn);
int disasm_fiddock_cp(unsigned coprocessor, int form_kind, uint32_t instr, uint32_t address, DisasmInsn *insn);

/* Kyn short-vector options; each returns the previous value. */
int disasm_kyn_set_vector_length(int length);
int disasm_kyn_set_vector_stride(int stride);

#ifdef __cplusplus
}
#endif

#endif
