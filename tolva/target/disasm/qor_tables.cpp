// Name tables of the Qor decoder: conditions, shifts, data-processing
// operations, block-transfer letters and the media instruction names.
#include "disasm_tables.h"

// put_core_reg copies all four bytes and then advances by the length. For "r9" it moves 'r', '9',
// 0, 0 and steps 2, so the next piece overwrites the zeros.
const PackedName kCoreRegisterNames[16] = {{{'r', '0', 0, 0}, 2},   {{'r', '1', 0, 0}, 2},   {{'r', '2', 0, 0}, 2},
                                           {{'r', '3', 0, 0}, 2},   {{'r', '4', 0, 0}, 2},   {{'r', '5', 0, 0}, 2},
                                           {{'r', '6', 0, 0}, 2},   {{'r', '7', 0, 0}, 2},   {{'r', '8', 0, 0}, 2},
                                           {{'r', '9', 0, 0}, 2},   {{'r', '1', '0', 0}, 3}, {{'r', '1', '1', 0}, 3},
                                           {{'r', '1', '2', 0}, 3}, {{'r', '1', '3', 0}, 3}, {{'r', '1', '4', 0}, 3},
                                           {{'p', 'c', 0, 0}, 2}};
// Entry 14 is empty, so that condition adds nothing to a mnemonic.
const char *const kQorConditionNames[16] = {"EQ", "NE", "CS", "CC", "MI", "PL", "VS", "VC",
                                            "HI", "LS", "GE", "LT", "GT", "LE", "",   "NV"};

const char *const kQorShiftNames[4] = {"LSL", "LSR", "ASR", "ROR"};

const char *const kQorDataProcessingNames[16] = {"AND", "EOR", "SUB", "RSB", "ADD", "ADC", "SBC", "RSC",
                                                 "TST", "TEQ", "CMP", "CMN", "ORR", "MOV", "BIC", "MVN"};

// Indexed by (P, U) = (bit 24, bit 23) as 00, 01, 10, 11.
const char *const kBlockLettersPlain[4] = {"DA", "IA", "DB", "IB"};
// The stack letters depend on the direction: (P, U) = 01 is "FD" for a load but "EA" for a store.
// A store with 10 is also "FD", so STMFD and LDMFD pair up.
const char *const kBlockLettersStackLoad[4] = {"FA", "FD", "EA", "ED"};
const char *const kBlockLettersStackStore[4] = {"ED", "EA", "FD", "FA"};

const char *const kSaturatingArithmeticNames[4] = {"QADD", "QSUB", "QDADD", "QDSUB"};

// Letter i goes with mask bit 16 + i: bits 16 and 19 give "cf". The fifth byte is the terminator.
const char kStatusFieldLetters[5] = "cxsf";

const char *const kBranchExchangeNames[4] = {nullptr, "BX", "BXB", "BLX"};

// Index 46 is 5 x 8 + 6: bits 22-20 are 5 and bits 7-5 are 6. Values without a row, such as 4,
// have no multiply here.
const MediaMultiply kMediaMultiplies[] = {
    {0, "SMUAD", "SMLAD", Media_MulAccumulate},  {1, "SMUADX", "SMLADX", Media_MulAccumulate},
    {2, "SMUSD", "SMLSD", Media_MulAccumulate},  {3, "SMUSDX", "SMLSDX", Media_MulAccumulate},
    {32, nullptr, "SMLALD", Media_MulLong},      {33, nullptr, "SMLALDX", Media_MulLong},
    {34, nullptr, "SMLSLD", Media_MulLong},      {35, nullptr, "SMLSLDX", Media_MulLong},
    {40, "SMMUL", "SMMLA", Media_MulAccumulate}, {41, "SMMULR", "SMMLAR", Media_MulAccumulate},
    {46, nullptr, "SMMLS", Media_MulSubtract},   {47, nullptr, "SMMLSR", Media_MulSubtract},
};
// The header declares the array without a bound, so users need this count to end a search.
const unsigned kMediaMultiplyCount = sizeof kMediaMultiplies / sizeof kMediaMultiplies[0];

// A name is prefix plus operation: 6 and 7 give "UQ" and "SUB8", so "UQSUB8". Null in either table
// makes the pair undefined.
const char *const kParallelPrefixes[8] = {nullptr, "S", "Q", "SH", nullptr, "U", "UQ", "UH"};
const char *const kParallelOperations[8] = {"ADD16", "ADDSUBX", "SUBADDX", "SUB16",
                                            "ADD8",  nullptr,   nullptr,   "SUB8"};

const char *const kExtendAddNames[8] = {"SADD8TO16", nullptr, "SADD8TO32", "SADD16TO32",
                                        "UADD8TO16", nullptr, "UADD8TO32", "UADD16TO32"};
// The null entries 1 and 5 match those of kExtendAddNames.
const char *const kUnpackNames[8] = {"SUNPK8TO16", nullptr, "SUNPK8TO32", "SUNPK16TO32",
                                     "UUNPK8TO16", nullptr, "UUNPK8TO32", "UUNPK16TO32"};

// Indexed by bit 22 x 2 + bit 7.
const char *const kReverseNames[4] = {"REV", "REV16", nullptr, "REVSH"};
