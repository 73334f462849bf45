// What a SORDI test target records of the calls a loader makes into it; the
// target exports SordiTest_Probe() to hand it to the test.
#ifndef SKIV_TESTS_SORDI_TEST_PROBE_H
#define SKIV_TESTS_SORDI_TEST_PROBE_H

struct ToolConf;

struct SordiTestProbe {
  int query_calls;
  int is_valid_calls;
  int set_version_calls;
  int version_given;
  int init_toolconf_calls;
  ToolConf *config_given;
  int get_vector_calls;
  int yield_registrations;
  void *yield_callback;
  void *yield_handle;
  int capabilities_calls;
  int capabilities_code;
};

typedef SordiTestProbe *SordiTestProbeProc(void);

#endif
