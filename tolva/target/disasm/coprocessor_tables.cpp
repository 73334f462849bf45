// Name tables of the coprocessor-form decoders: DSP accumulator, Ostra and Kyn.
#include "disasm_tables.h"

// By bits 19-16.
const char *const kAccMultiplyNames[16] = {"MIA",   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           "MIAPH", nullptr, nullptr, nullptr, "MIABB", "MIABT", "MIATB", "MIATT"};

// By bits 23-20.
const char *const kOstraMonadicNames[16] = {"MVF", "MNF", "ABS", "RND", "SQT", "LOG", "LGN", "EXP",
                                            "SIN", "COS", "TAN", "ASN", "ACS", "ATN", "URD", "NRM"};
// The position is the operation number, so 4 gives DVF and the order must not change. Entries 13
// to 15 hold text too, so no index from 0 to 15 yields nullptr here.
const char *const kOstraDyadicNames[16] = {"ADF", "MUF", "SUF", "RSF", "DVF", "RDF", "POW", "RPW",
                                           "RMF", "FML", "FDV", "FRD", "POL", "XX1", "XX2", "XX3"};

// Four entries cover a two-bit index, 0 to 3.
const char *const kOstraPrecisionLetters[4] = {"S", "D", "E", "P"};
// P stands at index 1 here but at index 3 among the precision letters, so the two tables cannot
// share an index.
const char *const kOstraRoundingLetters[4] = {"", "P", "M", "Z"};

// Register transfers by bits 23-20: compares (Rd 15) and the others.
const char *const kOstraCompareNames[16] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, "CMF",   nullptr, "CNF",   nullptr, "CMFE",  nullptr, "CNFE"};
// Rd has to be tested before a table is picked, since the same bits mean different things: 15 is
// CNFE among the compares but nullptr here. The compares fill just 9, 11, 13 and 15, where bits 23
// and 20 are both set; bit 21 turns CMF into CNF and bit 22 adds the E. This table fills 0 to 5,
// so a caller must expect nullptr from both.
const char *const kOstraTransferNames[16] = {"FLT",   "FIX",   "WFS",   "RFS",   "WFC",   "RFC",   nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Data operations by (bit 23, bits 21-20, bit 6) as a number.
const char *const kKynDataNames[16] = {"FMAC", "FNMAC", "FMSC",  "FNMSC", "FMUL",  "FNMUL", "FADD",  "FSUB",
                                       "FDIV", "FRMD",  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Extension operations by (bits 19-16, bit 7) as a number.
const char *const kKynExtensionNames[32] = {"FMOV",  "FABS",  "FNEG",  "FSQRT", nullptr,  nullptr, nullptr,
                                            nullptr, "FCMP",  "FCMPE", "FCMPZ", "FCMPEZ", nullptr, nullptr,
                                            nullptr, "FCVT",  "FUITO", "FSITO", nullptr,  nullptr, nullptr,
                                            nullptr, nullptr, nullptr, "FTOUI", "FTOUIZ", "FTOSI", "FTOSIZ",
                                            nullptr, nullptr, nullptr, nullptr};

// Indexed by register number, with names at 0, 1, 8, 9 and 10. The nullptr gaps keep FPEXC at 8
// and mark numbers without a name, which must be checked before printing.
const char *const kKynSystemRegisterNames[16] = {"FPSID", "FPSCR", nullptr, nullptr,  nullptr,   nullptr,
                                                 nullptr, nullptr, "FPEXC", "FPINST", "FPINST2", nullptr,
                                                 nullptr, nullptr, nullptr, nullptr};
