' A client script of the debugger's automation root, run by the script
' host: once the target is there, it walks the units, counts the
' processors, reads the description of a failing call and asks the
' debugger to quit.  One line a result.
Option Explicit
Dim debugger, unit, tries
Set debugger = CreateObject("TEV3.Session")
' The debugger connects its target while it starts: wait for its processor
' (at most 20 s).
tries = 0
Do While debugger.Processors.Count = 0 And tries < 400
  WScript.Sleep 50
  tries = tries + 1
Loop
For Each unit In debugger.Threads
  WScript.Echo "thread " & unit.Name
Next
WScript.Echo "processors " & debugger.Processors.Count
On Error Resume Next
debugger.DeleteBreakPoint 0
WScript.Echo "error " & Err.Description
On Error GoTo 0
debugger.QuitDebugger
WScript.Echo "quit"
