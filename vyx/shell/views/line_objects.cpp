// The line maker (see line_objects.h).
#include "line_objects.h"

#include <new>

#include "col_object.h"
#include "engine_requests.h"
#include "object_host.h"
#include "tev3_line.h"

namespace {

// An owning collection of new lines of class L, one per engine line; each
// line takes its engine line.  When the collection cannot be made the
// engine lines not yet taken are given back.
template <class L>
LPDISPATCH CollectionOf(const std::vector<CDBE_Line *> &lines) {
  CColObject *collection = new (std::nothrow) CColObject(CColObject::kOwning);
  if (!collection) {
    ITargetObjectHost *host = GetTargetObjectHost();
    IEngineRequests *router = host ? host->GetRouter() : nullptr;
    for (CDBE_Line *line : lines)
      if (router && line) router->DeleteItem(line);
    return nullptr;
  }
  // The collection adopts each line's creation reference.
  for (CDBE_Line *line : lines)
    if (line) collection->Add(new L(line));
  return collection->GetIDispatch(FALSE);
}

// The object attached to an engine line when it is a line of class L, with
// a reference added; else a new line of class L borrowing it, with its
// creation reference.
template <class L>
LPDISPATCH LineOf(CDBE_Line *line) {
  if (!line) return nullptr;
  if (L *attached = dynamic_cast<L *>(static_cast<CCmdTarget *>(line->GetGUIHandle())))
    return attached->GetIDispatch(TRUE);
  return (new L(line, CTEV3Line::kBorrowed))->GetIDispatch(FALSE);
}

}  // namespace

LPDISPATCH CLineObjects::AsmLineCollection(const std::vector<CDBE_Line *> &lines) {
  return CollectionOf<CTEV3AsmLine>(lines);
}

LPDISPATCH CLineObjects::SourceLineCollection(const std::vector<CDBE_Line *> &lines) {
  return CollectionOf<CTEV3SourceLine>(lines);
}

LPDISPATCH CLineObjects::AsmLineOf(CDBE_Line *line) { return LineOf<CTEV3AsmLine>(line); }

LPDISPATCH CLineObjects::SourceLineOf(CDBE_Line *line) { return LineOf<CTEV3SourceLine>(line); }

void InstallLineObjects() {
  static CLineObjects lines;
  SetLineObjects(&lines);
}
