// Dialog template and control ids of the debugger program's resources
// (vyx.rc).
#ifndef VYX_SHELL_RES_VYX_DIALOGS_H
#define VYX_SHELL_RES_VYX_DIALOGS_H

// The Add Watch dialog.
#define IDD_ADD_WATCH                 112
#define IDC_ADDWATCH_EXPRESSION       1550
#define IDC_ADDWATCH_LIST             1551
#define IDC_ADDWATCH_EVALUATE         1552
#define IDC_ADDWATCH_SYSTEM_VIEW      1553
#define IDC_ADDWATCH_PROC_VIEW        1554  // first of the view group
#define IDC_ADDWATCH_TAB1             1555  // first of the tab group
#define IDC_ADDWATCH_TAB2             1556
#define IDC_ADDWATCH_TAB3             1557
#define IDC_ADDWATCH_TAB4             1558
#define IDC_ADDWATCH_PROCESSOR        1559
#define IDC_ADDWATCH_EXPRESSION_LABEL 1560
#define IDC_ADDWATCH_PROCESSOR_LABEL  1561
#define IDC_ADDWATCH_VIEW_GROUP       1562
#define IDC_ADDWATCH_TAB_GROUP        1563
#define IDC_ADDWATCH_ADD_TO_VIEW      1564
#define IDC_ADDWATCH_HELP             57670  // the framework's help command (ID_HELP)

// The file dialogs' templates below the common dialog's file list.
#define IDD_LOAD_IMAGE_OPTIONS       102
#define IDD_LOAD_MEMORY_OPTIONS      103
#define IDD_SAVE_MEMORY_OPTIONS      104
#define IDD_LOAD_SYMBOLS_OPTIONS     211
#define IDC_LOADIMAGE_PROCESSORS     1100
#define IDC_LOADIMAGE_PROFILE        1103
#define IDC_LOADIMAGE_CALL_GRAPH     1104  // first of the profiling kind group
#define IDC_LOADIMAGE_FLAT           1105
#define IDC_LOADIMAGE_INTERVAL_LABEL 1106
#define IDC_LOADIMAGE_INTERVAL       1107
#define IDC_LOADIMAGE_UNITS_LABEL    1108
#define IDC_LOADSYMBOLS_FLAT         1350
#define IDC_LOADMEMORY_PROCESSORS    1150
#define IDC_LOADMEMORY_ADDRESS       1151
#define IDC_SAVEMEMORY_PROCESSOR     1200
#define IDC_SAVEMEMORY_ADDRESS       1201
#define IDC_SAVEMEMORY_LENGTH        1202

// Search Memory.
#define IDC_SEARCHMEM_PATTERN   1320
#define IDC_SEARCHMEM_PROCESSOR 1321
#define IDC_SEARCHMEM_START     1322
#define IDC_SEARCHMEM_END       1323
#define IDC_SEARCHMEM_ASCII     1324  // first of the pattern kind group
#define IDC_SEARCHMEM_HEX       1325
#define IDC_SEARCHMEM_FIND_NEXT 1326
#define IDC_SEARCHMEM_FIND      1327

// Flash Download.
#define IDD_FLASH_DOWNLOAD  108
#define IDC_FLASH_ETHERNET  1400  // first of the action group
#define IDC_FLASH_DOWNLOAD  1401
#define IDC_FLASH_PROCESSOR 1402
#define IDC_FLASH_IMAGE     1403
#define IDC_FLASH_BROWSE    1404
#define IDC_FLASH_OPTIONS   1405

// Add Register, Open Source, Set PC and Set Source Path.
#define IDD_ADD_REGISTER          110
#define IDC_ADDREG_TREE           1500
#define IDD_OPEN_SOURCE           111
#define IDC_OPENSOURCE_LIST       1000
#define IDC_OPENSOURCE_SELECT_ALL 1012
#define IDC_OPENSOURCE_CLEAR      1013
#define IDD_SET_PC                114
#define IDC_SETPC_PC              1601
#define IDC_SETPC_RETAIN          1603  // first of the stack pointer group
#define IDC_SETPC_USER_DEFINED    1604
#define IDC_SETPC_STACK           1605
#define IDD_SET_SOURCE_PATH       119
#define IDC_SOURCEPATH_LIST       1901
#define IDC_SOURCEPATH_INSERT     1902
#define IDC_SOURCEPATH_DELETE     1903
#define IDC_SOURCEPATH_DELETE_ALL 1904
#define IDC_SOURCEPATH_UP         1905
#define IDC_SOURCEPATH_DOWN       1906

// The Goto dialog of a text view.
#define IDD_GOTO         109
#define IDC_GOTO_VALUE   1450
#define IDC_GOTO_LINE    1451  // first of the radio group
#define IDC_GOTO_ADDRESS 1452
#define IDC_GOTO_LABEL   1453
#define IDC_GOTO_GROUP   1454

// The View Properties dialog of a text view.
#define IDD_VIEW_PROPERTIES     118
#define IDC_VIEWPROP_INTERLEAVE 1701
#define IDC_VIEWPROP_MARGIN     1702
#define IDC_VIEWPROP_LABELS     1703
#define IDC_VIEWPROP_TITLE      1704
#define IDC_VIEWPROP_GROUP      1706

