// Tables of the Fiddock decoders: instruction classes, mnemonics, conditions,
// rename codes, register names and special registers.
#include "disasm_tables.h"

// {output flags, reserved, operand-A selector, operand-B selector, destination selector,
//  first mnemonic, index field low bit, index field width}
const FiddockInstrClass kFiddockClasses[Fiddock_ClassCount] = {
    /* 0 */ {0x080057F0, 0, 0x0, 0x0, 0x0, 0, 28, 2},
    /* 1 */ {0x000057F0, 0, 0x0, 0x0, 0x0, 4, 0, 0},
    /* 2 */ {0x000057F0, 0, 0x0, 0x0, 0x0, 5, 26, 1},
    /* 3 */ {0x000057F0, 0, 0x0, 0x0, 0x0, 7, 29, 2},
    /* 4 */ {0x000057F0, 0, 0x0, 0x0, 0x0, 11, 26, 1},
    /* 5 */ {0x000C57F0, 0, 0x6, 0x66, 0x2, 13, 26, 2},
    /* 6 */ {0x000C57F0, 0, 0x6, 0x66, 0x2, 17, 27, 1},
    /* 7 */ {0x000C57F0, 0, 0x0, 0x0, 0x6, 19, 29, 1},
    /* 8 */ {0x000C57F0, 0, 0x0, 0x0, 0x6, 21, 29, 1},
    /* 9 */ {0x000057F0, 0, 0x0, 0x0, 0x0, 23, 26, 2},
    /* 10 */ {0x000057F0, 0, 0x0, 0x0, 0x0, 27, 27, 1},
    /* 11 */ {0x000000B0, 0, 0x0, 0x1, 0x0, 29, 0, 0},
    /* 12 */ {0x000000B0, 0, 0x0, 0x1, 0x0, 30, 0, 0},
    /* 13 */ {0x000057F0, 0, 0x0, 0x400, 0x0, 31, 26, 2},
    /* 14 */ {0x00010030, 0, 0x1, 0x118, 0x0, 35, 0, 0},
    /* 15 */ {0x000057F0, 0, 0x0, 0x80, 0x0, 36, 26, 2},
    /* 16 */ {0x000057F0, 0, 0x0, 0x80, 0x0, 40, 26, 2},
    /* 17 */ {0x000057F0, 0, 0x0, 0x80, 0x0, 44, 27, 1},
    /* 18 */ {0x000003B4, 0, 0x0, 0x200, 0x0, 46, 26, 2},
    /* 19 */ {0x000003B4, 0, 0x0, 0x280, 0x0, 46, 26, 2},
    /* 20 */ {0x00020004, 0, 0x1, 0x1, 0x1, 50, 0, 0},
    /* 21 */ {0x04009800, 0, 0x1, 0x1, 0x1, 51, 0, 0},
    /* 22 */ {0x04009080, 0, 0x0, 0x1, 0x1, 52, 0, 0},
    /* 23 */ {0x00000000, 0, 0x1, 0x1, 0x1, 53, 22, 1},
    /* 24 */ {0x01005000, 0, 0x1, 0x1, 0x1, 55, 22, 3},
    /* 25 */ {0x01105000, 0, 0x1, 0x1, 0x1, 55, 22, 3},
    /* 26 */ {0x02000000, 0, 0x1, 0x1, 0x1, 63, 0, 0},
};

