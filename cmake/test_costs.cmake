# The test programs that run longest, each with its cost: about its wall
# time in seconds in a win64 run of the whole suite on two processors
# (CTest -j2).  CTest starts the costliest tests first, so that a parallel
# run does not end with one long program running alone; this matters most in
# a fresh build tree, which has no timing record of its own yet.  A cost
# given here stays in force over what CTest measures.
set(QOR_TEST_COSTS
  vyx_startup_tests 84
  skiv_loop_tests 69
  skiv_memsystem_tests 63
  vyx_views_window_tests 59
  skiv_tests 52
  dbgctl_tests 38
  vyx_e2e_window_tests 30
  idelaunch_tests 28
  vyx_router_shell_tests 25
  tev3list_list_window_tests 21
  vyx_automation_e2e_tests 21
  vyx_session_tests 20
  vyx_config_window_tests 17
  framework_window_tests 13
  vyx_router_bar_tests 13
  engine_control_tests 12
  vyx_objects_shell_tests 12
  quillet_tests 12
  qor_toolconf_tests 11
  engine_model_tests 10
  vyx_automation_user_check_tests 10
)