// The Search Source dialog (template IDD_SEARCH_SOURCE).
#define IDC_SRCSEARCH_WRAP       1350
#define IDC_SRCSEARCH_PROCESSOR  1351
#define IDC_SRCSEARCH_TEXT       1352
#define IDC_SRCSEARCH_WHOLE_WORD 1353
#define IDC_SRCSEARCH_MATCH_CASE 1354
#define IDC_SRCSEARCH_UP         1355  // first of the direction group
#define IDC_SRCSEARCH_DOWN       1356
#define IDC_SRCSEARCH_FIND_NEXT  1357
#define IDC_SRCSEARCH_FILE       1358
#define IDC_SRCSEARCH_CANCEL     1097

// The pages of Configure Interface, in the sheet's order.
#define IDD_CONFIG_GENERAL              120
#define IDC_CONFIG_CONNECTION           1286
#define IDC_CONFIG_AUTO_SESSION         1305
#define IDC_CONFIG_REPORT_EXCEPTIONS    1267
#define IDC_CONFIG_REPORT_WARNINGS      1268
#define IDC_CONFIG_RECENT_FILES         1314  // the four size edits, files, images, symbols, sessions
#define IDC_CONFIG_RECENT_IMAGES        1315
#define IDC_CONFIG_RECENT_SYMBOLS       1316
#define IDC_CONFIG_RECENT_SESSIONS      1317
#define IDC_CONFIG_RECENT_FILES_SPIN    1306  // their spins in the same order
#define IDC_CONFIG_RECENT_IMAGES_SPIN   1307
#define IDC_CONFIG_RECENT_SYMBOLS_SPIN  1308
#define IDC_CONFIG_RECENT_SESSIONS_SPIN 1309
#define IDD_CONFIG_VIEWS                128
#define IDC_CONFIG_GENERAL_FONT         1250
#define IDC_CONFIG_FIXED_FONT           1251
#define IDC_CONFIG_TAB_SIZE             1269
#define IDC_CONFIG_TAB_SIZE_SPIN        1255
#define IDC_CONFIG_INTERLEAVE           1254
#define IDC_CONFIG_LINE_NUMBERS         1253
#define IDC_CONFIG_MARGIN               1252
#define IDC_CONFIG_TOOLTIPS             1318
#define IDC_CONFIG_DOCKED               1347  // first of the initial view state group
#define IDC_CONFIG_UNDOCKED             1348
#define IDC_CONFIG_FLOATING             1349
#define IDD_CONFIG_FORMAT               123
#define IDC_CONFIG_DEC_AUTO             1291  // each format: its Auto and User radios, then its edit
#define IDC_CONFIG_DEC_USER             1292
#define IDC_CONFIG_DEC_FORMAT           1271
#define IDC_CONFIG_HEX_AUTO             1295
#define IDC_CONFIG_HEX_USER             1296
#define IDC_CONFIG_HEX_FORMAT           1272
#define IDC_CONFIG_FLOAT_AUTO           1297
#define IDC_CONFIG_FLOAT_USER           1298
#define IDC_CONFIG_FLOAT_FORMAT         1277
#define IDC_CONFIG_DOUBLE_AUTO          1299
#define IDC_CONFIG_DOUBLE_USER          1300
#define IDC_CONFIG_DOUBLE_FORMAT        1276
#define IDC_CONFIG_Q15_AUTO             1301
#define IDC_CONFIG_Q15_USER             1302
#define IDC_CONFIG_Q15_FORMAT           1273
#define IDC_CONFIG_Q31_AUTO             1303
#define IDC_CONFIG_Q31_USER             1304
#define IDC_CONFIG_Q31_FORMAT           1274
#define IDC_CONFIG_THRESHOLD            1275
#define IDC_CONFIG_THRESHOLD_SPIN       1345
#define IDD_CONFIG_SESSION              124
#define IDC_CONFIG_RESELECT_TARGET      1287
#define IDC_CONFIG_RELOAD_IMAGES        1288
#define IDC_CONFIG_RUN_SCRIPT           1240
#define IDC_CONFIG_SCRIPT_NAME          1241
#define IDC_CONFIG_BROWSE               1243
#define IDD_CONFIG_TOOLBARS             121
#define IDC_CONFIG_TB_FILE              1256
#define IDC_CONFIG_TB_SEARCH            1257
#define IDC_CONFIG_TB_PROCESSOR_VIEWS   1258
#define IDC_CONFIG_TB_SYSTEM_VIEWS      1259
#define IDC_CONFIG_TB_EXECUTE           1260
#define IDC_CONFIG_TB_HELP              1261
#define IDD_CONFIG_REFRESH              127
#define IDC_CONFIG_REFRESH_ENABLE       1341
#define IDC_CONFIG_REFRESH_INTERVAL     1344
#define IDC_CONFIG_REFRESH_SPIN         1342
#define IDC_CONFIG_REFRESH_TERMINATE    1351

// The page buttons' pictures of a source or disassembly frame.
#define IDB_VIEW_PAGE_FORWARD 144
#define IDB_VIEW_PAGE_BACK    145

#endif
