// Name tables of the Lisk decoder.
#include "disasm_tables.h"

// There is no fourth entry as in kQorShiftNames, so the index must stay below 3; "ROR" is found in
// kLiskRegisterOperations instead.
const char *const kLiskShiftNames[3] = {"LSL", "LSR", "ASR"};

const char *const kLiskImmediateNames[4] = {"MOV", "CMP", "ADD", "SUB"};

// By bits 9-6.
const char *const kLiskRegisterOperations[16] = {"AND", "EOR", "LSL", "LSR", "ASR", "ADC", "SBC", "ROR",
                                                 "TST", "NEG", "CMP", "CMN", "ORR", "MUL", "BIC", "MVN"};

// By bits 11-9.
const char *const kLiskRegisterOffsetNames[8] = {"STR", "STRH", "STRB", "LDRSB", "LDR", "LDRH", "LDRB", "LDRSH"};

// By bits 15-11 minus 12.
const char *const kLiskImmediateOffsetNames[6] = {"STR", "LDR", "STRB", "LDRB", "STRH", "LDRH"};

// By bits 7-6.
const char *const kLiskExtendNames[4] = {"SEXT16", "SEXT8", "UEXT16", "UEXT8"};
// Entry 2 is null for an undefined encoding and must be tested before it is written.
const char *const kLiskReverseNames[4] = {"REV", "REV16", nullptr, "REVSH"};
