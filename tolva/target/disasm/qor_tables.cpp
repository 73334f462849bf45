// Name tables of the Qor decoder: conditions, shifts, data-processing
// operations, block-transfer letters and the media instruction names.
#include "disasm_tables.h"

const char *const kQorConditionNames[16] = {"EQ", "NE", "CS", "CC", "MI", "PL", "VS", "VC",
                                            "HI", "LS", "GE", "LT", "GT", "LE", "",   "NV"};

const char *const kQorShiftNames[4] = {"LSL", "LSR", "ASR", "ROR"};

const char *const kQorDataProcessingNames[16] = {"AND", "EOR", "SUB", "RSB", "ADD", "ADC", "SBC", "RSC",
                                                 "TST", "TEQ", "CMP", "CMN", "ORR", "MOV", "BIC", "MVN"};

// Indexed by (P, U) = (bit 24, bit 23) as 00, 01, 10, 11.
const char *const kBlockLettersPlain[4] = {"DA", "IA", "DB", "IB"};
const char *const kBlockLettersStackLoad[4] = {"FA", "FD", "EA", "ED"};
const char *const kBlockLettersStackStore[4] = {"ED", "EA", "FD", "FA"};

const char *const kSaturatingArithmeticNames[4] = {"QADD", "QSUB", "QDADD", "QDSUB"};

const char kStatusFieldLetters[5] = "cxsf";

const char *const kBranchExchangeNames[4] = {nullptr, "BX", "BXB", "BLX"};

const MediaMultiply kMediaMultiplies[] = {
    {0, "SMUAD", "SMLAD", MEDIA_MUL_ACCUMULATE},
    {1, "SMUADX", "SMLADX", MEDIA_MUL_ACCUMULATE},
    {2, "SMUSD", "SMLSD", MEDIA_MUL_ACCUMULATE},
    {3, "SMUSDX", "SMLSDX", MEDIA_MUL_ACCUMULATE},
    {32, nullptr, "SMLALD", MEDIA_MUL_LONG},
    {33, nullptr, "SMLALDX", MEDIA_MUL_LONG},
    {34, nullptr, "SMLSLD", MEDIA_MUL_LONG},
    {35, nullptr, "SMLSLDX", MEDIA_MUL_LONG},
    {40, "SMMUL", "SMMLA", MEDIA_MUL_ACCUMULATE},
    {41, "SMMULR", "SMMLAR", MEDIA_MUL_ACCUMULATE},
    {46, nullptr, "SMMLS", MEDIA_MUL_SUBTRACT},
    {47, nullptr, "SMMLSR", MEDIA_MUL_SUBTRACT},
};
const unsigned kMediaMultiplyCount = sizeof kMediaMultiplies / sizeof kMediaMultiplies[0];

const char *const kParallelPrefixes[8] = {nullptr, "S", "Q", "SH", nullptr, "U", "UQ", "UH"};
const char *const kParallelOperations[8] = {"ADD16", "ADDSUBX", "SUBADDX", "SUB16", "ADD8", nullptr, nullptr, "SUB8"};

const char *const kExtendAddNames[8] = {"SADD8TO16", nullptr, "SADD8TO32", "SADD16TO32",
                                        "UADD8TO16", nullptr, "UADD8TO32", "UADD16TO32"};
const char *const kUnpackNames[8] = {"SUNPK8TO16", nullptr, "SUNPK8TO32", "SUNPK16TO32",
                                     "UUNPK8TO16", nullptr, "UUNPK8TO32", "UUNPK16TO32"};

// Indexed by bit 22 x 2 + bit 7.
const char *const kReverseNames[4] = {"REV", "REV16", nullptr, "REVSH"};
