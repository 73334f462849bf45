// The checks of file views that the Windows and the POSIX host services
// share: a view shows the file's bytes from any offset, also past the first
// page and allocation-granularity boundaries, and outlives the stream;
// nothing is viewed for no bytes, and closing clears the record.
#ifndef TOLVA_UTIL_TESTS_FILE_VIEW_CHECKS_H
#define TOLVA_UTIL_TESTS_FILE_VIEW_CHECKS_H

#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "host_services.h"

namespace file_view_checks {

// 70000 bytes that differ from their neighbours and from the bytes 251 on.
inline std::string file_bytes() {
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
  return bytes;
}

// Views of `file` (holding `bytes`) at the table's offsets; closes the file
// before it reads the views.
inline void expect_views_show_the_bytes(FILE *file, const std::string &bytes) {
  struct ViewCase {
    uint64_t offset;
    size_t length;
  };
  const ViewCase cases[] = {{0, 70000}, {3, 2}, {65535, 2}, {65536, 100}, {65537, 4463}, {69999, 1}};
  HostFileView views[6] = {};
  for (size_t i = 0; i < 6; ++i) {
    ASSERT_EQ(host_file_view_open(file, cases[i].offset, cases[i].length, &views[i]), 1) << cases[i].offset;
    EXPECT_TRUE(views[i].base && views[i].bytes >= views[i].base) << cases[i].offset;
  }
  HostFileView none = {reinterpret_cast<const uint8_t *>(1), nullptr, 7};
  EXPECT_EQ(host_file_view_open(file, 5, 0, &none), 0);
  EXPECT_TRUE(none.bytes == nullptr && none.base == nullptr && none.mapped == 0);
  fclose(file);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(views[i].bytes), cases[i].length),
              bytes.substr(size_t(cases[i].offset), cases[i].length))
        << cases[i].offset;
    host_file_view_close(&views[i]);
    EXPECT_TRUE(views[i].bytes == nullptr && views[i].base == nullptr && views[i].mapped == 0);
  }
  host_file_view_close(&views[0]);  // a cleared view is left alone
  EXPECT_EQ(host_file_view_open(nullptr, 0, 1, &none), 0);
}

}  // namespace file_view_checks

#endif
