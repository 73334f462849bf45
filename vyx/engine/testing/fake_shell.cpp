// The fakes of the engine's neighbours in the shell (see fake_shell.h).
#include "fake_shell.h"

#include "fake_main_frame.h"
#include "status_words.h"

namespace vyx_fakes {

// ------------------------------------------------------------------ action points

FakeActionPoint *FakeActionPointList::MakePoint(CDBE_Param engine_point, int action_code, const char *action_text) {
  points_.emplace_back(new FakeActionPoint(engine_point, action_code, action_text));
  return points_.back().get();
}

std::vector<FakeActionPointList::Call> FakeActionPointList::CallsOf(const std::string &member) const {
  std::vector<Call> found;
  for (const Call &call : calls)
    if (call.member == member) found.push_back(call);
  return found;
}

int FakeActionPointList::Record(const char *member, CDBE_Param a, CDBE_Param b, CDBE_Param c, const char *text) {
  calls.push_back({member, a, b, c, text});
  auto answer = answers.find(member);
  return answer == answers.end() ? SITEMAN_Ok : answer->second;
}

int FakeActionPointList::Count(const char *member) {
  calls.push_back({member, 0, 0, 0, ""});
  auto answer = answers.find(member);
  return answer == answers.end() ? 0 : answer->second;
}

IActionPoint *FakeActionPointList::FindByEngineObject(CDBE_Param engine_point) {
  for (const std::unique_ptr<FakeActionPoint> &point : points_)
    if (point->engine == engine_point) return point.get();
  return nullptr;
}

int FakeActionPointList::Remove(IActionPoint *point) {
  removed.push_back(point);
  return SITEMAN_Ok;
}

int FakeActionPointList::ToggleBreakPointAtPosition(CDBE_Position *position, CUnit *unit) {
  toggled.push_back({position, unit});
  return SITEMAN_Ok;
}

void FakeActionPointList::RemoveAllOfUnit(CUnit *unit) {
  Record("RemoveAllOfUnit", static_cast<const void *>(unit));
}
void FakeActionPointList::SuspendAll() { Record("SuspendAll"); }
void FakeActionPointList::SuspendForImage(CImage *image) {
  Record("SuspendForImage", static_cast<const void *>(image));
}
void FakeActionPointList::ResumeForImage(CImage *image) {
  Record("ResumeForImage", static_cast<const void *>(image));
}
void FakeActionPointList::UnloadImagePoints(CImage *image) {
  Record("UnloadImagePoints", static_cast<const void *>(image));
}

IActionPoint *FakeActionPointList::FindPointAtAddress(CUnit *unit, unsigned long address) {
  Record("FindPointAtAddress", static_cast<const void *>(unit), static_cast<long>(address));
  return point_at_address;
}

IActionPoint *FakeActionPointList::AddBreakPointAtLine(CDBE_Param line, CUnit *unit, long size) {
  Record("AddBreakPointAtLine", line, static_cast<const void *>(unit), size);
  if (!line_breakpoint_made) return nullptr;
  return MakePoint(line, 0, "");
}

int FakeActionPointList::ToggleWatchPoint(CUnit *unit, unsigned long address, long size) {
  return Record("ToggleWatchPoint", static_cast<const void *>(unit), static_cast<long>(address), size);
}
int FakeActionPointList::AddBreakPointFromRequest(void *block) { return Record("AddBreakPointFromRequest", block); }
int FakeActionPointList::AddWatchPointFromRequest(void *block) { return Record("AddWatchPointFromRequest", block); }
int FakeActionPointList::ModifyFromRequest(void *block, const CString &text) {
  return Record("ModifyFromRequest", block, 0, 0, text);
}
int FakeActionPointList::CountBreakPoints() { return Count("CountBreakPoints"); }
int FakeActionPointList::CountWatchPoints() { return Count("CountWatchPoints"); }
int FakeActionPointList::ListBreakPoints(void *block) { return Record("ListBreakPoints", block); }
int FakeActionPointList::ListWatchPoints(void *block) { return Record("ListWatchPoints", block); }
int FakeActionPointList::RemoveFromRequest(CDBE_Param engine_point) {
  return Record("RemoveFromRequest", engine_point);
}
int FakeActionPointList::RemoveAllBreakPoints() { return Record("RemoveAllBreakPoints"); }
int FakeActionPointList::RemoveAllWatchPoints() { return Record("RemoveAllWatchPoints"); }

// ------------------------------------------------------------------ statistics

int FakeStatisticTable::AddSnapshot(const char *name) {
  record_.added.push_back(name ? name : "");
  return record_.answer;
}

int FakeStatisticTable::DeleteSnapshot(const char *name) {
  record_.deleted.push_back(name ? name : "");
  return record_.answer;
}

int FakeStatisticTable::CopyTo(IStatisticTable *table) {
  record_.copied_to.push_back(table);
  return record_.answer;
}

int FakeStatisticTable::RefreshAndCopy(CDBE_Value *value, IStatisticTable *table) {
  Refresh(value);
  return CopyTo(table);
}

// ------------------------------------------------------------------ dialogs

INT_PTR FakeDialogs::Answer(const char *dialog, const void *object, const void *other, long word) {
  runs.push_back({dialog, object, other, word});
  if (answers.empty()) return IDCANCEL;
  INT_PTR answer = answers.front();
  answers.pop_front();
  return answer;
}

INT_PTR FakeDialogs::RunAddRegisterDlg(void *pBlock, CSiteMan *pSiteMan) {
  return Answer("CAddRegisterDlg", pBlock, pSiteMan, 0);
}

INT_PTR FakeDialogs::RunAddWatchDlg(void *pBlock) { return Answer("CAddWatchDlg", pBlock, nullptr, 0); }

// The hidden dialog is given the value word, then adds the watches.
int FakeDialogs::AddWatches(LONG_PTR nValue, CProcessor *pProcessor, int nToProcessorView, LONG_PTR *pWords,
                            LONG_PTR *) {
  runs.push_back({"CAddWatchDlg::SetRequestBlock", reinterpret_cast<const void *>(nValue), nullptr, 0});
  runs.push_back({"CAddWatchDlg::AddWatches", pProcessor, pWords, nToProcessorView});
  return add_watches_answer;
}

INT_PTR FakeDialogs::RunOpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CPtrArray &chosen_objects,
                                      CImage *&pImage) {
  INT_PTR answer = Answer("COpenSourceDlg", pObject, pUnit, nListKind);
  chosen_objects.RemoveAll();
  pImage = nullptr;
  if (answer == IDOK) {
    for (CTEV3Object *object : chosen) chosen_objects.Add(object);
    pImage = chosen_image;
  }
  return answer;
}

