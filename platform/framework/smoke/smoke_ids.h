// Resource ids of the smoke program.
#ifndef FW_SMOKE_IDS_H
#define FW_SMOKE_IDS_H

#define IDR_MAINFRAME  128
#define IDC_SMOKE_LIST 1001

#endif
