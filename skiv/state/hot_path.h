// Inlining marks for the execute loops' common path: the pass, the fetch and
// the plain memory accesses are small functions the compiler must fold into
// the loop, and their rare branches are kept out of it.  A loop nested in
// another (the plain pass) is kept a function of its own, so that its
// registers are not shared with the loop around it.
#ifndef SKIV_STATE_HOT_PATH_H
#define SKIV_STATE_HOT_PATH_H

#if defined(__GNUC__) || defined(__clang__)
#define SKIV_HOT_INLINE inline __attribute__((always_inline))
#define SKIV_COLD       __attribute__((noinline, cold))
#define SKIV_OWN_FRAME  __attribute__((noinline))
// SKIV_HOT_INLINE for a lambda, written after its parameter list.
#define SKIV_HOT_LAMBDA __attribute__((always_inline))
// A case a switch never meets.
#define SKIV_UNREACHABLE() __builtin_unreachable()
#else
#define SKIV_HOT_INLINE inline
#define SKIV_COLD
#define SKIV_OWN_FRAME
#define SKIV_HOT_LAMBDA
#define SKIV_UNREACHABLE() break
#endif

#endif
