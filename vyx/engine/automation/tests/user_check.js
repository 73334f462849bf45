// A user's script of the debugger's automation root, run by the script
// host: it starts a debugger, waits for its target, loads a program, sets a
// breakpoint on line 30 of sample.c, runs to it (past the breakpoint the
// load sets on main), reads pt.y there and ends the debugger.  Its arguments: the program's full path and the test time
// factor (its waits grow with it).  One line a step; a step that fails says
// so on its line and ends the script, since the script host reports no
// script error here.
var image_path = WScript.Arguments.Item(0);
var factor = WScript.Arguments.length > 1 ? Number(WScript.Arguments.Item(1)) : 1;

function fail(step, e) {
  WScript.Echo(step + " failed" + (e ? " " + e.description : ""));
  WScript.Quit(1);
}

// Asks `test` again and again within a bound of `seconds` times the
// factor (the script host here has no WScript.Sleep: it fails); a call the
// debugger refuses meanwhile (it is busy) counts as "not yet".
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

var debugger_;
try {
  debugger_ = new ActiveXObject("TEV3.Session");
} catch (e) {
  fail("create", e);
}

// The debugger connects to the simulator while it starts.
if (!waitFor(function () { return debugger_.Processors().Count > 0; }, 60)) fail("connect");
WScript.Echo("processors " + debugger_.Processors().Count);

// The program goes onto the current processor (handle 0).
if (!debugger_.LoadImage(image_path, 0)) fail("load");
if (!waitFor(function () { return debugger_.Images().Count > 0; }, 60)) fail("image");
var image = debugger_.Images().Item(0);
WScript.Echo("loaded " + baseName(image.Name));

var source = null;
for (var files = new Enumerator(image.Files()); !files.atEnd(); files.moveNext())
  if (baseName(files.item().Name) == "sample.c") source = files.item();
if (!source) fail("sample.c");
var line = source.Lines(30, 1).Item(0);
WScript.Echo("line " + line.LineNumber);

var unit = debugger_.GetCurrentThread();
var point = debugger_.CreateBreakPoint();
point.InitThread(unit.Handle());
point.SetPosFromSource(image.Handle, source.Handle, line.Handle);
point.InitSet();
WScript.Echo("breakpoints " + debugger_.BreakPoints().Count);

// Runs on until the unit stops in the function named.
function runTo(name) {
  unit.Run(false);
  if (!waitFor(function () {
    var entry = unit.CurrentStackEntry();
    return entry && entry.Name == name;
  }, 60))
    fail("run to " + name);
  WScript.Echo("stopped in " + name);
}
// The load set the debugger's own breakpoint on main; then the one on line 30.
runTo("main");
runTo("fill");

WScript.Echo("pt.y " + unit.CreateExpression("pt.y").GetValue());

debugger_.QuitDebugger();
WScript.Echo("quit");
