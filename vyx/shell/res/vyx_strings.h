// String ids of the debugger program's string table (vyx.rc).  Key and value
// names of the registry are strings too, so that the registry layout lives in
// one place.
#ifndef VYX_SHELL_RES_VYX_STRINGS_H
#define VYX_SHELL_RES_VYX_STRINGS_H

// The EDM list below the product key.
#define IDS_EDM_CLSID_VALUE   103  // value of an EDM entry: the control's CLSID text
#define IDS_EDM_ID_VALUE      104  // value of an EDM_IDS subkey: a display-format id
#define IDS_DEFAULT_EDM_NAME  105  // the default EDM's name
#define IDS_DEFAULT_EDM_CLSID 106  // the default EDM's CLSID text
#define IDS_EDM_LIST_KEY      107  // the key of the EDM list
#define IDS_EDM_IDS_KEY       108  // the subkey of an entry listing its display-format ids
// The product name in the product key path; also the main frame's title
// (the string of its resource id).
#define IDS_PRODUCT_NAME 128

// Start-up of the application.
#define IDS_OLE_INIT_FAILED    100    // OLE could not be initialised
#define IDS_CUSTOM_DLL_MISSING 61545  // custom.dll could not be loaded: the box's text
#define IDS_CUSTOM_DLL_CAPTION 61546  // and its caption
#define IDS_SELECT_PROCESSOR   61487  // an image named but no processor to load it onto

// The main frame: the Open File dialog's filter, the questions of closing,
// the default display formats, the toolbar titles, the status texts and the
// prompts of the recent lists' entries.
#define IDS_OPEN_FILE_FILTER   61470
#define IDS_RUNNING_ON_CLOSE   61542  // a processor runs: close anyway?
#define IDS_STOP_ON_CLOSE      61579  // processor %s runs: stop it?
#define IDS_TERMINATE_ON_CLOSE 61584  // the target could not be stopped: end the program?
#define IDS_LOADING_ON_CLOSE   61599  // an image is loading: quit anyway?
#define IDS_RELOAD_LAST_IMAGE  61543  // reconfiguring the target: load the last image again?
// Sessions: the boxes of a session file that could not be loaded and of a
// configuration script that is missing.
#define IDS_SESSION_NOT_FOUND     61593  // '%s' could not be found
#define IDS_SESSION_INVALID       61594  // '%s' is not a valid session file
#define IDS_SESSION_NOT_LOADED    61595  // '%s' could not be loaded
#define IDS_CONFIG_SCRIPT_MISSING 1065   // the session's configuration script '%s' is missing
#define IDS_RECENT_ENTRY_DROPPED  1093   // a recent entry without a full path, found nowhere: dropped
#define IDS_FORMAT_DECIMAL        61560
#define IDS_FORMAT_HEX            61561
#define IDS_FORMAT_DOUBLE         61562
#define IDS_FORMAT_SINGLE         61563
#define IDS_FORMAT_Q15            61564
#define IDS_FORMAT_Q31            61565
#define IDS_TOOLBAR_FILE          1043
#define IDS_TOOLBAR_PROCVIEWS     1044
#define IDS_TOOLBAR_SYSVIEWS      1045
#define IDS_TOOLBAR_EXECUTE       1046
#define IDS_TOOLBAR_SEARCH        1047
#define IDS_TOOLBAR_HELP          1048
#define IDS_STATUS_NO_POS         1058

// Configure Interface: the sheet's title and the Session File page's
// refusal without a script name.
#define IDS_CONFIGURE_INTERFACE  61559
#define IDS_STATUS_NO_IMAGE      1059
#define IDS_STATUS_NO_NAME       1060
#define IDS_RECENT_FILE_ENTRY    1061  // "Open file %s"
#define IDS_RECENT_IMAGE_ENTRY   1062
#define IDS_RECENT_SYMBOLS_ENTRY 1063
#define IDS_RECENT_SESSION_ENTRY 1064
// The main frame's commands.
#define IDS_NOT_YET_IMPLEMENTED   61496
#define IDS_AUTO_MODE_NEEDS_IMAGE 61532
#define IDS_ONLINE_BOOKS_MISSING  61597

// Start-up failure of the router.
#define IDS_ROUTER_INIT_FAILED    61548  // the start failed: %s names what could not be started
#define IDS_ROUTER_ENGINE_CONTROL 1094   // the debug engine control, as a failed start names it
#define IDS_ROUTER_EDM_CONTROL    1095   // a display format control by its name, as a failed start names it

