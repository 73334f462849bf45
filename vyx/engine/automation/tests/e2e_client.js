// A client script of the debugger's automation root, run by the script
// host: once the target is there, it walks the units, counts the
// processors, reads the description of a failing call and asks the
// debugger to quit.  One line a result.  Its argument is the test time
// factor: its wait grows with it.  A creation that fails is told on a line
// of its own, since the script host reports no script error here.
var factor_ = WScript.Arguments.length > 0 ? Number(WScript.Arguments.Item(0)) : 1;
var debugger_;
try {
  debugger_ = new ActiveXObject("TEV3.Session");
} catch (e) {
  WScript.Echo("create failed " + e.description);
  WScript.Quit(1);
}
// The debugger connects its target while it starts: wait for its processor
// (at most 20 s times the factor), asking again at once (the script host
// here has no WScript.Sleep: it fails, and the script would end unseen).
var deadline_ = new Date().getTime() + 20000 * factor_;
while (debugger_.Processors().Count == 0 && new Date().getTime() < deadline_) {
}
for (var units = new Enumerator(debugger_.Threads()); !units.atEnd(); units.moveNext())
  WScript.Echo("thread " + units.item().Name);
WScript.Echo("processors " + debugger_.Processors().Count);
try {
  debugger_.DeleteBreakPoint(0);
  WScript.Echo("error none");
} catch (e) {
  WScript.Echo("error " + e.description);
}
debugger_.QuitDebugger();
WScript.Echo("quit");
