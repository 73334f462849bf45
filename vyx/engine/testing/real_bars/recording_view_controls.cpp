// The recording view control's registration under its own CLSID and that of
// every view kind of the site tables.
#include "recording_view_controls.h"

#include <set>

#include "site_tables.h"
#include "test_doubles.h"

void RegisterRecordingViewControls() {
  testkit::RecordingViewControl::Register();
  std::set<UINT> clsid_ids;  // a kind of both tables is registered once
  for (const SiteKindEntry &entry : kSystemViewTable) clsid_ids.insert(entry.clsid_id);
  for (const SiteKindEntry &entry : kProcessorViewTable) clsid_ids.insert(entry.clsid_id);
  for (UINT id : clsid_ids) {
    CString clsid;
    if (clsid.LoadString(id)) testkit::RecordingViewControl::Register(clsid);
  }
}
