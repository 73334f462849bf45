// The host doubles of the list tests.  RequestScript answers each request
// code from a script and logs what each block held when it arrived and what
// it held when the answer went back; a request without a script is left
// unanswered (the block keeps its presets).  ScriptedRowHost is a row host
// that is no window: the items are a vector of rows, and the main window's
// notices and the focus are recorded.  ScriptedList is a real list whose
// hook the script answers, for what needs the list window.
#ifndef TEV3LIST_TESTS_SCRIPTED_HOST_H
#define TEV3LIST_TESTS_SCRIPTED_HOST_H

#include <functional>
#include <map>
#include <vector>

#include "list_rows.h"
#include "watch_and_var_list.h"

namespace tev3list_test {

struct LoggedRequest {
  tagTARGETS target;
  long code;
  tagROUTER_BLOCK before;  // router requests: the block as sent
  tagROUTER_BLOCK after;   // and as answered
  LONG_PTR block;
};

class RequestScript {
 public:
  // A router script gets the block and writes its answer there.
  using RouterScript = std::function<void(tagROUTER_BLOCK &block)>;

  void Script(long code, RouterScript script) { m_router[code] = std::move(script); }
  void Unscript(long code) { m_router.erase(code); }
  // The thread REQ_GetThread answers for every unit (null: unanswered).
  void SetThread(CDBE_Thread *thread) { m_thread = thread; }
  // What REQ_CommandAllowed answers (unset: unanswered).
  void SetAllowed(bool allowed) {
    m_allowedSet = true;
    m_allowed = allowed;
  }

  std::vector<LoggedRequest> log;
  int Count(long code) const {
    int n = 0;
    for (const LoggedRequest &r : log) n += r.code == code;
    return n;
  }
  const LoggedRequest *Last(long code) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }

 protected:
  void Answer(tagTARGETS target, long code, LONG_PTR block) {
    LoggedRequest entry = {target, code, {}, {}, block};
    if (target == TARGETS_Router) {
      tagROUTER_BLOCK &b = *reinterpret_cast<tagROUTER_BLOCK *>(block);
      entry.before = b;
      auto it = m_router.find(code);
      if (it != m_router.end()) it->second(b);
      entry.after = b;
    } else if (code == REQ_GetThread) {
      if (m_thread) reinterpret_cast<tagREQ_GETTHREAD *>(block)->thread = m_thread;
    } else if (code == REQ_CommandAllowed) {
      if (m_allowedSet) reinterpret_cast<tagREQ_COMMANDALLOWED *>(block)->allowed = m_allowed;
    }
    log.push_back(entry);
  }

 private:
  std::map<long, RouterScript> m_router;
  CDBE_Thread *m_thread = nullptr;
  bool m_allowedSet = false;
  bool m_allowed = false;
};

class ScriptedRowHost : public IRowHost, public RequestScript {
 public:
  ScriptedRowHost() = default;
  // The rows still shown at the end go, as a list's do when it closes.
  ~ScriptedRowHost() override {
    while (!rows_.empty()) {
      CListItemData *row = rows_.front();
      if (row) row->Contract(0);
      rows_.erase(rows_.begin());
      delete row;
    }
  }
  ScriptedRowHost(const ScriptedRowHost &) = delete;
  ScriptedRowHost &operator=(const ScriptedRowHost &) = delete;

  // A list's settings: global or not, the display format (noQuery: without
  // REQ_GetExternalFormat), the external display information.
  void Initialise(int, long, int global) { global_ = global; }
  void SetFormat(unsigned format, bool noQuery = false) {
    format_ = format;
    if (noQuery) return;
    CString name, parameters;
    tagEXTERNAL_FORMAT record = {&name, &parameters, 0, format, LIST_StatusPreset};
    SendRouterRequest(this, REQ_GetExternalFormat, reinterpret_cast<LONG_PTR>(&record), 0);
    external_name_ = name;
    external_parameters_ = parameters;
  }
  // What the Array Expansion dialog answers (0: no dialog needed).
  int array_answer = 0;
  std::vector<CDBE_Value *> array_dialogs;  // the values it was asked for
  // The messages sent to the main window and the times the list took the
  // focus, with the log's length at each (where they fell among the requests).
  struct Notice {
    UINT message;
    size_t requests_before;
  };
  std::vector<Notice> notices;
  int focused = 0;
  int redraw_offs = 0;

  int GetItemCount() const { return GetRowCount(); }

  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long) override {
    Answer(target, code, block);
    return LIST_Success;
  }
  int InsertRow(int index, CListItemData *row) override {
    if (index < 0) return -1;
    if (index > GetRowCount()) index = GetRowCount();
    rows_.insert(rows_.begin() + index, row);
    return index;
  }
  void DeleteRow(int index) override {
    if (index >= 0 && index < GetRowCount()) rows_.erase(rows_.begin() + index);
  }
  void RedrawRows(int, int) override {}
  int GetRowCount() const override { return static_cast<int>(rows_.size()); }
  CListItemData *GetRow(int index) const override {
    return index >= 0 && index < GetRowCount() ? rows_[static_cast<size_t>(index)] : nullptr;
  }
  int FindItemIndex(CListItemData *row) const override {
    for (size_t i = 0; i < rows_.size(); i++)
      if (rows_[i] == row) return static_cast<int>(i);
    return -1;
  }
  void SetRowRedraw(BOOL redraw) override {
    if (!redraw) redraw_offs++;
  }
  void FocusList() override { focused++; }
  void GetIconSizes(int &width, int &height) const override {
    width = 16;
    height = 16;
  }
  int GetTreeImage(UINT) const override { return -1; }
  unsigned GetFormat() const override { return format_; }
  void GetExternalDisplayInfo(CString &name, CString &parameters) const override {
    name = external_name_;
    parameters = external_parameters_;
  }
  int IsGlobal() const override { return global_; }
  int GetRefresh() const override { return 1; }
  unsigned long CalculateValue(CListItemData *row) override {
    CListOrgData *organised = dynamic_cast<CListOrgData *>(row);
    return organised ? organised->CalculateValue() : LIST_Success;
  }
  int DoArrayExpansionDialog(CDBE_Value *value) override {
    array_dialogs.push_back(value);
    return array_answer;
  }
  void NotifyMainWindow(UINT message) override { notices.push_back({message, log.size()}); }

 private:
  std::vector<CListItemData *> rows_;
  int global_ = 0;
  unsigned format_ = static_cast<unsigned>(-1);
  CString external_name_, external_parameters_;
};

class ScriptedList : public CWatchOnlyList, public RequestScript {
 public:
  unsigned long FireControlEvent(tagTARGETS target, long code, LONG_PTR block, long) override {
    Answer(target, code, block);
    return LIST_Success;
  }
  BOOL IsCommandAllowed() override { return TRUE; }
};

}  // namespace tev3list_test

#endif
