// A user's script that stops a program that never ends through the
// debugger's automation, run by the script host: it starts a debugger,
// loads the program and runs it to main (the breakpoint every load sets);
// steps to main's call of spin, steps over it (the step never ends), deletes
// every breakpoint while it steps and breaks it; then twice runs it on, sees
// a read refused while it runs, breaks it and reads where it stopped; then
// runs it on and sets a breakpoint on line 7 (spin's loop body) while it
// runs, which stops it there; disables that point, runs on and enables it
// while the program runs, which stops it again; and last quits the debugger
// while the program runs.  Its arguments: the program's full path and the
// test time factor (its waits grow with it).  One line a step; a step that
// fails says so on its line and ends the script.
var image_path = WScript.Arguments.Item(0);
var factor = WScript.Arguments.length > 1 ? Number(WScript.Arguments.Item(1)) : 1;

function say(text) { WScript.Echo(text); }
function fail(step, e) {
  say(step + " failed" + (e ? " " + e.description : ""));
  WScript.Quit(1);
}
function hex(n) { return "0x" + ("0000000" + (n >>> 0).toString(16).toUpperCase()).slice(-8); }
// Asks `test` again within a bound of `seconds` (times the factor); a call
// refused meanwhile (the program runs) counts as "not yet".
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
if (!waitFor(function () { return debugger_.Processors().Count > 0; }, 60)) fail("connect");
if (!debugger_.LoadImage(image_path, 0)) fail("load");
if (!waitFor(function () { return debugger_.Images().Count > 0; }, 60)) fail("image");
say("loaded " + baseName(debugger_.Images().Item(0).Name));

var unit = debugger_.GetCurrentThread();
// The name of the function the unit stands in, once it has stopped.
function stoppedIn(name) {
  return waitFor(function () {
    var entry = unit.CurrentStackEntry();
    return entry && entry.Name == name;
  }, 60);
}
unit.Run(false);
if (!stoppedIn("main")) fail("run to main");
say("stopped in main");

// A step over spin, which never returns: deleting every breakpoint meanwhile
// is answered while the step goes on, and Break ends the step in spin.
function onLine(line) {
  return waitFor(function () {
    var entry = unit.CurrentStackEntry();
    return entry && entry.Name == "main" && entry.SourceLine.LineNumber + 1 == line;
  }, 60);
}
try {
  unit.Step(true, 1);
} catch (e) {
  fail("step", e);
}
if (!onLine(13)) fail("step to line 13");
say("stepped to line 13, breakpoints " + debugger_.BreakPoints().Count);
try {
  unit.Step(true, 1);
  debugger_.DeleteAllActionPt(1);
} catch (e) {
  fail("step over spin", e);
}
say("stepping over spin: breakpoints deleted, " + debugger_.BreakPoints().Count + " left");
try {
  unit.Break();
} catch (e) {
  fail("break the step", e);
}
if (!stoppedIn("spin")) fail("stop the step in spin");
say("stopped in spin");

for (var round = 0; round < 2; round++) {
  unit.Run(false);
  // While the program runs, a read of its state is refused.
  var refused = "";
  if (!waitFor(function () {
    try {
      unit.CreateExpression("ticks");
    } catch (e) {
      refused = hex(e.number) + " " + e.description;
      return true;
    }
    return false;
  }, 60))
    fail("run");
  say("running: reading refused: " + refused);
  try {
    unit.Break();
  } catch (e) {
    fail("break", e);
  }
  if (!stoppedIn("spin")) fail("stop in spin");
  var line = unit.CurrentStackEntry().SourceLine.LineNumber + 1;
  say("stopped in spin, " + (line == 6 || line == 7 ? "in its loop" : "on line " + line));
}

// The line of the loop's body (line 7; the file's lines are counted from
// 0), held while its handle is used.
var image = debugger_.Images().Item(0);
var source = null;
for (var files = new Enumerator(image.Files()); !files.atEnd(); files.moveNext())
  if (baseName(files.item().Name) == "looping.c") source = files.item();
if (!source) fail("source file");
var line7 = source.Lines(6, 1).Item(0);
// Runs the program on and waits until a read is refused: it runs.
function runOn() {
  unit.Run(false);
  if (!waitFor(function () {
    try {
      unit.CreateExpression("ticks");
    } catch (e) {
      return true;
    }
    return false;
  }, 60))
    fail("run on");
}
function stoppedOnLine7() {
  return waitFor(function () {
    var entry = unit.CurrentStackEntry();
    return entry && entry.Name == "spin" && entry.SourceLine.LineNumber + 1 == 7;
  }, 60);
}

runOn();
var point = debugger_.CreateBreakPoint();
point.InitThread(unit.Handle());
point.SetPosFromSource(image.Handle, source.Handle, line7.Handle);
try {
  point.InitSet();
} catch (e) {
  fail("set while running", e);
}
if (!stoppedOnLine7()) fail("stop on the new point");
say("running: a breakpoint set on line 7 stopped it there");

if (!point.SetEnabled(false)) fail("disable");
runOn();
try {
  if (!point.SetEnabled(true)) fail("enable while running");
} catch (e) {
  fail("enable while running", e);
}
if (!stoppedOnLine7()) fail("stop on the enabled point");
say("running: the point enabled stopped it on line 7");

// Last, a quit while the program runs: the debugger stops it and ends,
// asking nothing.
point.Remove();
runOn();
debugger_.QuitDebugger();
say("quit while running");
