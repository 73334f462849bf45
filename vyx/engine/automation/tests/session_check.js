// A debugging session through the debugger's automation, in JScript, as a
// user writes it: start a debugger, load the sample program, look at it,
// set breakpoints and change them, run, read the stop, the stack and
// values, write a variable, read memory, fail to load symbols and run to a
// line all the same, then the calls a script gets wrong (bad sizes, bad
// files, bad names, changes a point cannot take) with the error each
// raises, and end the debugger.  Its arguments: the program's full path and
// the test time factor (its waits grow with it).  One line a step.
var image_path = WScript.Arguments.Item(0);
var factor = WScript.Arguments.length > 1 ? Number(WScript.Arguments.Item(1)) : 1;

function say(text) { WScript.Echo(text); }
function fail(step) {
  say(step + " failed");
  WScript.Quit(1);
}
function hex(n) { return "0x" + ("0000000" + (n >>> 0).toString(16).toUpperCase()).slice(-8); }
// The error a call raises, as the script sees it: its number and its text.
function error(call) {
  try {
    call();
    return "no error";
  } catch (e) {
    return hex(e.number) + " " + e.description;
  }
}
// Asks `test` again within a bound of `seconds` (times the factor); a call
// refused meanwhile (the debugger is busy) counts as "not yet".
function waitFor(test, seconds) {
  var deadline = new Date().getTime() + seconds * 1000 * factor;
  do {
    try {
      if (test()) return true;
    } catch (e) {
    }
  } while (new Date().getTime() < deadline);
  return false;
}
function baseName(path) { return String(path).replace(/^.*[\\\/]/, ""); }
function find(collection, name) {
  for (var items = new Enumerator(collection); !items.atEnd(); items.moveNext())
    if (baseName(items.item().Name) == name) return items.item();
  return null;
}

var debugger_ = new ActiveXObject("TEV3.Session");
if (!waitFor(function () { return debugger_.Processors().Count > 0; }, 60)) fail("connect");
say("processors " + debugger_.Processors().Count);

// The program, its source file and its functions.
if (!debugger_.LoadImage(image_path, 0)) fail("load");
if (!waitFor(function () { return debugger_.Images().Count > 0; }, 60)) fail("image");
var image = debugger_.Images().Item(0);
var source = find(image.Files(), "sample.c");
say("loaded " + baseName(image.Name) + ", " + baseName(source.Name));
var unit = debugger_.GetCurrentThread();

// A function's declaration and the line its code starts on (counted from
// 0), and a variable's type.
var fillFunction = find(image.Functions(), "fill");
say("function " + fillFunction.Type + fillFunction.Name + fillFunction.Params + ", line " +
    fillFunction.SourceLine.LineNumber);
var tableVariable = find(image.Variables(), "table");
say("variable " + tableVariable.Type + tableVariable.Name);

// A breakpoint on line 30, one on line 12 in scale; the load set one on main.
function breakAt(number) {
  var line = source.Lines(number, 1).Item(0);
  var point = debugger_.CreateBreakPoint();
  point.InitThread(unit.Handle());
  point.SetPosFromSource(image.Handle, source.Handle, line.Handle);
  point.InitSet();
  return point;
}
var onMain = debugger_.BreakPoints().Item(0);
var line30 = breakAt(30);
var onScale = breakAt(12);
say("breakpoints " + debugger_.BreakPoints().Count);

// A set point takes a condition (one naming a local of the function the
// point is in, while the program stands elsewhere) and a count, and keeps
// its place.
say("condition " + line30.ModifyTargetCondition("i == 2") + " " + line30.GetCondition());
say("count " + onScale.ModifyTargetCount(2) + " " + onScale.GetCount());
say("size " + onScale.ModifyTargetBPSize(0) + ", thread " + onScale.ModifyTargetProcessor(unit.Handle()));
say("main " + onMain.ModifyTargetCount(1) + " " + onMain.GetCount());
say("breakpoints " + debugger_.BreakPoints().Count + ", enabled " + onScale.SetEnabled(true));

