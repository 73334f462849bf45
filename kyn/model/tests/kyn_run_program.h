// The end-to-end program of the floating-point models on the simulator:
// it loads constants, computes with single and double arithmetic, square
// roots, conversions, compares with FMSTAT and one short vector, and stores
// the results at 0xA000; the table holds every stored word's hand-worked
// value.  The Kyn build runs it as it stands; the builds that start disabled
// run it after enabling the coprocessor.
#ifndef KYN_MODEL_TESTS_KYN_RUN_PROGRAM_H
#define KYN_MODEL_TESTS_KYN_RUN_PROGRAM_H

#include <stdint.h>

namespace kyn_run_program {

constexpr uint32_t kResults = 0xA000;

inline const char *const kProgram = R"(
        ADR r0, constants
        MOV r1, #0xA000
        FLDMS r0, {s0-s3}          ; 1.5, 2.25, 3.0, 1.0
        FLDD d4, [r0, #16]         ; 0.1
        FLDD d5, [r0, #24]         ; 0.2
        FADDS s4, s0, s1
        FMULS s5, s0, s1
        FDIVS s6, s3, s2
        FSQRTS s7, s2
        FADDD d6, d4, d5
        FMULD d7, d4, d5
        FDIVD d8, d5, d4
        FSQRTD d9, d5
        FCVTDS d10, s0
        FCVTSD s22, d4
        MVN r2, #6                 ; -7
        FMSR s24, r2
        FSITOS s23, s24
        FTOSIS s25, s4
        FTOSID s26, d10
        FUITOD d14, s24
        FCMPS s0, s1               ; 1.5 < 2.25
        FMSTAT
        MOVLT r3, #1
        MOVGE r3, #2
        FCMPD d5, d4               ; 0.2 > 0.1
        FMSTAT
        MOVGT r4, #3
        MOVLE r4, #4
        MOV r5, #0x10000           ; LEN 1: two elements
        FMXR FPSCR, r5
        FADDS s30, s4, s3          ; s30 = s4 + s3, s31 = s5 + s3
        MOV r5, #0
        FMXR FPSCR, r5
        FSTMS r1, {s4-s31}
        STR r3, [r1, #112]
        STR r4, [r1, #116]
        ADD r6, r1, #120
        FSTMD r6, {d6-d7}
        SWI 0
constants:
        .word 0x3FC00000, 0x40100000, 0x40400000, 0x3F800000
        .word 0x9999999A, 0x3FB99999, 0x9999999A, 0x3FC99999
)";

struct Stored {
  const char *what;
  uint32_t offset;
  uint32_t value;
};

// Worked out by hand (single results rounded to nearest from the exact
// value; doubles as the decimal literals' sums and products round).
inline const Stored kStored[] = {
    // FSTMS r1, {s4-s31}: S k at offset 4 x (k - 4).
    {"s4 = 1.5 + 2.25 = 3.75", 0, 0x40700000},
    {"s5 = 1.5 x 2.25 = 3.375", 4, 0x40580000},
    {"s6 = 1 / 3", 8, 0x3EAAAAAB},
    {"s7 = sqrt 3", 12, 0x3FDDB3D7},
    {"d4 = 0.1 as loaded, low", 16, 0x9999999A},
    {"d4 = 0.1 as loaded, high", 20, 0x3FB99999},
    {"d5 = 0.2 as loaded, low", 24, 0x9999999A},
    {"d5 = 0.2 as loaded, high", 28, 0x3FC99999},
    {"d6 = 0.1 + 0.2, low", 32, 0x33333334},
    {"d6 = 0.1 + 0.2, high", 36, 0x3FD33333},
    {"d7 = 0.1 x 0.2, low", 40, 0x47AE147C},
    {"d7 = 0.1 x 0.2, high", 44, 0x3F947AE1},
    {"d8 = 0.2 / 0.1 = 2, low", 48, 0x00000000},
    {"d8 = 0.2 / 0.1 = 2, high", 52, 0x40000000},
    {"d9 = sqrt 0.2, low", 56, 0xC5BFEDD9},
    {"d9 = sqrt 0.2, high", 60, 0x3FDC9F25},
    {"d10 = 1.5 widened, low", 64, 0x00000000},
    {"d10 = 1.5 widened, high", 68, 0x3FF80000},
    {"s22 = 0.1 narrowed", 72, 0x3DCCCCCD},
    {"s23 = -7 as a single", 76, 0xC0E00000},
    {"s24 = the integer -7", 80, 0xFFFFFFF9},
    {"s25 = 3.75 to nearest integer", 84, 4},
    {"s26 = 1.5 to nearest integer (ties to even)", 88, 2},
    {"s27 untouched", 92, 0},
    {"d14 = 4294967289 (unsigned), low", 96, 0xFF200000},
    {"d14 = 4294967289 (unsigned), high", 100, 0x41EFFFFF},
    {"s30 = 3.75 + 1", 104, 0x40980000},
    {"s31 = 3.375 + 1", 108, 0x408C0000},
    {"less than after FCMPS", 112, 1},
    {"greater than after FCMPD", 116, 3},
    {"FSTMD d6, low", 120, 0x33333334},
    {"FSTMD d6, high", 124, 0x3FD33333},
    {"FSTMD d7, low", 128, 0x47AE147C},
    {"FSTMD d7, high", 132, 0x3F947AE1},
};

}  // namespace kyn_run_program

#endif
