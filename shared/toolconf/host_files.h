// Host services of the utility library that touch files and the process image:
// the only place where the shared utility code calls the operating system.
#ifndef QOR_HOST_FILES_H
#define QOR_HOST_FILES_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// What tells one file from another: the same for every stream open on the
// same file, whatever path named it.
typedef struct HostFileIdentity {
  uint32_t volume;
  uint32_t index_high;
  uint32_t index_low;
} HostFileIdentity;

// The identity of the file open on the stream; 0 when the stream has none
// (not a file on a disk), 1 when *identity was filled.
int host_stream_identity(FILE *stream, HostFileIdentity *identity);

// The separator between the directories of the host's file names ('\\' on
// Windows, '/' on POSIX hosts).
char host_path_separator(void);

// True when the path names an existing file that is not a directory.
int file_exists(const char *path);

// Writes the directory of the running program (without a trailing separator)
// into the buffer; returns 0 when it does not fit or cannot be found.
int host_program_directory(char *buffer, size_t size);

// Writes the full path of the module (library or program) that holds this
// code into the buffer; returns 0 when it does not fit or cannot be found.
int host_library_path(char *buffer, size_t size);

#ifdef __cplusplus
}
#endif

#endif