// A point set again on a line that has one: the script is told that the
// point exists, when it sets it and when it changes it.
// (The script holds the line while it uses its handle.)
var line12 = source.Lines(12, 1).Item(0);
var again = debugger_.CreateBreakPoint();
again.InitThread(unit.Handle());
again.SetPosFromSource(image.Handle, source.Handle, line12.Handle);
say("set again: " + error(function () { again.InitSet(); }));
say("again with a count: " + error(function () { again.ModifyTargetCount(3); }));
say("breakpoints " + debugger_.BreakPoints().Count);

// Runs on until the unit stops in the function named (its stack can be read
// again) with the hits of a breakpoint as given.
function runTo(name, point, hits) {
  unit.Run(false);
  if (!waitFor(function () {
    return (!point || point.GetCount() == hits) && unit.CurrentStackEntry().Name == name;
  }, 60))
    fail("run to " + name);
}
function value(text) { return unit.CreateExpression(text).GetValue(); }
// The innermost four functions of the stack.
function stack() {
  var names = [];
  var entries = new Enumerator(unit.GetStackEntries(0));
  for (; !entries.atEnd() && names.length < 4; entries.moveNext()) names.push(entries.item().Name);
  return names.join(" ");
}

runTo("main");
runTo("scale", onScale, "2/2");
say("stopped in scale: hits " + onScale.GetCount() + ", stack " + stack());
onScale.Remove();
runTo("fill", line30, "1/1");
say("stopped in fill: counter " + value("counter") + ", table[1] " + value("table[1]"));
var entry = unit.CurrentStackEntry();
say("stack entry " + entry.Type + entry.Name + entry.Params);
var pt = unit.CreateExpression("pt");
var y = pt.Dereference().Item(1);
say("pt.y " + y.GetValue() + ", parent " + y.Parent.GetName());

// A variable written, and memory read.
unit.CreateExpression("counter").SetValue("40");
say("counter " + value("counter"));
var table = value("&table");
var memory = unit.CreateMemory(table, 16);
memory.GetFromTarget();
say("memory " + memory.GetFromBuffer(4, 1) + " " + memory.GetSizeInBytes());

// A symbol load that fails changes nothing: the program runs on as before.
say("symbols: " + error(function () { debugger_.LoadSymbols("no_such_file.elf", 0); }));

// Run to line 33: the loop ends.
var line33 = source.Lines(33, 1).Item(0);
unit.RunToLine(image.Handle, source.Handle, line33.Handle, 0);
if (!waitFor(function () { return value("i") == "4"; }, 60)) fail("run to line 33");
say("line 33: total " + value("total") + ", counter " + value("counter"));

// What a script gets wrong is refused at once, with the reason.
say("memory -1: " + error(function () { unit.CreateMemory(table, -1); }));
say("memory 2147483647: " + error(function () { unit.CreateMemory(table, 2147483647); }));
say("fill -1: " + error(function () { unit.FillMemory(table, -1, 0, 1); }));
say("range 32 MB: " + error(function () { memory.SetRange(table, 0x2000000); }));
say("dump 32 MB: " + error(function () { debugger_.DumpMemToFile("dump.bin", "0", "0x2000000", 0); }));
say("lines 0: " + error(function () { unit.AsmLines(table, 0, 0); }));
say("expression: " + error(function () { value("no_such_name"); }));
say("file to memory: " + error(function () { debugger_.LoadFileToMem("no_such_file.bin", table, 0); }));
say("condition nosuch: " + error(function () { line30.ModifyTargetCondition("nosuch == 2"); }));
say("value of a breakpoint: " + error(function () { line30.ModifyTargetValue("5"); }));
say("watch size of a breakpoint: " + error(function () { line30.ModifyTargetWPSize(true, 4); }));
say("breakpoint size -3: " + error(function () { line30.ModifyTargetBPSize(-3); }));
say("count -1: " + error(function () { line30.ModifyTargetCount(-1); }));
say("line 30: " + line30.GetCondition() + ", size " + line30.GetBPSize() + ", count " + line30.GetTargetCount());
say("aci: " + error(function () { debugger_.SetAci("go"); }));

debugger_.DeleteAllActionPt(1);
say("breakpoints " + debugger_.BreakPoints().Count);
debugger_.QuitDebugger();
say("quit");