INT_PTR FakeDialogs::RunLoadImageDlg(CDBE_Processor *pProcessor, int bLoadImage) {
  return Answer("CLoadImageDlg", pProcessor, nullptr, bLoadImage);
}
INT_PTR FakeDialogs::RunLoadSymbolsDlg(CDBE_Processor *pProcessor) {
  return Answer("CLoadSymbolsDlg", pProcessor, nullptr, 0);
}
INT_PTR FakeDialogs::RunLoadMemoryDlg(CDBE_Processor *pProcessor) {
  return Answer("CLoadMemoryDlg", pProcessor, nullptr, 0);
}
INT_PTR FakeDialogs::RunSaveMemoryDlg(CDBE_Processor *pProcessor) {
  return Answer("CSaveMemoryDlg", pProcessor, nullptr, 0);
}

BOOL FakeDialogs::RunSaveFileDlg(LPCSTR lpszDefExt, DWORD dwFlags, LPCSTR lpszFilter, CString &strPath) {
  save_file_filters.push_back(lpszFilter ? lpszFilter : "");
  INT_PTR answer = Answer("CFileDialog", lpszDefExt, nullptr, static_cast<long>(dwFlags));
  if (answer != IDOK) return FALSE;
  strPath = save_file_path.c_str();
  return TRUE;
}

INT_PTR FakeDialogs::RunSetPCDlg(CDBEC_SetPCRequest *pRequest) {
  set_pc_shown.push_back(pRequest);
  if (set_pc_answers.empty()) return IDCANCEL;
  INT_PTR answer = set_pc_answers.front();
  set_pc_answers.pop_front();
  return answer;
}

std::vector<FakeDialogs::Run> FakeDialogs::RunsOf(const std::string &dialog) const {
  std::vector<Run> found;
  for (const Run &run : runs)
    if (run.dialog == dialog) found.push_back(run);
  return found;
}

// ------------------------------------------------------------------ the application

FakeSiteHost::~FakeSiteHost() { delete active_object_; }

void FakeSiteHost::SetActiveObject(CCmdTarget *pObject) {
  if (pObject != active_object_) delete active_object_;
  active_object_ = pObject;
}

CCmdTarget *FakeSiteHost::NewAutomationRoot() {
  roots_made++;
  return new FakeAutomationRoot(roots_deleted);
}

IStatisticTable *FakeSiteHost::NewStatisticTable() {
  statistics.made++;
  return new FakeStatisticTable(statistics);
}

ISiteFrame *FakeSiteHost::GetMainFrame() { return frame; }

IViewHost *FakeSiteHost::GetViewHost() { return frame; }

}  // namespace vyx_fakes
