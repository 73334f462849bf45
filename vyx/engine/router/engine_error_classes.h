// The classes of the engine's error-severity codes: which ones show an error
// box, which ones are ignored (every other error goes to the Output view),
// and the warnings that are written to the Output view.
#ifndef VYX_ENGINE_ROUTER_ENGINE_ERROR_CLASSES_H
#define VYX_ENGINE_ROUTER_ENGINE_ERROR_CLASSES_H

#include <cstddef>

struct EngineErrorClassTable {
  const unsigned long *codes;
  size_t count;
};

// Error-severity codes shown in an error box.
EngineErrorClassTable EngineErrorsShownInBox();
// Error-severity codes ignored entirely.
EngineErrorClassTable EngineErrorsIgnored();
// Warnings written to the Output view.
EngineErrorClassTable EngineWarningsReported();
// The error that is ignored entirely unless every warning is reported.
constexpr unsigned long kEngineErrorQuietUnlessReportAll = 5186;

#endif
