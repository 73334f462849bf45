// The records that carry an engine event from the engine thread to the
// router window: the record of a waiting post, the heap record of a trace
// buffer change and the console request the router allocates.
#ifndef VYX_ENGINE_ROUTER_ROUTER_EVENTS_H
#define VYX_ENGINE_ROUTER_ROUTER_EVENTS_H

#include "framework.h"
#include "helpers.h"
#include "quillet.h"

// Built on the engine thread's stack for a waiting post: the event container
// and the event that releases the engine thread.
class CEngineEventRecord {
 public:
  CEngineEventRecord(CDBE_Param event, CEvent *release) : m_event(event), m_pRelease(release) {}
  virtual ~CEngineEventRecord() {}
  CDBE_Param m_event;
  CEvent *m_pRelease;
};

// Built on the heap for a trace-buffer change; the GUI handler frees it.
struct CTraceBufferRecord {
  CDBE_Param m_originator;
  unsigned long m_nTraceValue;  // the event's word after its originator
};

// The console request on its way to the GUI thread: the router's own
// allocation, which the GUI handler deletes through its virtual destructor.
class CRouterIORequest : public CTEV3IORequest {
 public:
  CRouterIORequest(CDBEC_IORequest *request, CEvent *release) : CTEV3IORequest(request, release) {}
  ~CRouterIORequest() override {}
};

#endif
