// A read/write scratch stream for tests, in a file of the temporary folder that
// is deleted when the stream is closed.  The runtime's tmpfile() names its files
// in the root of the current drive, where test programs running in parallel
// collide; these names carry the process id and a counter.
#pragma once

#include <stdio.h>

#include "process_environment.h"

#include <atomic>
#include <filesystem>
#include <string>

namespace testkit {

inline FILE *scratch_stream() {
  static std::atomic<unsigned> counter{0};
  std::string name = "qor_scratch_" + std::to_string(process_id()) + "_" + std::to_string(counter++);
  std::filesystem::path path = std::filesystem::temp_directory_path() / name;
#ifdef _WIN32
  return fopen(path.string().c_str(), "w+bD");  // D: the runtime deletes the file at close
#else
  FILE *stream = fopen(path.string().c_str(), "w+b");
  if (stream) remove(path.string().c_str());  // the open stream keeps the file until it is closed
  return stream;
#endif
}

}  // namespace testkit
