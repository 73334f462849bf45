// The tables of the command availability: the actions that stay available
// while a processor runs in the polled mode, and the capability indexes each
// action needs while a processor runs (82 ends a row).
#include "command_state.h"

const unsigned char CCommandState::kDefaultEnabledActions[] = {
    GUI_ImportFormats, GUI_Exit,         GUI_CommsView,    GUI_OutputView,  GUI_CommandLineView, GUI_StatusBar,
    GUI_Stop,          GUI_ArrangeIcons, GUI_HelpContents, GUI_HelpTopics,  GUI_UsingHelp,       GUI_About,
    GUI_External68,    GUI_External69,   GUI_External70,   GUI_External71,  GUI_External72,      GUI_External73,
    GUI_External78,    GUI_External80,   GUI_External83,   GUI_External85,  GUI_External89,      GUI_External90,
    GUI_External98,    GUI_External99,   GUI_External100,  GUI_External103, GUI_External104,     GUI_External105,
    GUI_External108,   GUI_External109,  GUI_Copy,         GUI_Refresh,     GUI_TracingText,     GUI_Tracing,
};
const int CCommandState::kDefaultEnabledCount =
    static_cast<int>(sizeof kDefaultEnabledActions / sizeof kDefaultEnabledActions[0]);

// clang-format off
const unsigned char CCommandState::kRequirements[kActions][kRequirementBytes] = {
    {57, 82, 82, 82, 82},  // GUI_LoadImage
    {59, 82, 82, 82, 82},  // GUI_LoadSymbols
    {58, 82, 82, 82, 82},  // GUI_ReloadImage
    {48, 82, 82, 82, 82},  // GUI_UnloadImage
    {76, 78,  7, 82, 82},  // GUI_OpenFile
    {47, 45, 82, 82, 82},  // GUI_External5
    {60, 82, 82, 82, 82},  // GUI_LoadMemory
    {61, 82, 82, 82, 82},  // GUI_SaveMemory
    {57, 66, 48, 82, 82},  // GUI_FlashDownload
    {82, 82, 82, 82, 82},  // GUI_LoadSession
    {82, 82, 82, 82, 82},  // GUI_SaveSession
    {82, 82, 82, 82, 82},  // GUI_ImportFormats
    {56, 82, 82, 82, 82},  // GUI_Exit
    {76, 78,  7, 47, 45},  // GUI_SearchSource
    {12, 33, 49, 82, 82},  // GUI_SearchMemory
    {14, 13, 82, 82, 82},  // GUI_RegistersView
    { 4, 32, 13,  5, 82},  // GUI_WatchView
    { 4, 32,  5,  6, 82},  // GUI_VariablesView
    {15, 82, 82, 82, 82},  // GUI_BacktraceView
    {82, 82, 82, 82, 82},  // GUI_TraceView
    {12, 33, 82, 82, 82},  // GUI_MemoryView
    { 8, 82, 82, 82, 82},  // GUI_LowLevelView
    {82, 82, 82, 82, 82},  // GUI_CommsView
    {82, 82, 82, 82, 82},  // GUI_ConsoleView
    {82, 82, 82, 82, 82},  // GUI_DisassemblyView
    {82, 82, 82, 82, 82},  // GUI_OpenSource
    {82, 82, 82, 82, 82},  // GUI_ControlMonitorView
    {14, 13, 82, 82, 82},  // GUI_SystemRegistersView
    { 4, 32, 13,  5, 82},  // GUI_SystemWatchView
    {82, 82, 82, 82, 82},  // GUI_OutputView
    {82, 82, 82, 82, 82},  // GUI_CommandLineView
    {82, 82, 82, 82, 82},  // GUI_DeleteAllBreakpoints
    {31,  1, 35, 39, 82},  // GUI_WatchpointsView
    {30,  0, 34, 38, 82},  // GUI_BreakpointsView
    {74, 82, 82, 82, 82},  // GUI_InternalsView
    {33, 12, 13, 32, 82},  // GUI_RtosView
    {82, 82, 82, 82, 82},  // GUI_StatusBar
    {66, 82, 82, 82, 82},  // GUI_Go
    {68, 82, 82, 82, 82},  // GUI_Stop
    {63, 82, 82, 82, 82},  // GUI_StepIn
    {64, 82, 82, 82, 82},  // GUI_Step
    {65, 82, 82, 82, 82},  // GUI_StepOut
    {67, 82, 82, 82, 82},  // GUI_RunToCursor
    {70, 82, 82, 82, 82},  // GUI_SetNextStatement
    {82, 82, 82, 82, 82},  // GUI_DisassemblyPage
    {82, 82, 82, 82, 82},  // GUI_ShowExecutionContext
    {30,  0, 34, 38, 82},  // GUI_ToggleBreakpoint
    {31,  1, 35, 39, 82},  // GUI_ToggleWatchpoint
    {82, 82, 82, 82, 82},  // GUI_ModeQor
    {82, 82, 82, 82, 82},  // GUI_ModeLisk
    {82, 82, 82, 82, 82},  // GUI_ModeMixed
    {27, 82, 82, 82, 82},  // GUI_SteppingMode
    {82, 82, 82, 82, 82},  // GUI_ConfigureInterface
    {82, 82, 82, 82, 82},  // GUI_ConfigureToolbox
    {82, 82, 82, 82, 82},  // GUI_ConfigureTarget
    {82, 82, 82, 82, 82},  // GUI_ConfigureProcessor
    {82, 82, 82, 82, 82},  // GUI_ProfilingButton
    {82, 82, 82, 82, 82},  // GUI_SourcePath
    {62, 82, 82, 82, 82},  // GUI_ToggleProfiling
    {82, 82, 82, 82, 82},  // GUI_ClearProfile
    {82, 82, 82, 82, 82},  // GUI_WriteProfile
    {82, 82, 82, 82, 82},  // GUI_Cascade
    {82, 82, 82, 82, 82},  // GUI_Tile
    {82, 82, 82, 82, 82},  // GUI_ArrangeIcons
    {82, 82, 82, 82, 82},  // GUI_HelpContents
    {82, 82, 82, 82, 82},  // GUI_HelpTopics
    {82, 82, 82, 82, 82},  // GUI_UsingHelp
    {82, 82, 82, 82, 82},  // GUI_About
    {82, 82, 82, 82, 82},  // GUI_External68
    {82, 82, 82, 82, 82},  // GUI_External69
    {82, 82, 82, 82, 82},  // GUI_External70
    {82, 82, 82, 82, 82},  // GUI_External71
    {13, 14, 82, 82, 82},  // GUI_External72
    {82, 82, 82, 82, 82},  // GUI_External73
    {13, 14, 82, 82, 82},  // GUI_External74
    {14, 13, 82, 82, 82},  // GUI_RegisterExpand
    {14, 13, 82, 82, 82},  // GUI_External76
    {25, 82, 82, 82, 82},  // GUI_External77
    {32,  5, 82, 82, 82},  // GUI_External78
    {32,  5, 82, 82, 82},  // GUI_EvaluateSelection
    {82, 82, 82, 82, 82},  // GUI_External80
    {73, 32,  5, 43, 82},  // GUI_External81
    {73, 32,  5, 43, 82},  // GUI_External82
    {32,  5, 82, 82, 82},  // GUI_External83
    {32,  5, 82, 82, 82},  // GUI_External84
    {82, 82, 82, 82, 82},  // GUI_External85
    {73, 32,  5, 43,  6},  // GUI_WatchExpand
    {73, 32,  5, 43,  6},  // GUI_External87
    {15, 82, 82, 82, 82},  // GUI_External88
    {82, 82, 82, 82, 82},  // GUI_External89
    {82, 82, 82, 82, 82},  // GUI_External90
    {12, 33, 49, 82, 82},  // GUI_External91
    {12, 33, 49, 82, 82},  // GUI_External92
    {12, 33, 49, 82, 82},  // GUI_External93
    {12, 24, 82, 82, 82},  // GUI_External94
    {32, 12, 33, 82, 82},  // GUI_External95
    {12, 33, 49, 82, 82},  // GUI_External96
    {82, 82, 82, 82, 82},  // GUI_External97
    {82, 82, 82, 82, 82},  // GUI_External98
    {82, 82, 82, 82, 82},  // GUI_External99
    {82, 82, 82, 82, 82},  // GUI_External100
    {77, 76, 82, 82, 82},  // GUI_External101
    {77, 76, 82, 82, 82},  // GUI_External102
    {82, 82, 82, 82, 82},  // GUI_External103
    {82, 82, 82, 82, 82},  // GUI_External104
    {82, 82, 82, 82, 82},  // GUI_External105
    {73, 32,  5, 43, 82},  // GUI_External106
    {70, 82, 82, 82, 82},  // GUI_ViewSetPC
    {82, 82, 82, 82, 82},  // GUI_External108
    {82, 82, 82, 82, 82},  // GUI_External109
    {79,  7, 82, 82, 82},  // GUI_Interleave
    {82, 82, 82, 82, 82},  // GUI_External111
    {82, 82, 82, 82, 82},  // GUI_DisassemblyGoto
    {82, 82, 82, 82, 82},  // GUI_External113
    {82, 82, 82, 82, 82},  // GUI_Copy
    {82, 82, 82, 82, 82},  // GUI_ViewProperties
    {82, 82, 82, 82, 82},  // GUI_SourceScroll
    {82, 82, 82, 82, 82},  // GUI_MoveSourceFrame
    {82, 82, 82, 82, 82},  // GUI_SourceSelect
    {77, 44, 82, 82, 82},  // GUI_ViewRefresh
    { 0, 82, 82, 82, 82},  // GUI_ChangePoint
    { 1, 82, 82, 82, 82},  // GUI_External121
    {82, 82, 82, 82, 82},  // GUI_External122
    {82, 82, 82, 82, 82},  // GUI_External123
    { 4, 82, 82, 82, 82},  // GUI_External124
    { 5, 82, 82, 82, 82},  // GUI_ReadValue
    { 6, 82, 82, 82, 82},  // GUI_ListVariables
    { 7, 82, 82, 82, 82},  // GUI_External127
    { 8, 82, 82, 82, 82},  // GUI_External128
    { 9, 82, 82, 82, 82},  // GUI_External129
    {10, 82, 82, 82, 82},  // GUI_External130
    {11, 82, 82, 82, 82},  // GUI_External131
    {12, 82, 82, 82, 82},  // GUI_ReadMemory
    {13, 82, 82, 82, 82},  // GUI_ReadRegister
    {14, 82, 82, 82, 82},  // GUI_External134
    {15, 82, 82, 82, 82},  // GUI_Stack
    {18, 82, 82, 82, 82},  // GUI_External136
    {19, 82, 82, 82, 82},  // GUI_SetWatchpoint
    {20, 82, 82, 82, 82},  // GUI_External138
    {21, 82, 82, 82, 82},  // GUI_External139
    {22, 82, 82, 82, 82},  // GUI_External140
    {23, 82, 82, 82, 82},  // GUI_WriteValue
    {24, 82, 82, 82, 82},  // GUI_WriteMemory
    {25, 82, 82, 82, 82},  // GUI_WriteRegister
    {26, 82, 82, 82, 82},  // GUI_External144
    {27, 82, 82, 82, 82},  // GUI_External145
    {30, 82, 82, 82, 82},  // GUI_External146
    {31, 82, 82, 82, 82},  // GUI_External147
    {32, 82, 82, 82, 82},  // GUI_CreateExpression
    {33, 82, 82, 82, 82},  // GUI_CreateMemory
    {34, 82, 82, 82, 82},  // GUI_External150
    {35, 82, 82, 82, 82},  // GUI_External151
    {36, 82, 82, 82, 82},  // GUI_FillMemory
    {37, 82, 82, 82, 82},  // GUI_External153
    {38, 82, 82, 82, 82},  // GUI_External154
    {39, 82, 82, 82, 82},  // GUI_External155
    {40, 82, 82, 82, 82},  // GUI_External156
    {41, 82, 82, 82, 82},  // GUI_External157
    {42, 82, 82, 82, 82},  // GUI_External158
    {43, 82, 82, 82, 82},  // GUI_External159
    {44, 82, 82, 82, 82},  // GUI_External160
    {45, 82, 82, 82, 82},  // GUI_External161
    {46, 82, 82, 82, 82},  // GUI_External162
    {47, 82, 82, 82, 82},  // GUI_External163
    {48, 82, 82, 82, 82},  // GUI_External164
    {49, 82, 82, 82, 82},  // GUI_External165
    {50, 82, 82, 82, 82},  // GUI_External166
    {52, 82, 82, 82, 82},  // GUI_External167
    {53, 82, 82, 82, 82},  // GUI_External168
    {54, 82, 82, 82, 82},  // GUI_External169
    {55, 82, 82, 82, 82},  // GUI_External170
    {56, 82, 82, 82, 82},  // GUI_External171
    {59, 82, 82, 82, 82},  // GUI_External172
    {60, 82, 82, 82, 82},  // GUI_External173
    {61, 82, 82, 82, 82},  // GUI_External174
    {62, 82, 82, 82, 82},  // GUI_External175
    {67, 82, 82, 82, 82},  // GUI_RunTo
    {69, 82, 82, 82, 82},  // GUI_External177
    {71, 82, 82, 82, 82},  // GUI_External178
    {72, 82, 82, 82, 82},  // GUI_External179
    {73, 82, 82, 82, 82},  // GUI_Dereference
    {74, 82, 82, 82, 82},  // GUI_External181
    {75, 82, 82, 82, 82},  // GUI_External182
    {76, 82, 82, 82, 82},  // GUI_External183
    {82, 82, 82, 82, 82},  // GUI_DisassemblyLines
    {79, 82, 82, 82, 82},  // GUI_External185
    {82, 82, 82, 82, 82},  // GUI_Refresh
    {32, 82, 82, 82, 82},  // GUI_ValueTooltip
    {80, 82, 82, 82, 82},  // GUI_TracingText
    {80, 81, 82, 82, 82},  // GUI_External189
    {80, 82, 82, 82, 82},  // GUI_Tracing
};
// clang-format on
