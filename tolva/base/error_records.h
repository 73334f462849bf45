// The detail text kept beside a result code.
#ifndef TOLVA_ERROR_RECORDS_H
#define TOLVA_ERROR_RECORDS_H

#include <stdint.h>

// The controller's `error_detail`: the detail text of the last parse error
// (malloc), the room it has and its length.
struct DbgErrorDetail {
  char *text;
  int32_t capacity;
  int32_t length;
};

#endif
