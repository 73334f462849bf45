// The file search: a name as given, beside the host program, then along a named
// environment variable, QORLIB and PATH.
#ifndef QOR_FILE_SEARCH_H
#define QOR_FILE_SEARCH_H

#include "host_files.h"

#ifdef __cplusplus
extern "C" {
#endif

// Size of the static buffer that holds the path found.
enum { FileSearch_PathSize = 1024 };

// The path of the first existing file, in a static buffer overwritten by the
// next search; NULL when the name is NULL or nothing is found.  A candidate
// path that does not fit the buffer is skipped, never cut.
const char *find_file_on_path(void *unused, const char *variable, const char *name, const char *extension);

#ifdef __cplusplus
}
#endif

#endif
