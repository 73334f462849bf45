// The fakes of the engine's neighbours in the shell (see fake_shell.h).
#include "fake_shell.h"

#include "fake_main_frame.h"
#include "status_words.h"

namespace vyx_fakes {

// ------------------------------------------------------------------ statistics

int FakeStatisticTable::AddSnapshot(const char *name) {
  // A null name is recorded as an empty string. Adding, deleting and both kinds of copy give the
  // one answer set in the record, so a test cannot make just one of them fail.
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

int FakeStatisticTable::CopyToRecord(tagSTATISTIC_TABLE *table) {
  record_.copied_to_records.push_back(table);
  return record_.answer;
}

int FakeStatisticTable::RefreshAndCopy(CDBE_Value *value, tagSTATISTIC_TABLE *table) {
  // The refresh comes first and its result is not looked at; the copy decides the answer and is
  // logged among the record copies like a direct call.
  Refresh(value);
  return CopyToRecord(table);
}

// ------------------------------------------------------------------ dialogs

INT_PTR FakeDialogs::Answer(const char *dialog, const void *object, const void *other, long word) {
  // The run is logged even when no answer is queued, in which case the dialog counts as cancelled.
  // One queue serves every dialog that comes through here, in the order they run: with IDOK and
  // IDCANCEL queued, an add-watch dialog followed by a load-image dialog gets IDOK, then IDCANCEL.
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

// A hidden dialog adds the expression for the unit, to the view and tab asked.
int FakeDialogs::AddWatches(LPCSTR lpszExpression, LONG_PTR nValue, CUnit *pUnit, int bSystem, LONG_PTR *pWord2,
                            LONG_PTR *) {
  // The call takes nothing from the queue of answers, as its result is a setting of its own. The
  // expression is copied as text, while the unit and the word pointer are kept as addresses and
  // nothing is written through them.
  add_watches_expressions.push_back(lpszExpression ? lpszExpression : "");
  runs.push_back({"CAddWatchDlg::AddWatches", pUnit, pWord2, bSystem});
  runs.back().value = nValue;
  return add_watches_answer;
}

INT_PTR FakeDialogs::RunOpenSourceDlg(int nListKind, CTEV3Object *pObject, CUnit *pUnit, CPtrArray &chosen_objects,
                                      CImage *&pImage) {
  INT_PTR answer = Answer("COpenSourceDlg", pObject, pUnit, nListKind);
  // Both results are reset before the answer is tested, so after a cancel the caller holds an
  // empty array and a null image, not what it passed in.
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
  // The filter is copied as text, but the default extension goes into the run as a bare address,
  // to be read only while the caller's string exists.
  save_file_filters.push_back(lpszFilter ? lpszFilter : "");
  INT_PTR answer = Answer("CFileDialog", lpszDefExt, nullptr, static_cast<long>(dwFlags));
  // On any answer other than IDOK the caller's path keeps its old value.
  if (answer != IDOK) return FALSE;
  strPath = save_file_path.c_str();
  return TRUE;
}

INT_PTR FakeDialogs::RunSetPCDlg(CDBEC_SetPCRequest *pRequest) {
  // This dialog has its own log and its own answers, so it neither appears among the runs nor uses
  // up an answer meant for another dialog.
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
  // The host owns the active object and frees the old one when another, or null, takes its place.
  // Setting the same object again must not free it, or the host would keep a dangling pointer.
  if (pObject != active_object_) delete active_object_;
  active_object_ = pObject;
}

CCmdTarget *FakeSiteHost::NewAutomationRoot() {
  roots_made++;
  return new FakeAutomationRoot(roots_deleted);
}

IStatisticTable *FakeSiteHost::NewStatisticTable() {
  // Counted before the choice below, so tables from the test's own maker are included in the
  // number.
  statistics.made++;
  if (make_statistic_table) return make_statistic_table();
  return new FakeStatisticTable(statistics);
}

ISiteFrame *FakeSiteHost::GetMainFrame() { return frame; }

// The same object as GetMainFrame returns, seen through its other interface, so calls made through
// either end up in one set of records.
IViewHost *FakeSiteHost::GetViewHost() { return frame; }

}  // namespace vyx_fakes
