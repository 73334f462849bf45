// Resource ids of the window test program.
#ifndef FW_WINDOW_TEST_IDS_H
#define FW_WINDOW_TEST_IDS_H

// Names the numeric ids of the tests' dialogs, controls, menus, commands and icon; the commands,
// from 33001 up, lie outside the 4200 to 4399 range that HostWindow maps.
#define IDD_RANGE_DIALOG      200
#define IDC_RANGE_VALUE       1000
#define IDC_RANGE_NAME        1001
#define IDD_TEST_PAGE         201
#define IDC_PAGE_CHECK        1010
#define IDR_TEST_FRAME        300
#define ID_TEST_HANDLED       33001
#define ID_TEST_UNHANDLED     33002
#define ID_TEST_COMMAND_ONLY  33003
#define ID_TEST_VIEW_FIRST    33004
#define IDS_TEST_PAGE_CAPTION 33100
#define IDR_TEST_MDI          310
#define IDR_TEST_DOC          311
#define IDR_TEST_TOOLBAR      312
#define ID_TEST_DOC_COMMAND   33010
#define IDI_TEST_ICON         320

#endif
