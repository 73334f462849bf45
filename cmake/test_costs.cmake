# The test programs that run longest, each with its cost: about its wall
# time in seconds in win64 on two processors (window test programs alone,
# the others in a whole CTest run).  CTest starts the costliest tests first,
# so that a parallel run does not end with one long program running alone;
# this matters most in a fresh build tree, which has no timing record of its
# own yet.  A cost given here stays in force over what CTest measures.
set(QOR_TEST_COSTS
  vyx_startup_tests 40
  vyx_views_window_tests 30
  skiv_memsystem_tests 25
  skiv_loop_tests 21
  vyx_e2e_window_tests 20
  tev3list_list_window_tests 17
  skiv_tests 16
  dbgctl_tests 14
  vyx_session_tests 13
  vyx_config_window_tests 13
  idelaunch_tests 13
  vyx_router_shell_tests 11
  vyx_automation_e2e_tests 10
)
