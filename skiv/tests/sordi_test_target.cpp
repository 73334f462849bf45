// A small SORDI target for the loader tests, built once per shape: the
// compile definitions choose which table entries it offers and how its
// InitToolconf answers.  It records every call so that tests can see them.
#include <stdint.h>
#include <string.h>

#include "rdi.h"
#include "sordi.h"
#include "sordi_test_probe.h"

#ifdef _WIN32
// Gives a loader a SORDI table whose functions count their calls and keep the last arguments in
// one static probe, which the test fetches through SordiTest_Probe(). The TARGET_ definitions
// shape it at build time: some leave table entries null, some change what is_valid or
// init_toolconf answers, and others withhold the table or the QuerySORDI export itself.
#define EXPORT extern "C" __attribute__((dllexport))
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Starts zeroed and is not reset anywhere here, so the counts add up for as long as the library
// stays loaded.
SordiTestProbe probe;

// Marked as possibly unused, like the functions below, because with TARGET_PLAIN nothing exported
// refers to the table or its functions.
[[maybe_unused]] int is_valid(void) {
  probe.is_valid_calls++;
#ifdef TARGET_INVALID
  return 0;
#else
  return 1;
#endif
}

[[maybe_unused]] void set_version(int version) {
  probe.set_version_calls++;
  probe.version_given = version;
}

[[maybe_unused]] int version(void) { return SORDI_Version; }

[[maybe_unused]] const char *description(void) { return "SORDI test target"; }

// Carries a name to recognise it by and no entries, so it can be handed over and compared but not
// called through.
const RDI_ProcVec kTestVector = {"SORDITEST", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr,     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr,     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr,     nullptr, nullptr, nullptr, nullptr, nullptr};

[[maybe_unused]] const RDI_ProcVec *get_vector(void) {
  probe.get_vector_calls++;
  return &kTestVector;
}

#ifdef TARGET_LONG_TEXT
// Static because the caller reads the text after init_toolconf has returned; 600 letters and the
// terminating zero.
char long_text[601];
#endif

// Only the default shape leaves error_text alone. The warning shape sets a text and still answers
// 1, so a loader cannot take a text as a sign of refusal.
[[maybe_unused]] int init_toolconf(const char **error_text, ToolConf *config) {
  probe.init_toolconf_calls++;
  probe.config_given = config;
#if defined(TARGET_REFUSE)
  *error_text = "refused by the test target";
  return 0;
#elif defined(TARGET_ANSWER_TWO)
  *error_text = "answered two";
  return 2;
#elif defined(TARGET_WARNING)
  *error_text = "accepted with a warning";
  return 1;
#elif defined(TARGET_LONG_TEXT)
  memset(long_text, 'x', 600);
  long_text[600] = '\0';
  *error_text = long_text;
  return 0;
#else
  (void)error_text;
  return 1;
#endif
}

[[maybe_unused]] void register_yield(SORDI_YieldCallback *callback, void *handle) {
  probe.yield_registrations++;
  probe.yield_callback = reinterpret_cast<void *>(callback);
  probe.yield_handle = handle;
}

// Answers success without writing either word, so the caller's values stay as they were.
[[maybe_unused]] int capabilities(ToolConf *, int code, uint32_t *, uint32_t *) {
  probe.capabilities_calls++;
  probe.capabilities_code = code;
  return 0;
}

#ifdef TARGET_MINIMAL
// Leaves SetVersion, InitToolconf, RegisterYieldCallback and Capabilities null, so a loader has to
// test each of them before calling it.
[[maybe_unused]] const SORDIVector table = {SORDIVector_Size, nullptr, is_valid, nullptr, version, description,
                                            get_vector,       nullptr, nullptr,  nullptr, nullptr, nullptr};
#elif defined(TARGET_NO_VECTOR)
// Complete except for GetRDIVector.
[[maybe_unused]] const SORDIVector table = {SORDIVector_Size, nullptr,     is_valid, set_version,
                                            version,          description, nullptr,  init_toolconf,
                                            register_yield,   nullptr,     nullptr,  capabilities};
#else
[[maybe_unused]] const SORDIVector table = {SORDIVector_Size, nullptr,     is_valid,   set_version,
                                            version,          description, get_vector, init_toolconf,
                                            register_yield,   nullptr,     nullptr,    capabilities};
#endif

}  // namespace

#ifndef TARGET_PLAIN
// Left out under TARGET_PLAIN, which gives a library that loads but has no SORDI entry point; the
// probe export remains.
EXPORT const SORDIVector *QuerySORDI(void) {
  probe.query_calls++;
#ifdef TARGET_NULL_TABLE
  return nullptr;
#else
  return &table;
#endif
}
#endif

EXPORT SordiTestProbe *SordiTest_Probe(void) { return &probe; }
