// The requests a view bar sends to its own view control (besides the site
// events it passes on, site_events.h): one name for every code, shared by
// the bars, the site manager that asks for them and the tests.
#ifndef QOR_WINDOWED_VIEW_CONTROL_REQUESTS_H
#define QOR_WINDOWED_VIEW_CONTROL_REQUESTS_H

enum tagVIEW_CONTROL_REQUEST : int {
  VIEW_Init = 0,     // the initialisation record
  VIEW_Closing = 1,  // the view is going away
  VIEW_Shown = 2,
  VIEW_Hidden = 3,
  VIEW_CommandLine = 12,         // the command line record of the unit
  VIEW_Title = 13,               // the title text; text views given it make their frame title again
  VIEW_Key = 39,                 // a key message inside the control; answered 1 the key is the control's
  VIEW_ToolHit = 49,             // the tooltip record
  VIEW_ConfigureProcessor = 51,  // Control view: the engine processor whose row is selected
  VIEW_ListWatches = 60          // Watch views: the watch list record, filled with the view's watches
};

#endif
