// CTEV3File: the source-file object, its interleaved listing and automation
// members (see tev3_file.h).
#include "tev3_file.h"

#include "engine_requests.h"
#include "helpers.h"
#include "image.h"
#include "object_automation.h"
#include "target_objects.h"

using objects_auto::Router;

namespace {

// The path of the engine file's image, empty without one.
CString ImagePathOf(CDBE_File *file) {
  CDBE_Image *image = file ? file->GetImage() : nullptr;
  return image ? image->GetName() : CString();
}

}  // namespace

IMPLEMENT_DYNCREATE(CTEV3File, CTargetObj)

CTEV3File::CTEV3File()
    : m_pEngineFile(nullptr), m_pInterleave(nullptr), m_bReinterleave(0), m_nEngineRefs(1), m_bAvailable(1) {
  // Without this call MFC's CCmdTarget hands out no IDispatch, so the dispatch map below could not
  // be reached. Neither constructor delegates to the other, so each has to make the call.
  EnableAutomation();
}

CTEV3File::CTEV3File(CDBE_File *file)
    : CTargetObj(nullptr, file, 5),
      m_pEngineFile(file),
      m_pInterleave(nullptr),
      m_bReinterleave(0),
      m_nEngineRefs(1),
      m_bAvailable(1) {
  EnableAutomation();
  // With a null file the base has already set an empty name. The reference count of 1 does no
  // harm, because OnDispose looks at it only when an engine file is held.
  if (!file) return;
  file->SetGUIHandle(this);
  SplitSourcePath(file->GetName(), ImagePathOf(file), m_path);
  // Replaces the name the base constructor took from the engine file with the joined path pieces.
  SetName(m_path.Join());
}

// Disposal has to start here: once this destructor ends, virtual calls no longer reach
// CTEV3File::OnDispose, and the engine references would not be given back. The later Dispose calls
// of the base destructors then find the work done.
CTEV3File::~CTEV3File() { Dispose(); }

void CTEV3File::OnDispose() {
  IEngineRequests *router = Router();
  if (m_pEngineFile) {
    // The back reference is cleared only while it still names this object, so a newer object
    // registered on the same engine file keeps its own. This comes before the deletes, after which
    // the engine file may be gone.
    if (m_pEngineFile->GetGUIHandle() == this) m_pEngineFile->SetGUIHandle(nullptr);
    // One delete for each reference held: after two reloads the count is 3, so the item is deleted
    // three times.
    for (int i = 0; i < m_nEngineRefs && router; i++) router->DeleteItem(m_pEngineFile);
  }
  m_pEngineFile = nullptr;
  m_nEngineRefs = 0;
  if (m_pInterleave && router) router->DeleteItem(m_pInterleave);
  m_pInterleave = nullptr;
  CTargetObj::OnDispose();
}

void CTEV3File::Interleave(CImage *image) {
  // A listing already held is kept, whatever image is passed. The one stored below belongs to this
  // object until DropInterleave or OnDispose deletes it.
  if (m_pInterleave) return;
  IEngineRequests *router = Router();
  if (!router) return;
  CDBEC_InterleaveRequest request(image ? image->GetEngineImage() : nullptr, m_pEngineFile);
  CDBEC_Single single;
  if (router->InterleaveFile(&request, &single) == ROUTER_Ok)
    m_pInterleave = single.GetValueOut();
  else
    VYXMessageBox("Failed to interleave file");
}

void CTEV3File::DropInterleave() {
  // Only a listing that was made is made again: a file never shown
  // interleaved costs the reload no engine request.
  if (!m_pInterleave) return;
  if (IEngineRequests *router = Router()) router->DeleteItem(m_pInterleave);
  m_pInterleave = nullptr;
  m_bReinterleave = 1;
}

void CTEV3File::RedoInterleave(CImage *image) {
  if (!m_bReinterleave) return;
  Interleave(image);
  // Cleared even when the request failed. DropInterleave marks only a listing that is held, so a
  // failed one is not tried again at the next reload.
  m_bReinterleave = 0;
}

CImage *CTEV3File::GetImageObject() const {
  return m_pEngineFile ? ImageObjectOf(m_pEngineFile->GetImage()) : nullptr;
}

// ------------------------------------------------------------------ items

long FileLinesLast(long first, long count, long line_count) {
  // In a file of 100 lines, first 10 and count 5 give 14, while first 98 and count 10 give 107,
  // which is cut to 101.
  long last = first + count - 1;
  return last < line_count + 1 ? last : line_count + 1;
}

unsigned long FileLineItems(CTEV3File *file, long first, long count, std::vector<CDBE_External *> &lines) {
  lines.clear();
  IEngineRequests *router = Router();
  CDBE_File *engine = file ? file->GetEngineFile() : nullptr;
  // 846 leaves 2 in its low two bits, so callers that test status & 3 take it as a failure like
  // any other.
  if (!engine || !router) return 846;
  // Must come before GetSize, since the size bounds the range requested below.
  unsigned long status = router->GetData(engine);
  if ((status & 3) != 0) return status;
  long last = FileLinesLast(first, count, static_cast<long>(engine->GetSize()));
  CDBEC_LineRequest request;
  request.AskForSource(engine->GetImage(), engine, static_cast<unsigned long>(first));
  request.SetModeAndOptions(0, 2);
  request.SetRange(static_cast<unsigned long long>(first), static_cast<unsigned long long>(last));
  CDBEC_List list;
  status = router->GetLines(&request, &list);
  if ((status & 3) != 0) return status;
  while (CDBE_Param line = list.GetNextValueOut()) lines.push_back(static_cast<CDBE_External *>(line.GetObject()));
  return status;
}

// ------------------------------------------------------------------ automation

// Dispatch ids 1 to 6 in this order.
BEGIN_DISPATCH_MAP(CTEV3File, CTargetObj)
DISP_PROPERTY_EX(CTEV3File, "Handle", GetHandle, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CTEV3File, "Name", GetNameText, SetNotSupported, VT_BSTR)
DISP_PROPERTY_EX(CTEV3File, "Image", GetImage, SetNotSupported, VT_DISPATCH)
DISP_PROPERTY_EX(CTEV3File, "NumLines", GetNumLines, SetNotSupported, VT_I4)
DISP_PROPERTY_EX(CTEV3File, "ID", GetID, SetNotSupported, VT_I2)
DISP_FUNCTION(CTEV3File, "Lines", Lines, VT_DISPATCH, VTS_I4 VTS_I4)
END_DISPATCH_MAP()

long CTEV3File::GetHandle() { return objects_auto::HandleOf(m_pEngineFile); }

BSTR CTEV3File::GetNameText() { return objects_auto::TextResult(GetName()); }

LPDISPATCH CTEV3File::GetImage() { return objects_auto::DispatchOf(GetImageObject()); }

// Reads the size without a GetData first, unlike FileLineItems; 0 once the object is disposed of.
long CTEV3File::GetNumLines() { return m_pEngineFile ? static_cast<long>(m_pEngineFile->GetSize()) : 0; }

short CTEV3File::GetID() { return static_cast<short>(GetId()); }

LPDISPATCH CTEV3File::Lines(long first, long count) {
  std::vector<CDBE_External *> lines;
  unsigned long status = FileLineItems(this, first, count, lines);
  // The comma expression reports the status first, then yields the null result.
  if ((status & 3) != 0) return objects_auto::ReportAutoError(status), nullptr;
  return objects_auto::SourceLineCollectionOf(objects_auto::LinesOf(lines));
}
