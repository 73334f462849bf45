// The Brisa bytecode translation: turns the bytecode at the stage's IP into
// ordinary Qor instructions, one per core cycle, with their extension words
// and stack-cache actions; bytecodes the stage does not translate become an
// entry into their software handler, and the stage's own entries (256-261)
// call the handlers of the entry table at R5.  Pure functions of the bytecode
// record, the live stack-cache state and the configuration.
#ifndef SKIV_BRISA_BRISA_TRANSLATE_H
#define SKIV_BRISA_BRISA_TRANSLATE_H

#include <stdint.h>

#include "brisa_stack_cache.h"
#include "brisa_stage.h"

enum {
  // The output kind the translation gives an instruction (neither a fed word,
  // an aborted word nor a bubble).
  BrisaKind_Translated = 1,
  BrisaEntry_First = 256,  // stage entries 256-261 follow the 256 bytecodes
  BrisaEntry_Last = 261
};

// Extension word bits besides BrisaExtension_MakesValid (bit 26).
enum : uint32_t {
  BrisaExtension_Extended = 0x80000000u,    // immediate extended by bits 8-17 of the extension word
  BrisaExtension_Signed = 0x40000000u,      // ... and sign-extended from bit 15
  BrisaExtension_NullCheck = 0x10000000u,   // base register 0 faults into entry 256
  BrisaExtension_BoundsCheck = 0x08000000u  // array bounds check (entry 257)
};

// What the translation reads of the stage's configuration.
struct BrisaTranslationConfig {
  uint32_t main_config;         // main configuration register
  uint32_t a, b, c, d, e;       // layout register fields
  uint32_t arrays_in_software;  // 1: array bytecodes and arraylength go to software
  const int32_t *opcode_map;    // Brisa_MapSlots operation numbers (-1 none); null = all unmapped
  const uint8_t *selection;     // 256 flags, 0 = always software; null = all selected
  uint32_t big_endian;          // nonzero when the core runs big-endian
};

// One cycle's output.  `instruction` comes in holding the stage's data word
// and is left as it was when the translation produces no instruction.
struct BrisaCycleOutput {
  uint32_t instruction;
  uint32_t kind;       // BrisaKind_Translated after every call
  uint32_t extension;  // 0 for a spill or fill
  uint32_t length;     // bytes the IP advances when the bytecode completes
};

// Translates one cycle of `bytecode`: hands the cycle's action to the stack
// cache, and outputs either the spill or fill it asks for or the cycle's own
// instruction (then counting the cycle).  Answers 1 when the bytecode is
// complete.  Diagnostics go to `sink` (may be null).
int Brisa_DecodeBytecode(BrisaBytecode *bytecode, BrisaStackCache *live, const BrisaTranslationConfig *config,
                         BrisaCycleOutput *out, const BrisaMessageSink *sink);

#endif  // SKIV_BRISA_BRISA_TRANSLATE_H
