// Read-only views of open files on POSIX hosts: a private read-only mapping
// of the stream's descriptor from the page boundary at or before the offset
// asked for.  Under the address sanitizer no view is made, so that every read
// goes to a heap copy whose ends the sanitizer guards.
#include "host_services.h"

#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOST_VIEWS_UNGUARDED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(HOST_VIEWS_UNGUARDED)
#define HOST_VIEWS_UNGUARDED 1
#endif

extern "C" {

int host_file_view_open(FILE *stream, uint64_t offset, size_t length, HostFileView *view) {
  if (!view) return 0;
  *view = HostFileView{nullptr, nullptr, 0};
#ifdef HOST_VIEWS_UNGUARDED
  (void)stream;
  (void)offset;
  (void)length;
  return 0;
#else
  if (!stream || length == 0) return 0;
  int descriptor = fileno(stream);
  long page = sysconf(_SC_PAGESIZE);
  if (descriptor < 0 || page <= 0) return 0;
  uint64_t start = offset - offset % uint64_t(page);
  uint64_t span = offset - start + uint64_t(length);
  if (span > uint64_t(SIZE_MAX) || span < length || start > uint64_t(INT64_MAX)) return 0;
  void *base = mmap(nullptr, size_t(span), PROT_READ, MAP_PRIVATE, descriptor, off_t(start));
  if (base == MAP_FAILED) return 0;
  view->base = base;
  view->mapped = size_t(span);
  view->bytes = static_cast<const uint8_t *>(base) + (offset - start);
  return 1;
#endif
}

void host_file_view_close(HostFileView *view) {
  if (!view || !view->base) return;
  munmap(view->base, view->mapped);
  *view = HostFileView{nullptr, nullptr, 0};
}

}  // extern "C"
