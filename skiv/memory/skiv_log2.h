/* The shift count of a configured size (cache geometry, bus widths). */
#ifndef SKIV_LOG2_H
#define SKIV_LOG2_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Floor of log2(n); 0 for 0 and 1. */
uint16_t Skiv_Log2(uint32_t n);

#ifdef __cplusplus
}
#endif

#endif
