// The memory a piece of work touched, as the host tells it: page faults (each
// the first touch of a fresh page, or of a page mapped in from a file) and the
// growth of the resident memory, per megabyte of input.  Fresh memory is slow
// to touch on some hosts, so the benchmarks that read debug data report it
// beside their times.
#ifndef BENCH_MEMORY_H
#define BENCH_MEMORY_H

#include <cstdint>
#include <cstdio>

#include "host_services.h"

struct BenchMemory {
  uint64_t faults = 0;
  uint64_t resident = 0;

  static BenchMemory now() {
    BenchMemory figures;
    host_process_memory(&figures.faults, &figures.resident);
    return figures;
  }

  // Prints the figures since `before` for a piece of work on that many
  // megabytes of input; a figure the host does not tell is said so.
  void print_since(const BenchMemory &before, const char *what, double megabytes) const {
    double growth = (double(resident) - double(before.resident)) / (1024.0 * 1024.0);
    std::printf("memory of %s: resident grew by %.1f MB (%.2f MB per MB)", what, growth,
                megabytes > 0 ? growth / megabytes : 0.0);
    if (faults == 0)
      std::printf(", page faults not told by this host\n");
    else
      std::printf(", %llu page faults (%.0f per MB)\n", static_cast<unsigned long long>(faults - before.faults),
                  megabytes > 0 ? double(faults - before.faults) / megabytes : 0.0);
  }
};

#endif
