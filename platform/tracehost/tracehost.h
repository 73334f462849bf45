/* The stand-in of the trace support library tracehost.dll: the entry points
   the debugger binds by name, and the stand-in's own entries through which a
   test scripts its answers and reads every call it got.  A test loads the
   stand-in by its path and looks the entries up by name; the types below
   are those lookups' types. */
#ifndef PLATFORM_TRACEHOST_TRACEHOST_H
#define PLATFORM_TRACEHOST_TRACEHOST_H

#ifdef __cplusplus
extern "C" {
#endif

/* ---- the library's entry points */
typedef int (*Trace_InitialiseSupportDLLProc)(void);
typedef int (*Trace_DestroyTraceControlProc)(void);
typedef int (*Trace_GetVersionProc)(void);
/* The current library takes (has Prizm, has XStral); the older one, built
   without Trace_GetVersion, takes nothing. */
typedef int (*Trace_InitTraceControlProc)(int has_prizm, int has_xstral);
typedef int (*Trace_InitTraceControlOlderProc)(void);
typedef int (*Trace_ConfigCaptureProc)(void);
typedef int (*Trace_ConfigPRIZMProc)(void);
typedef int (*Trace_PRIZMStateProc)(void);
typedef int (*Trace_HelpProc)(void);
typedef int (*Trace_StartTracingProc)(void);
typedef int (*Trace_StopTracingProc)(void);
typedef int (*Trace_ReProgramPRIZMProc)(int mode);
typedef int (*Trace_LoadCaptureRulesProc)(const char *file_name);
typedef int (*Trace_SaveCaptureRulesProc)(const char *file_name);
typedef int (*Trace_EnableTracingProc)(int on);

/* ---- the stand-in's own entries
   TraceHost_SetAnswer: what an entry point answers from now on (by its
   name; 0 for every entry not scripted).
   TraceHost_Reset: forgets the calls and the answers.
   TraceHost_CallCount: the calls recorded so far.
   TraceHost_GetCall: call `index` (0 the first) as "name(arguments)", the
   arguments in decimal or as the text given, separated by ", ", copied into
   the buffer (cut to its size, always ended); 0 when there is no such call. */
typedef void (*TraceHost_SetAnswerProc)(const char *entry, int answer);
typedef void (*TraceHost_ResetProc)(void);
typedef int (*TraceHost_CallCountProc)(void);
typedef int (*TraceHost_GetCallProc)(int index, char *buffer, int size);

#ifdef __cplusplus
}
#endif

#endif
