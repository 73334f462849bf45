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

// The Goto dialog of a text view.
#define IDD_GOTO           109
#define IDC_GOTO_VALUE     1450
#define IDC_GOTO_LINE      1451  // first of the radio group
#define IDC_GOTO_ADDRESS   1452
#define IDC_GOTO_LABEL     1453
#define IDC_GOTO_GROUP     1454

// The View Properties dialog of a text view.
#define IDD_VIEW_PROPERTIES     118
#define IDC_VIEWPROP_INTERLEAVE 1701
#define IDC_VIEWPROP_MARGIN     1702
#define IDC_VIEWPROP_LABELS     1703
#define IDC_VIEWPROP_TITLE      1704
#define IDC_VIEWPROP_GROUP      1706

// The page buttons' pictures of a source or disassembly frame.
#define IDB_VIEW_PAGE_FORWARD 144
#define IDB_VIEW_PAGE_BACK    145

#endif
