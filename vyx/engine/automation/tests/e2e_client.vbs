' A client script of the debugger's automation root, run by the script
' host: once the target is there, it walks the units, counts the
' processors, reads the description of a failing call and asks the
' debugger to quit.  One line a result.  Its argument is the test time
' factor: its wait grows with it.  A creation that fails is told on a line
' of its own, since the script host reports no script error here.
Option Explicit
Dim debugger, unit, deadline, factor
factor = 1
If WScript.Arguments.Count > 0 Then factor = CLng(WScript.Arguments.Item(0))
On Error Resume Next
Set debugger = CreateObject("TEV3.Session")
If Err.Number <> 0 Then
  WScript.Echo "create failed " & Err.Description
  WScript.Quit 1
End If
On Error GoTo 0
' The debugger connects its target while it starts: wait for its processor
' (at most 20 s times the factor), asking again at once (the script host
' here has no WScript.Sleep: it fails, and the script would end unseen).
deadline = DateAdd("s", 20 * factor, Now)
Do While debugger.Processors.Count = 0 And Now < deadline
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
