// The view requests of the windowed side: the codes a view control, a list or
// a dialog sends, with a parameter block, to the debugger's site manager
// (target 1, TARGETS_SiteMan) or to its engine router (target 2,
// TARGETS_Router).  One name for every code, shared by the list library that
// sends some of them, the debugger that serves them and their tests; the
// blocks are declared beside their receivers (tev3list's list_requests.h,
// vyx's site_requests.h).  Where a name cannot say what a request does, its
// comment does.
#ifndef QOR_WINDOWED_VIEW_REQUESTS_H
#define QOR_WINDOWED_VIEW_REQUESTS_H

enum tagVIEW_REQUEST : long {
  // ---- target 1: the site manager ----
  REQ_NextContainedUnit = 10,  // the next unit an object contains
  REQ_NextChildUnit = 11,      // the next unit among an object's children
  REQ_HasChildren = 12,
  REQ_RenameObject = 13,
  REQ_HasContained = 14,
  REQ_MakeCurrent = 15,  // the object becomes the current processor, image or unit
  REQ_SiteNoOp16 = 16,   // served, and does nothing
  REQ_SiteNoOp17 = 17,   // served, and does nothing
  REQ_GetThread = 19,
  REQ_OpenRegistersView = 20,
  REQ_OpenMemoryView = 21,
  REQ_OpenVariablesView = 22,
  REQ_OpenWatchView = 23,
  REQ_OpenBacktraceView = 24,
  REQ_OpenLowLevelView = 25,
  REQ_OpenCommsView = 26,
  REQ_OpenConsoleView = 27,
  REQ_OpenTraceView = 28,
  REQ_SelectSourceFiles = 29,
  REQ_ShowPositionInMainView = 30,
  REQ_AddRegisterDialog = 31,
  REQ_AddRegistersToView = 32,  // to the Registers system view
  REQ_AddWatchDialog = 33,
  REQ_AddWatchToSystemView = 34,
  REQ_AddWatchToUnitView = 35,
  REQ_AddWatchesToSystemView = 36,  // by processor name, to the Watch system view
  REQ_AddWatchesToUnitView = 37,    // by processor name, to the processor's Watch view
  REQ_SelectStackFrame = 38,
  REQ_LocatePosition = 39,
  REQ_LocatePosition2 = 40,  // served as REQ_LocatePosition
  REQ_MemoryLocate = 41,
  REQ_ToggleBreakPointAtPosition = 44,
  REQ_TogglePointAtAddress = 45,
  REQ_LoadImageDialog = 46,
  REQ_ReloadImage = 47,
  REQ_UnloadImage = 48,
  REQ_LoadSymbolsDialog = 49,
  REQ_LoadMemoryDialog = 50,
  REQ_SaveMemoryDialog = 51,
  REQ_SearchMemoryDialog = 52,
  REQ_CommandAllowed = 54,
  REQ_WriteToOutput = 55,
  REQ_ListProcessors = 56,
  REQ_ListSourceFiles = 57,
  REQ_AddBreakPoint = 58,
  REQ_ModifyBreakPoint = 59,
  REQ_CountBreakPoints = 60,
  REQ_ListBreakPoints = 61,
  REQ_RemoveBreakPoint = 62,
  REQ_RemoveAllBreakPoints = 63,
  REQ_AddWatchPoint = 64,
  REQ_ModifyWatchPoint = 65,
  REQ_CountWatchPoints = 66,
  REQ_ListWatchPoints = 67,
  REQ_RemoveWatchPoint = 68,
  REQ_RemoveAllWatchPoints = 69,
  REQ_ShowActionPoint = 70,
  REQ_ReadLoadOptions = 71,
  REQ_WriteLoadOptions = 72,
  REQ_IsUnitRunning = 73,
  REQ_ReadRegisterByName = 74,
  REQ_WriteRegisterByName = 75,
  REQ_LocateAndSelectPosition = 119,
  REQ_ShowAddress = 120,
  REQ_ShowAddressInMemoryLocate = 121,

  // ---- target 2: the router (53 also reaches the site manager, which does nothing with it) ----
  REQ_ArrayExpansionLimit = 53,
  REQ_ReadValue = 78,
  REQ_CopyExpression = 79,
  REQ_EvaluateValues = 80,
  REQ_WriteValue = 81,
  REQ_ModifyItem = 82,
  REQ_SetStringInChildren = 83,
  REQ_ReleaseValue = 84,
  REQ_DeleteItem = 85,
  REQ_StepIn = 86,
  REQ_Step = 87,
  REQ_StepOut = 88,
  REQ_Go = 89,
  REQ_RunTo = 90,
  REQ_Stop = 91,
  REQ_GetChildren = 92,
  REQ_OpenFile = 93,
  REQ_GetLines = 94,
  REQ_FormatValue = 95,
  REQ_FormatRequest96 = 96,  // the display-format control's request of the same number
  REQ_EditValue = 97,
  REQ_QueryFormat = 98,
  REQ_QueryDefFormat = 99,
  REQ_GetInternalList = 100,
  REQ_GetLines2 = 101,  // served as REQ_GetLines
  REQ_SetPCDialog = 102,
  REQ_EnumDisplayFormats = 103,
  REQ_FormatRequest104 = 104,  // the display-format control's request of the same number
  REQ_ImportFormats = 105,
  REQ_GetExternalFormat = 106,
  REQ_AddStatistic = 107,
  REQ_DeleteStatistic = 108,
  REQ_CopyStatistics = 109,
  REQ_RefreshStatistics = 110,
  REQ_SuspendStopNotices = 111,  // word 1 nonzero defers the notices of stopped units, zero sends them
  REQ_LoadTraceData = 112,
  REQ_TraceRequest = 113,
  REQ_SwitchTracing = 114,
  REQ_TraceCaptureSetup = 115,
  REQ_TraceMacrocellSetup = 116,
  REQ_TraceMacrocellState = 117,
  REQ_NoEventPending = 122  // writes 1 when every engine event raised has been handled
};

#endif
