' A debugging session through the debugger's automation, in VBScript, as a
' user writes it: start a debugger, load the sample program, read a
' function's and a variable's declaration, set a breakpoint and put a
' condition on it, fail to load symbols and run to it all the same, read the
' stack entry and read and write values, then the calls a script gets wrong
' with the error each raises, and end the debugger.  Its arguments: the
' program's full path and the test time factor (its waits grow with it).
' One line a step.
Option Explicit
Dim imagePath, factor
imagePath = WScript.Arguments.Item(0)
factor = 1
If WScript.Arguments.Count > 1 Then factor = CDbl(WScript.Arguments.Item(1))

Sub Say(text)
  WScript.Echo text
End Sub

Sub Fail(stepName)
  Say stepName & " failed"
  WScript.Quit 1
End Sub

Function BaseName(path)
  BaseName = Mid(path, InStrRev(Replace(path, "/", "\"), "\") + 1)
End Function

' The error the last call raised, as the script sees it: its number and text.
Function LastError()
  If Err.Number = 0 Then
    LastError = "no error"
  Else
    LastError = "0x" & Right("0000000" & Hex(Err.Number), 8) & " " & Err.Description
  End If
  Err.Clear
End Function

' Waits within a bound of seconds (times the factor) for the unit to stop
' in the function named, with the hits of a breakpoint (when one is given)
' as given; a call refused meanwhile (the debugger is busy) counts as "not
' yet".
Function StoppedIn(thread, name, point, hits, seconds)
  Dim deadline
  deadline = Timer + seconds * factor
  StoppedIn = False
  On Error Resume Next
  Do
    If point Is Nothing Then
      StoppedIn = thread.CurrentStackEntry().Name = name
    Else
      StoppedIn = point.GetCount() = hits And thread.CurrentStackEntry().Name = name
    End If
    If Err.Number <> 0 Then StoppedIn = False
    Err.Clear
  Loop Until StoppedIn Or Timer > deadline
  On Error GoTo 0
End Function

' The debugger connects to the simulator while it starts; a call it refuses
' meanwhile counts as "none yet".
Function ProcessorCount(session)
  On Error Resume Next
  ProcessorCount = 0
  ProcessorCount = session.Processors.Count
  Err.Clear
End Function

Dim debugger, deadline, count
Set debugger = CreateObject("TEV3.Session")
deadline = Timer + 60 * factor
Do
  count = ProcessorCount(debugger)
Loop Until count > 0 Or Timer > deadline
If count = 0 Then Fail "connect"
Say "processors " & count

If Not debugger.LoadImage(imagePath, 0) Then Fail "load"
Dim image, source, file, unit
Set image = debugger.Images().Item(0)
For Each file In image.Files()
  If BaseName(file.Name) = "sample.c" Then Set source = file
Next
Say "loaded " & BaseName(image.Name) & ", " & BaseName(source.Name)
Set unit = debugger.GetCurrentThread()

' A function's declaration and the line its code starts on (counted from
' 0), and a variable's type.
Dim item
For Each item In image.Functions()
  If item.Name = "main" Then Say "function " & item.Type & item.Name & item.Params & ", line " & item.SourceLine.LineNumber
Next
For Each item In image.Variables()
  If item.Name = "counter" Then Say "variable " & item.Type & item.Name
Next

' A breakpoint on line 30 with a condition put on it once it is set.
' (The script holds the line while it uses its handle.)
Dim line, point
Set line = source.Lines(30, 1).Item(0)
Set point = debugger.CreateBreakPoint()
point.InitThread unit.Handle()
point.SetPosFromSource image.Handle, source.Handle, line.Handle
point.InitSet
Say "condition " & point.ModifyTargetCondition("counter == 3") & " " & point.GetCondition()
Say "breakpoints " & debugger.BreakPoints().Count

' A symbol load that fails changes nothing: the program runs as before.
On Error Resume Next
debugger.LoadSymbols "no_such_file.elf", 0
Say "symbols: " & LastError()
On Error GoTo 0

unit.Run False
If Not StoppedIn(unit, "main", Nothing, "", 60) Then Fail "run to main"
unit.Run False
If Not StoppedIn(unit, "fill", point, "1/1", 60) Then Fail "run to fill"
Say "stopped in fill: counter " & unit.CreateExpression("counter").GetValue() & _
    ", table[2] " & unit.CreateExpression("table[2]").GetValue()
Dim entry
Set entry = unit.CurrentStackEntry()
Say "stack entry " & entry.Type & entry.Name & entry.Params
unit.CreateExpression("counter").SetValue "7"
Say "counter " & unit.CreateExpression("counter").GetValue()

' What a script gets wrong is refused at once, with the reason.
Dim table
table = unit.CreateExpression("&table").GetValue()
On Error Resume Next
unit.CreateMemory table, -16
Say "memory -16: " & LastError()
unit.FillMemory table, 2147483647, 0, 4
Say "fill 2147483647: " & LastError()
unit.CreateExpression "no_such_name"
Say "expression: " & LastError()
debugger.LoadFileToMem "no_such_file.bin", table, 0
Say "file to memory: " & LastError()
On Error GoTo 0

debugger.QuitDebugger
Say "quit"
