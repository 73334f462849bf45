// The configuration a benchmark program was built for, named from the
// compiler's target macros.  Every benchmark prints it as its first line, so
// that figures from the 32-bit and the 64-bit build are never taken for each
// other.
#ifndef BENCH_CONFIGURATION_H
#define BENCH_CONFIGURATION_H

#include <cstdio>

#if defined(_WIN64) && defined(__x86_64__)
#define BENCH_CONFIGURATION "win64 (x86_64)"
#elif defined(_WIN32) && defined(__i386__)
#define BENCH_CONFIGURATION "win32 (i686)"
#elif defined(__linux__) && defined(__x86_64__)
#define BENCH_CONFIGURATION "native (x86_64 Linux)"
#else
#define BENCH_CONFIGURATION "unknown"
#endif

inline void bench_print_configuration() {
  std::printf("configuration: %s\n", BENCH_CONFIGURATION);
  std::fflush(stdout);
}

#endif