// Engine operations: progress texts, questions and Output lines of the
// router's events.
#define IDS_ROUTER_RELOAD_CHANGED     61497  // the image changed since its load: reload?
#define IDS_ROUTER_SETPC_STACK        61508  // the new PC does not fit the stack: go on?
#define IDS_ROUTER_EXCEPTION_BOX      61514  // processor exception, box text
#define IDS_ROUTER_EXCEPTION_RESET    61515  // exception causes by bit 0 to 7
#define IDS_ROUTER_EXCEPTION_UNDEF    61516
#define IDS_ROUTER_EXCEPTION_SWI      61517
#define IDS_ROUTER_EXCEPTION_PREFETCH 61518
#define IDS_ROUTER_EXCEPTION_DATA     61519
#define IDS_ROUTER_EXCEPTION_ADDRESS  61520
#define IDS_ROUTER_EXCEPTION_IRQ      61521
#define IDS_ROUTER_EXCEPTION_FIQ      61522
#define IDS_ROUTER_EXCEPTION_OTHER    61523  // no known cause bit: the bits
#define IDS_PROGRESS_LOAD_IMAGE       61534
#define IDS_PROGRESS_LOAD_MEMORY      61535
#define IDS_PROGRESS_DUMP_MEMORY      61536
#define IDS_PROGRESS_STEPPING         61537
#define IDS_PROGRESS_RUNNING          61538
#define IDS_PROGRESS_RELOAD_IMAGE     61540
#define IDS_PROGRESS_LOAD_TARGET      61541
#define IDS_PROGRESS_LOAD_SYMBOLS     61554
#define IDS_ROUTER_IMAGES_LOADED      61555  // images already loaded on a processor: replace?
#define IDS_PROGRESS_LOAD_TRACE       61596
#define IDS_ROUTER_EXCEPTION_LINE     61598  // processor exception, Output line
#define IDS_ROUTER_PROGRAM_ENDED      61602  // the program terminated normally

// Site tables: the CLSID texts of the view controls and the bar captions.
#define IDS_SITE_CONTROL_CLSID     1001
#define IDS_SITE_REGISTERS_CLSID   1002
#define IDS_SITE_WATCH_CLSID       1003
#define IDS_SITE_OUTPUT_CLSID      1004
#define IDS_SITE_MEMORY_CLSID      1006
#define IDS_SITE_CLI_CLSID         1020
#define IDS_SITE_BACKTRACE_CLSID   1021
#define IDS_SITE_LOWLEVEL_CLSID    1022
#define IDS_SITE_VARIABLES_CLSID   1023
#define IDS_SITE_CONSOLE_CLSID     1024
#define IDS_SITE_COMMS_CLSID       1025
#define IDS_SITE_CONTROL_TITLE     1026
#define IDS_SITE_REGISTERS_TITLE   1027
#define IDS_SITE_WATCH_TITLE       1028
#define IDS_SITE_OUTPUT_TITLE      1029
#define IDS_SITE_COMMS_TITLE       1030
#define IDS_SITE_MEMORY_TITLE      1031
#define IDS_SITE_CLI_TITLE         1032
#define IDS_SITE_BACKTRACE_TITLE   1033
#define IDS_SITE_LOWLEVEL_TITLE    1034
#define IDS_SITE_VARIABLES_TITLE   1035
#define IDS_SITE_CONSOLE_TITLE     1036
#define IDS_SITE_BREAKPOINTS_CLSID 1037
#define IDS_SITE_WATCHPOINTS_CLSID 1038
#define IDS_SITE_BREAKPOINTS_TITLE 1039
#define IDS_SITE_WATCHPOINTS_TITLE 1040
#define IDS_SITE_TRACE_CLSID       1041
#define IDS_SITE_RTOS_CLSID        1042
#define IDS_SITE_MEMLOCATE_TITLE   1067
#define IDS_SITE_INTERNALS_CLSID   61482
#define IDS_SITE_INTERNALS_TITLE   61483
#define IDS_SITE_RTOS_TITLE        61566
#define IDS_SITE_TRACE_TITLE       61567

// Action points: the messages of the action point list and the Add Watch
// dialog's context menu.
#define IDS_APT_POSITION_AMBIGUOUS   61509
#define IDS_APT_BREAK_FAILED         61526
#define IDS_APT_WATCH_FAILED         61527
#define IDS_APT_BREAK_NO_PROCESSOR   61569
#define IDS_APT_BREAK_NO_IMAGE       61570
#define IDS_APT_BREAK_NO_FILE        61571
#define IDS_APT_BREAK_NO_LINE        61572
#define IDS_APT_BREAK_BAD_ADDRESS    61573
#define IDS_APT_REMOVE_EXISTING      61574  // Yes and No
#define IDS_APT_RECREATE_FAILED      61575
#define IDS_APT_WATCH_NO_PROCESSOR   61577
#define IDS_APT_RESTORE_FAILED       61591
#define IDS_APT_ALREADY_EXISTS       61592
#define IDS_ADDWATCH_FORMAT_MENU     202
#define IDS_ADDWATCH_PROPERTIES_MENU 203

