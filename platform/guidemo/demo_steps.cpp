// The demo's steps after the script has stopped the sample on line 30 of
// fill: the views a user opens (by the main frame's menu commands of the
// Processor Views and System Views menus), a watch on counter, the pictures,
// and the rest of the session typed into the Command Line Interface.  What
// each step waits for comes from the sample's source (sample.c): fill's
// loop calls add_point on line 30 and adds up on line 31, main calls fill
// on line 38.
#include "demo_steps.h"

#include "frame_commands.h"

namespace guidemo {

namespace {
const char kCli[] = "Command Line Interface";
}  // namespace

const DemoStep kDemoSteps[] = {
    {DemoStep::wait, kCli, 0, nullptr, "in fill at sample.c:30"},
    {DemoStep::wait, kCli, 0, nullptr, "table[i] = add_point(&pt);"},
    {DemoStep::open_view, "Variables", kVariablesCommand, nullptr, "total"},
    {DemoStep::open_view, "Registers", kRegistersCommand, nullptr, "pc"},
    {DemoStep::open_view, "Backtrace", kBacktraceCommand, nullptr, "main"},
    {DemoStep::open_view, "Watch", kWatchCommand, nullptr, nullptr},  // empty until the watch below
    {DemoStep::open_view, "Output", kOutputCommand, nullptr, "Simulator"},
    {DemoStep::docked, nullptr, 0, nullptr, nullptr},
    {DemoStep::picture, nullptr, 0, "stopped-at-line-30.png", nullptr},
    {DemoStep::add_watch, "Watch", 0, "counter", "counter"},
    {DemoStep::type, kCli, 0, "step", "in fill at sample.c:31"},
    {DemoStep::wait, kCli, 0, nullptr, "total = total + table[i];"},
    {DemoStep::picture, nullptr, 0, "after-step.png", nullptr},
    {DemoStep::type, kCli, 0, "where", "in main at sample.c:38"},
    {DemoStep::type, kCli, 0, "print pt.y", "pt.y = 10"},
    {DemoStep::type, kCli, 0, "clear sample.c:30", "Breakpoint cleared at sample.c:30"},
    {DemoStep::type, kCli, 0, "go", "Program terminated normally."},
    {DemoStep::wait, "Output", 0, nullptr, "Program terminated normally."},
    {DemoStep::picture, nullptr, 0, "end-of-run.png", nullptr},
};

const size_t kDemoStepCount = sizeof kDemoSteps / sizeof kDemoSteps[0];

}  // namespace guidemo