// Empty entries are undefined encodings.
const char *const kFiddockMnemonics[] = {
    "ADD",    "ADC",     "SUB",    "SBC",                                                // 0-3: class 0
    "RSB",                                                                               // 4: class 1
    "CAS",    "CASC",                                                                    // 5-6: class 2
    "",       "SRSB",    "SADD",   "SSUB",                                               // 7-10: class 3
    "MUL",    "SMUL",                                                                    // 11-12: class 4
    "MULA",   "SMULA",   "MULS",   "SMULS",                                              // 13-16: class 5
    "SMLDA",  "SMLDS",                                                                   // 17-18: class 6
    "ADDA",   "SUBA",                                                                    // 19-20: class 7
    "SADDA",  "SSUBA",                                                                   // 21-22: class 8
    "AND",    "ORR",     "BIC",    "EOR",                                                // 23-26: class 9
    "MIN",    "MAX",                                                                     // 27-28: class 10
    "SABS",                                                                              // 29: class 11
    "CLB",                                                                               // 30: class 12
    "ASL",    "LSR",     "ASR",    "ROR",                                                // 31-34: class 13
    "MOVN",                                                                              // 35: class 14
    "ADDADD", "SADDADD", "ADDSUB", "SADDSUB",                                            // 36-39: class 15
    "SUBADD", "SSUBADD", "SUBSUB", "SSUBSUB",                                            // 40-43: class 16
    "MINMIN", "MAXMAX",                                                                  // 44-45: class 17
    "SEL",    "",        "SELTT",  "SELTF",                                              // 46-49: classes 18 and 19
    "B",                                                                                 // 50: class 20
    "REPEAT",                                                                            // 51: class 21
    "REPEAT",                                                                            // 52: class 22
    "HALT",   "BREAK",                                                                   // 53-54: class 23
    "EMPTY",  "ZERO",    "",       "",        "OUTPUT", "OUTPUT", "SOUTPUT", "SOUTPUT",  // 55-62: 24, 25
    "RMOV",                                                                              // 63: class 26
};
// The array has 64 entries, 0 to 63, and a class finds its name at first_mnemonic plus the value
// of its index field. Class 0 starts at 0 with two bits from bit 28, so a field of 2 gives "SUB";
// class 24 starts at 55 with three bits from bit 22, so it reaches 55 + 7 = 62. A width of 0
// leaves just the first entry. Classes 18 and 19 share the start 46, and 24 and 25 share 55.
// Adding a name in the middle moves the later ones, so each later first_mnemonic must move with
// it.
const unsigned kFiddockMnemonicCount = sizeof kFiddockMnemonics / sizeof kFiddockMnemonics[0];

// The order is not that of kQorConditionNames: "EQ" is entry 9 here and entry 0 there, so a
// condition number cannot be carried from one table to the other. Entry 0 has the visible name
// "AL", while the Qor table leaves its entry 14 empty. The entries 1, 13 and 15 hold "--", so a
// lookup with a 4-bit number gives a printable string in every case.
const char *const kFiddockConditionNames[16] = {"AL", "--", "CC", "CS", "PL", "MI", "VC", "VS",
                                                "NE", "EQ", "LE", "GT", "VN", "--", "VP", "--"};

// Field triples for the X, Y and Z formatter by rename code; -1 a bad code.
const int32_t kFiddockRenameTable[16] = {0,      -1,   0x303,  0x3,  0x202, 0x2,     0x101, 0x1,
                                         0x1313, 0x13, 0x1212, 0x12, 0x103, 0x20202, -1,    -1};

// Four registers to a bank, so the index is bank x 4 + number: entry 9 is 2 x 4 + 1, "Y1". The
// banks must stay in the order of kFiddockBankLetters.
const char *const kFiddockRegisterNames[16] = {"A0", "A1", "A2", "A3", "X0", "X1", "X2", "X3",
                                               "Y0", "Y1", "Y2", "Y3", "Z0", "Z1", "Z2", "Z3"};

// Suffixes that go after a register name. Entry 1 is empty, so that selector adds nothing to the
// name, while 0, 2 and 3 each add a visible part.
const char *const kFiddockSourceParts[4] = {".l", "", ".h", ".x"};
// This differs from the source table at entry 3, which is empty here and ".x" there. Selectors 1
// and 3 therefore give the same destination text, and the two tables cannot be merged.
const char *const kFiddockDestinationParts[4] = {".l", "", ".h", ""};

// Letter i belongs to the entries 4i to 4i + 3 of kFiddockRegisterNames: letter 3, "Z", covers 12
// to 15.
const char *const kFiddockBankLetters[4] = {"A", "X", "Y", "Z"};

// Just the numbers 0, 1, 2 and 15 have names. The other twelve are null, not "" or "--" as in the
// mnemonic and condition tables, so a reader must test the entry before writing it: put_text reads
// through its pointer at once and has no check for null.
const char *const kFiddockSpecialRegisterNames[16] = {"PID",   "PPSR",  "PPC",   nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, "S15"};