// The file, target, register and source dialogs.
#define IDS_BAD_ADDRESS            61485  // an address field could not be read
#define IDS_BAD_LENGTH             61486  // a length field could not be read
#define IDS_LENGTH_TOO_LARGE       61603  // format: the largest length allowed
#define IDS_SEARCH_NO_PATTERN      61529
#define IDS_SEARCH_NO_START        1049
#define IDS_SEARCH_NO_END          1050
#define IDS_SEARCH_BAD_START       1051
#define IDS_SEARCH_BAD_END         1052
#define IDS_SEARCH_BAD_RANGE       1053
#define IDS_SEARCH_RANGE_TOO_LARGE 1054  // format: the largest range per search
#define IDS_SEARCH_END_REACHED     1056
#define IDS_SEARCH_BAD_HEX_VALUE   1066
#define IDS_SEARCH_ILLEGAL_HEX     61589
#define IDS_SEARCHING_MEMORY       61533  // the progress text of a search
#define IDS_BAD_PC_ADDRESS         61510
#define IDS_SOURCE_PATH_SEMICOLON  1068  // a source directory with the list's separator

// The source and disassembly views: titles, messages and the context menu.
#define IDS_VIEW_DISASSEMBLY_TITLE 61456
#define IDS_VIEW_NO_UNIT           61488  // no unit for an execution command
#define IDS_VIEW_LOCATION_INVALID  61547  // Goto: not found
#define IDS_VIEW_SEARCH_LIMIT      61549  // a disassembly search passed 64 KB: go on?
#define IDS_VIEW_NO_DISASSEMBLY    61551
#define IDS_VIEW_POSITION_UNKNOWN  61552
#define IDS_VIEW_SEARCH_NO_VIEW    1057
// The context menu's texts, from 61457 up; ids that name messages elsewhere
// in the program (61470, 61473, 61475, 61476, 61478 to 61480, 61482 to 61488,
// 61496, 61497) are skipped.
#define IDS_VIEW_MENU_EXECUTE           61457
#define IDS_VIEW_MENU_STOP              61458
#define IDS_VIEW_MENU_GO                61459
#define IDS_VIEW_MENU_STEP_IN           61460
#define IDS_VIEW_MENU_STEP              61461
#define IDS_VIEW_MENU_STEP_OUT          61462
#define IDS_VIEW_MENU_RUN_TO_CURSOR     61463
#define IDS_VIEW_MENU_SET_NEXT          61464
#define IDS_VIEW_MENU_STEPPING_MODE     61465
#define IDS_VIEW_MENU_STEP_DISASSEMBLY  61466
#define IDS_VIEW_MENU_STRONG_SOURCE     61467
#define IDS_VIEW_MENU_WEAK_SOURCE       61468
#define IDS_VIEW_MENU_DISASSEMBLY_MODE  61469
#define IDS_VIEW_MENU_MIXED             61471
#define IDS_VIEW_MENU_QOR               61472
#define IDS_VIEW_MENU_LISK              61474
#define IDS_VIEW_MENU_BYTECODE          61477
#define IDS_VIEW_MENU_TOGGLE_BREAKPOINT 61498
#define IDS_VIEW_MENU_TOGGLE_WATCHPOINT 61499
#define IDS_VIEW_MENU_SET_WATCHPOINT    61500
#define IDS_VIEW_MENU_SET_PC            61481
#define IDS_VIEW_MENU_INTERLEAVE        61501
#define IDS_VIEW_MENU_SHOW_CONTEXT      61502
#define IDS_VIEW_MENU_SOURCE            61489
#define IDS_VIEW_MENU_DISASSEMBLY       61490
#define IDS_VIEW_MENU_GOTO              61491
#define IDS_VIEW_MENU_WATCH             61492
#define IDS_VIEW_MENU_ADD_TO_WATCH      61493
#define IDS_VIEW_MENU_COPY              61494
#define IDS_VIEW_MENU_REFRESH           61495
#define IDS_VIEW_MENU_PROPERTIES        61503

// The trace menu the main frame builds (Processor Views, Help).
#define IDS_MENU_VIEW_TRACE        57347
#define IDS_MENU_CONFIGURE_CAPTURE 57348
#define IDS_MENU_CONFIGURE_PRIZM   57349
#define IDS_MENU_PRIZM_STATE       57350
#define IDS_MENU_START_TRACING     57351
#define IDS_MENU_STOP_TRACING      57352
#define IDS_MENU_TRACE             57356
#define IDS_MENU_KELVANE_HELP      57357

// The access texts of the automation symbol objects (symbols.cpp).
#define IDS_AUTO_ACCESS_PRIVATE   61478
#define IDS_AUTO_ACCESS_PROTECTED 61479
#define IDS_AUTO_ACCESS_PUBLIC    61480

#endif
