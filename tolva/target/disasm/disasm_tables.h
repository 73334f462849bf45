/* The constant tables of the disassembler: names and encodings of the Qor,
 * Lisk, coprocessor, Brisa and Fiddock instruction sets. */
#ifndef QOR_DISASM_TABLES_H
#define QOR_DISASM_TABLES_H

#include <stdint.h>

/* Qor (qor_tables.cpp). */
/* The default core register names r0 .. r14, pc, each in four bytes (the
 * unused ones zero) with its length, so that one four-byte move writes it. */
typedef struct PackedName {
  char text[4];
  uint8_t length;
} PackedName;
extern const PackedName kCoreRegisterNames[16];
extern const char *const kQorConditionNames[16];
extern const char *const kQorShiftNames[4];
extern const char *const kQorDataProcessingNames[16];
extern const char *const kBlockLettersPlain[4];     /* by (P, U) */
extern const char *const kBlockLettersStackLoad[4]; /* base r13 with write-back */
extern const char *const kBlockLettersStackStore[4];
extern const char *const kSaturatingArithmeticNames[4]; /* by bits 22-21 */
extern const char kStatusFieldLetters[5];               /* by field-mask bit 16.. 19 */
extern const char *const kBranchExchangeNames[4];       /* by bits 7-4; null undefined */

/* Media instructions. */
enum MediaMultiplyOperands {
  Media_MulAccumulate, /* Rn, Rm, Rs, and Rd when not 15 */
  Media_MulLong,       /* Rd, Rn, Rm, Rs */
  Media_MulSubtract    /* Rn, Rm, Rs, Rd */
};
typedef struct MediaMultiply {
  uint8_t index;          /* bits 22-20 x 8 + bits 7-5 */
  const char *name_no_rd; /* name when Rd is 15, or null when the same as name */
  const char *name;
  uint8_t operands; /* MediaMultiplyOperands */
} MediaMultiply;
extern const MediaMultiply kMediaMultiplies[];
extern const unsigned kMediaMultiplyCount;
extern const char *const kParallelPrefixes[8];   /* by bits 22-20; null undefined */
extern const char *const kParallelOperations[8]; /* by bits 7-5; null undefined */
extern const char *const kExtendAddNames[8];     /* by bits 22-20; null undefined */
extern const char *const kUnpackNames[8];        /* the same with Rn 15 */
extern const char *const kReverseNames[4];       /* by (bit 22, bit 7); null undefined */

/* Coprocessor forms (coprocessor_tables.cpp). */
extern const char *const kAccMultiplyNames[16]; /* by bits 19-16; null undefined */
extern const char *const kOstraMonadicNames[16];
extern const char *const kOstraDyadicNames[16];
extern const char *const kOstraPrecisionLetters[4];
extern const char *const kOstraRoundingLetters[4];
extern const char *const kOstraCompareNames[16];  /* by bits 23-20 with Rd 15; null not handled */
extern const char *const kOstraTransferNames[16]; /* by bits 23-20 with Rd not 15; null not handled */
extern const char *const kKynDataNames[16];       /* by operation number; null not handled */
extern const char *const kKynExtensionNames[32];  /* by extension number; null not handled */
extern const char *const kKynSystemRegisterNames[16];

/* Lisk (lisk_tables.cpp). */
extern const char *const kLiskShiftNames[3];
extern const char *const kLiskImmediateNames[4];
extern const char *const kLiskRegisterOperations[16];
extern const char *const kLiskRegisterOffsetNames[8];
extern const char *const kLiskImmediateOffsetNames[6];
extern const char *const kLiskExtendNames[4];
extern const char *const kLiskReverseNames[4]; /* null undefined */

/* Brisa: the opcode rows of include/isa/brisa_opcodes.h. */

/* Fiddock (fiddock_tables.cpp). */
typedef struct FiddockInstrClass {
  uint32_t output_flags;
  uint32_t reserved; /* not read by the disassembler */
  uint32_t a_spec;
  uint32_t b_spec;
  uint32_t d_spec;
  uint8_t first_mnemonic;
  uint8_t index_low_bit;
  uint8_t index_width;
} FiddockInstrClass;
enum { Fiddock_ClassCount = 27 };
extern const FiddockInstrClass kFiddockClasses[Fiddock_ClassCount];
extern const char *const kFiddockMnemonics[];
extern const unsigned kFiddockMnemonicCount;
extern const char *const kFiddockConditionNames[16];
extern const int32_t kFiddockRenameTable[16];
extern const char *const kFiddockRegisterNames[16]; /* A0 .. Z3 */
extern const char *const kFiddockSourceParts[4];
extern const char *const kFiddockDestinationParts[4];
extern const char *const kFiddockBankLetters[4];
extern const char *const kFiddockSpecialRegisterNames[16]; /* null: bad special register */

#endif
