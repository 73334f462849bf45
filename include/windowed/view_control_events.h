// The events a view control fires to the view bar that hosts it: one name
// for every event id, shared by the view controls that fire them, the bar
// whose event sink answers them and the tests.  The two request events carry
// a view request (target, code, block, extra; view_requests.h); the context
// menu event carries a docking operation and its record (view_records.h);
// the focus event one word, not read.
#ifndef QOR_WINDOWED_VIEW_CONTROL_EVENTS_H
#define QOR_WINDOWED_VIEW_CONTROL_EVENTS_H

enum tagVIEW_EVENT : int {
  VIEWEVENT_SiteRequest = 1,    // a request to the site manager (CViewBar::OnViewEventRequest)
  VIEWEVENT_RouterRequest = 2,  // a request to the engine router (CViewBar::OnViewEvent2)
  VIEWEVENT_ContextMenu = 3,    // a docking or menu operation of the bar (CViewBar::OnViewEventContextMenu)
  VIEWEVENT_Focus = 4           // the view asks for the focus (CViewBar::OnViewEventFocus)
};

#endif
