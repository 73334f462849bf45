// Resource ids of the debugger program (vyx.rc): the frame's resources,
// menus, toolbars, icons, dialogs with their controls, the status bar's
// panes and the commands of the menus, toolbars and keys.  Commands are
// numbered as the program's command routing and the command availability
// tables know them; the framework's own commands keep the framework's ids.
#ifndef VYX_SHELL_RES_VYX_RESOURCES_H
#define VYX_SHELL_RES_VYX_RESOURCES_H

// ---- the frame and the document type
#define IDR_MAINFRAME 128  // menu without a document, keys, the program's icon, the title
#define IDR_TEVTYPE   129  // the menu while a document is open, its icon and the document type

// ---- icons (IDR_MAINFRAME and IDR_TEVTYPE are icons too), in the order the
// application keeps them
#define IDI_VYX_UNIT           197
#define IDI_VYX_IMAGE          202
#define IDI_VYX_BREAK_ENABLED  196  // the text views' margin: an enabled breakpoint
#define IDI_VYX_BREAK_DISABLED 199  // only disabled breakpoints
#define IDI_VYX_FILE           200
#define IDI_VYX_BREAKPOINT     217
#define IDI_VYX_WATCHPOINT     218
#define IDI_VYX_MEMORY         219
#define IDI_VYX_REGISTERS      220

// ---- toolbars (window id = resource id)
#define IDR_TOOLBAR_FILE            171
#define IDR_TOOLBAR_SEARCH          173
#define IDR_TOOLBAR_PROCESSOR_VIEWS 175
#define IDR_TOOLBAR_EXECUTE         177
#define IDR_TOOLBAR_SYSTEM_VIEWS    179
#define IDR_TOOLBAR_HELP            128

// ---- dialogs and their controls
#define IDD_ABOUTBOX           100
#define IDC_ABOUT_BUILD        1230
#define IDC_ABOUT_MORE         1231
#define IDC_ABOUT_TITLE        1232
#define IDC_ABOUT_SUITE        1233
#define IDC_ABOUT_LEGAL        1234
#define IDD_SEARCH_MEMORY      106
#define IDD_SEARCH_SOURCE      107
#define IDD_LOAD_PROGRESS      227
#define IDC_LOAD_PROGRESS_BAR  1349
#define IDC_MAINFRAME_PROGRESS 666  // the busy indicator's bar in the status bar

// ---- status bar panes (indicator ids, in pane order after the message pane)
#define ID_INDICATOR_OPERATION 61511
#define ID_INDICATOR_PROGRESS  61512
#define ID_INDICATOR_MESSAGE   61553
#define ID_INDICATOR_POSITION  61473
#define ID_INDICATOR_TARGET    61484
#define ID_INDICATOR_UNIT      61476
#define ID_INDICATOR_IMAGE     61475

// ---- timers of the main frame and the splash window
#define IDT_MAINFRAME_PROGRESS    7002
#define IDT_SPLASH                7004
#define IDT_MAINFRAME_REFRESH     7005
#define IDT_MAINFRAME_RUN_POLLING 7006
// The one-shot timer of a close retry postponed while a target connects.
#define IDT_MAINFRAME_CLOSE_RETRY 7007

