// Read-only views of open files on Windows: a file mapping of the stream's
// handle, viewed from the allocation-granularity boundary at or before the
// offset asked for.  The mapping object is closed at once; the view keeps it.
#include "host_services.h"

#include <io.h>
#include <stdio.h>
#include <windows.h>

extern "C" {

int host_file_view_open(FILE *stream, uint64_t offset, size_t length, HostFileView *view) {
  if (!view) return 0;
  *view = HostFileView{nullptr, nullptr, 0};
  if (!stream || length == 0) return 0;
  int descriptor = _fileno(stream);
  if (descriptor < 0) return 0;
  HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return 0;
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  uint64_t granularity = system.dwAllocationGranularity ? system.dwAllocationGranularity : 65536;
  uint64_t start = offset - offset % granularity;
  uint64_t span = offset - start + uint64_t(length);
  if (span > uint64_t(SIZE_MAX) || span < length) return 0;
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return 0;
  void *base = MapViewOfFile(mapping, FILE_MAP_READ, DWORD(start >> 32), DWORD(start & 0xFFFFFFFFu), SIZE_T(span));
  CloseHandle(mapping);
  if (!base) return 0;
  view->base = base;
  view->mapped = size_t(span);
  view->bytes = static_cast<const uint8_t *>(base) + (offset - start);
  return 1;
}

void host_file_view_close(HostFileView *view) {
  if (!view || !view->base) return;
  UnmapViewOfFile(view->base);
  *view = HostFileView{nullptr, nullptr, 0};
}

}  // extern "C"
