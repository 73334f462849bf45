// The steps of the windowed debugger's demo, as a table (demo_steps.cpp).
#ifndef QOR_GUIDEMO_DEMO_STEPS_H
#define QOR_GUIDEMO_DEMO_STEPS_H

#include <cstddef>

namespace guidemo {

struct DemoStep {
  enum Action {
    wait,       // until `view` shows `expect`
    open_view,  // `view` opened by the main frame's menu command `command` (when not open), until it shows `expect`
    docked,     // the bars of the views opened so far lie inside the main window, none over another
    type,       // `text` typed into the Command Line Interface, until it shows `expect` after it
    add_watch,  // a watch on `text` through the Add Watch dialog, until the Watch view shows `expect`
    picture     // the main window's picture written as `text`
  };
  Action action;
  const char *view;
  unsigned command;
  const char *text;
  const char *expect;
};

extern const DemoStep kDemoSteps[];
extern const size_t kDemoStepCount;

}  // namespace guidemo

#endif