// ---- commands: File
#define ID_FILE_LOAD_IMAGE      32772
#define ID_FILE_LOAD_SYMBOLS    32875
#define ID_FILE_RELOAD_IMAGE    32876
#define ID_FILE_UNLOAD_IMAGE    32885
#define ID_FILE_OPEN_SOURCE     33012
#define ID_FILE_LOAD_MEMORY     32872
#define ID_FILE_SAVE_MEMORY     32871
#define ID_FILE_FLASH_DOWNLOAD  32879
#define ID_FILE_LOAD_SESSION    32873
#define ID_FILE_SAVE_SESSION    32874
#define ID_FILE_IMPORT_FORMATS  33005
#define ID_FILE_EXIT            32779
#define ID_RECENT_IMAGE_FIRST   32941
#define ID_RECENT_IMAGE_LAST    32956
#define ID_RECENT_FILE_FIRST    32957
#define ID_RECENT_FILE_LAST     32972
#define ID_RECENT_SESSION_FIRST 32973
#define ID_RECENT_SESSION_LAST  32988
#define ID_RECENT_SYMBOLS_FIRST 32989
#define ID_RECENT_SYMBOLS_LAST  33004
// ---- Search
#define ID_SEARCH_SOURCE 32877
#define ID_SEARCH_MEMORY 32878
// ---- Processor Views
#define ID_PROCVIEW_REGISTERS   32810
#define ID_PROCVIEW_WATCH       32783
#define ID_PROCVIEW_VARIABLES   32880
#define ID_PROCVIEW_BACKTRACE   32812
#define ID_PROCVIEW_MEMORY      32813
#define ID_PROCVIEW_LOWLEVEL    32881
#define ID_PROCVIEW_COMMS       32882
#define ID_PROCVIEW_CONSOLE     32823
#define ID_PROCVIEW_LOCATE      33013
#define ID_PROCVIEW_RTOS        32821
#define ID_PROCVIEW_TRACE       32937
#define ID_PROCVIEW_DISASSEMBLY 32814
#define ID_PROCVIEW_SOURCE      32784
// ---- System Views
#define ID_SYSVIEW_CONTROL     32786
#define ID_SYSVIEW_REGISTERS   32787
#define ID_SYSVIEW_WATCH       32788
#define ID_SYSVIEW_BREAKPOINTS 32926
#define ID_SYSVIEW_WATCHPOINTS 32927
#define ID_SYSVIEW_OUTPUT      32792
#define ID_SYSVIEW_CLI         32795
#define ID_SYSVIEW_INTERNALS   32891
// ---- Execute
#define ID_EXECUTE_GO            32840
#define ID_EXECUTE_STOP          32841
#define ID_EXECUTE_STEP_IN       32843
#define ID_EXECUTE_STEP          32842
#define ID_EXECUTE_STEP_OUT      32844
#define ID_EXECUTE_RUN_TO_CURSOR 32845
#define ID_EXECUTE_SHOW_CONTEXT  32846
#define ID_EXECUTE_TOGGLE_BREAK  32863
#define ID_EXECUTE_TOGGLE_WATCH  32864
#define ID_EXECUTE_SET_WATCH     33008
#define ID_EXECUTE_DELETE_BREAKS 32936
#define ID_EXECUTE_SET_NEXT      32919
// ---- Options
#define ID_OPTIONS_MODE_MIXED    32894
#define ID_OPTIONS_MODE_QOR      32895
#define ID_OPTIONS_MODE_LISK     32896
#define ID_OPTIONS_MODE_BYTECODE 33007
#define ID_OPTIONS_INTERFACE     32860
#define ID_OPTIONS_TOOLBOX       32861
#define ID_OPTIONS_TARGET        32862
#define ID_OPTIONS_PROCESSOR     33010
#define ID_OPTIONS_SOURCE_PATH   32802
#define ID_OPTIONS_STATUS_BAR    59393
#define ID_OPTIONS_PROFILING     32913
#define ID_OPTIONS_PROFILE_CLEAR 32915
#define ID_OPTIONS_PROFILE_WRITE 32916
#define ID_PROFILING_BUTTON      32859
// ---- Window
#define ID_WINDOW_REFRESH_ALL   32939
#define ID_WINDOW_TIMED_REFRESH 33009
// ---- Help
#define ID_HELP_ONLINE_BOOKS 32920
// ---- without a menu entry
#define ID_REFRESH_CURRENT_UNIT 32806
#define ID_START_STOP_TRACING   33011
// ---- the trace menu built at run time (Processor Views, Help)
#define ID_TRACE_CONFIGURE_PRIZM   33990
#define ID_TRACE_CONFIGURE_CAPTURE 33991
#define ID_TRACE_PRIZM_STATE       33992
#define ID_TRACE_HELP              33993
#define ID_ADD_WATCH               108
#define ID_CONSOLE_LOG             32889
// commands with empty handlers
#define ID_EMPTY_FIRST        103
#define ID_EMPTY_LAST         105
#define ID_EMPTY_SECOND_FIRST 110
#define ID_EMPTY_SECOND_LAST  111
// the trace commands of the Trace menu (their update is the main frame's)
#define ID_TRACE_COMMAND_FIRST 33990
#define ID_TRACE_COMMAND_LAST  33993

// ---- the source and disassembly views: their context menu and keys
// (besides the Execute and Options commands above; the page buttons' ids are
// the splitter's, tev3_split.h)
#define ID_TEXTVIEW_SET_PC              32907
#define ID_TEXTVIEW_CONTEXT_SOURCE      32905
#define ID_TEXTVIEW_CONTEXT_DISASSEMBLY 32906
#define ID_TEXTVIEW_WATCH               32910  // the Add Watch dialog preset with the selection
#define ID_TEXTVIEW_ADD_TO_WATCH        32918
#define ID_TEXTVIEW_GOTO                32902
#define ID_TEXTVIEW_INTERLEAVE          32899
#define ID_TEXTVIEW_TOGGLE_MARGIN       32908
#define ID_TEXTVIEW_TOGGLE_ADDRESSES    32897
#define ID_TEXTVIEW_TOGGLE_LINE_NUMBERS 32898
#define ID_TEXTVIEW_SET_FONT            32903
#define ID_TEXTVIEW_PROPERTIES          32780
#define ID_TEXTVIEW_REFRESH             32940
#define ID_TEXTVIEW_STEP_DISASSEMBLY    32917
#define ID_TEXTVIEW_STEP_STRONG_SOURCE  32912
#define ID_TEXTVIEW_STEP_WEAK_SOURCE    32911

// The status bar's window id (the framework's).
#define ID_STATUS_BAR 59393

#endif
