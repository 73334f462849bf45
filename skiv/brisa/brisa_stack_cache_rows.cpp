// The stack cache's register rows, one per state 0-27, in the column order
// N3, N2, N1, N0, T0, T1, T2, T3 (-1 = none).  States 4k+t (k = 1-4) hold k
// entries with the top in Rt: Ti = R((t - i) mod 4), Nj = R((t + 1 + j) mod 4).
// States 20-27 keep their entries in the floating-point registers; their rows
// name the integer registers their spills use.  States 1-3 are undefined.
#include "brisa_stack_cache_rows.h"

const int32_t Brisa_StackRows[BrisaStack_States][BrisaRow_Columns] = {
    /*  0 empty        */ {3, 2, 1, 0, -1, -1, -1, -1},
    /*  1 undefined    */ {-1, -1, -1, -1, -1, -1, -1, -1},
    /*  2 undefined    */ {-1, -1, -1, -1, -1, -1, -1, -1},
    /*  3 undefined    */ {-1, -1, -1, -1, -1, -1, -1, -1},
    /*  4 one, top R0  */ {-1, 3, 2, 1, 0, -1, -1, -1},
    /*  5 one, top R1  */ {-1, 0, 3, 2, 1, -1, -1, -1},
    /*  6 one, top R2  */ {-1, 1, 0, 3, 2, -1, -1, -1},
    /*  7 one, top R3  */ {-1, 2, 1, 0, 3, -1, -1, -1},
    /*  8 two, top R0  */ {-1, -1, 2, 1, 0, 3, -1, -1},
    /*  9 two, top R1  */ {-1, -1, 3, 2, 1, 0, -1, -1},
    /* 10 two, top R2  */ {-1, -1, 0, 3, 2, 1, -1, -1},
    /* 11 two, top R3  */ {-1, -1, 1, 0, 3, 2, -1, -1},
    /* 12 three, top R0 */ {-1, -1, -1, 1, 0, 3, 2, -1},
    /* 13 three, top R1 */ {-1, -1, -1, 2, 1, 0, 3, -1},
    /* 14 three, top R2 */ {-1, -1, -1, 3, 2, 1, 0, -1},
    /* 15 three, top R3 */ {-1, -1, -1, 0, 3, 2, 1, -1},
    /* 16 four, top R0 */ {-1, -1, -1, -1, 0, 3, 2, 1},
    /* 17 four, top R1 */ {-1, -1, -1, -1, 1, 0, 3, 2},
    /* 18 four, top R2 */ {-1, -1, -1, -1, 2, 1, 0, 3},
    /* 19 four, top R3 */ {-1, -1, -1, -1, 3, 2, 1, 0},
    /* 20 S0           */ {-1, -1, -1, 1, 0, -1, -1, -1},
    /* 21 S1           */ {-1, -1, -1, 0, 1, -1, -1, -1},
    /* 22 D0           */ {-1, -1, -1, 1, 0, -1, -1, -1},
    /* 23 D1           */ {-1, -1, -1, 0, 1, -1, -1, -1},
    /* 24 S0, S1       */ {-1, -1, -1, -1, 0, 1, -1, -1},
    /* 25 S1, S0       */ {-1, -1, -1, -1, 1, 0, -1, -1},
    /* 26 D0, D1       */ {-1, -1, -1, -1, 0, 1, -1, -1},
    /* 27 D1, D0       */ {-1, -1, -1, -1, 1, 0, -1, -1},
};

// The stores that empty the floating-point states, one entry at a time (the
// deeper entry first in the two-entry states), indexed by state - 20.
const BrisaFloatSpill Brisa_FloatSpills[8] = {
    {0xECA60A01u, 0},   // 20: single S0 at R6, R6 += 4
    {0xECE60A01u, 0},   // 21: single S1
    {0xECA60B02u, 0},   // 22: double D0 at R6, R6 += 8
    {0xECA61B02u, 0},   // 23: double D1
    {0xECE60A01u, 20},  // 24: S1 first, S0 stays
    {0xECA60A01u, 21},  // 25: S0 first, S1 stays
    {0xECA61B02u, 22},  // 26: D1 first, D0 stays
    {0xECA60B02u, 23},  // 27: D0 first, D1 stays
};
