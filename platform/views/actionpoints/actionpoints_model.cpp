// The rows of the Breakpoints and Watchpoints views and their commands.
#include "actionpoints_model.h"

#include "site_events.h"
#include "view_requests.h"

namespace views_actionpoints {

namespace {

// The engine point of a live engine object of the kind's class, else null.
CDBE_ActionPoint *LivePoint(PointKind kind, CQuillet *object) {
  // Liveness comes first because Type() and the cast below read the object itself, which must not
  // happen once it is gone.
  if (!object || !CQuillet::IsLiveObject(object)) return nullptr;
  // ReadEntry casts the result statically to the kind's class and relies on this test for it.
  if (object->Type() != (kind == PointKind::kBreakPoint ? QC_BreakPoint : QC_WatchPoint)) return nullptr;
  return dynamic_cast<CDBE_ActionPoint *>(object);
}

// The engine states of a point: 0 enabled, 1 disabled, any other value: the
// engine did not set it.
enum { kEngineEnabled = 0, kEngineDisabled = 1 };

CString Hex(unsigned long long address) {
  CString text;
  // Pads to at least eight upper-case digits and grows beyond them: 0x1F40 gives "0x00001F40",
  // 0x123456789 gives "0x123456789".
  text.Format("0x%08llX", address);
  return text;
}

void ReadBreakPoint(CDBE_BreakPoint &engine, PointRow &row) {
  CDBE_Position *position = engine.GetPosition();
  // Without a live position the row keeps the blank fields ReadEntry gave it, so the point is
  // still listed but has no location.
  if (!position || !CQuillet::IsLiveObject(position)) return;
  CDBE_File *file = position->GetFile();
  CDBE_SourceLine *line = position->GetSourceLine();
  CDBE_AsmLine *code = position->GetAsmLine();
  // File and line are preferred and both must be live; otherwise the code address stands in the
  // location column.
  if (file && line && CQuillet::IsLiveObject(file) && CQuillet::IsLiveObject(line)) {
    // The engine counts source lines from 0; a view shows them from 1.
    row.location.Format("%s:%lu", static_cast<const char *>(file->GetName()), line->GetLineNumber() + 1);
  } else if (code && CQuillet::IsLiveObject(code)) {
    row.location = Hex(code->GetAddress());
  }
  // Depends on the code line alone. A row may show a file and line and still be refused by Show
  // because it has no code line.
  row.has_position = code && CQuillet::IsLiveObject(code);
}

void ReadWatchPoint(CDBE_WatchPoint &engine, PointRow &row) {
  row.location = engine.GetExpr1();
  row.value = engine.GetExpr2();
  // Either flag is enough to make the location one in memory.
  bool memory =
      (engine.GetLocationFlags() & (CDBE_WatchPoint::kFixedLocation | CDBE_WatchPoint::kMemoryLocation)) != 0;
  // The address column stays blank until the location is initialised, and for locations not in
  // memory.
  if (engine.IsLocationInitialised() && memory) row.address = Hex(engine.GetMemoryAddress());
}

}  // namespace

// The entry comes untyped, so kind alone decides which record it is read as and must match it. The
// point is returned without a liveness check, since a removal needs it as a key and nothing more.
CQuillet *EntryPoint(PointKind kind, const void *entry) {
  if (!entry) return nullptr;
  return kind == PointKind::kBreakPoint ? static_cast<const tagSITE_BREAK_ENTRY *>(entry)->point
                                        : static_cast<const tagSITE_WATCH_ENTRY *>(entry)->point;
}

bool ReadEntry(PointKind kind, const void *entry, PointRow &row) {
  CDBE_ActionPoint *engine = LivePoint(kind, EntryPoint(kind, entry));
  // On failure the caller's row is left as it was.
  if (!engine) return false;
  // Clears fields that one kind does not fill, such as value and address for a breakpoint, in case
  // the caller's row was used before.
  row = PointRow();
  long action;
  if (kind == PointKind::kBreakPoint) {
    const tagSITE_BREAK_ENTRY &e = *static_cast<const tagSITE_BREAK_ENTRY *>(entry);
    row.unit = e.unit_name;
    action = e.action;
    row.action_text = e.action_text;
    ReadBreakPoint(*static_cast<CDBE_BreakPoint *>(engine), row);
  } else {
    const tagSITE_WATCH_ENTRY &e = *static_cast<const tagSITE_WATCH_ENTRY *>(entry);
    row.unit = e.unit_name;
    action = e.action;
    row.action_text = e.action_text;
    ReadWatchPoint(*static_cast<CDBE_WatchPoint *>(engine), row);
  }
  // The engine object serves as the row's key, which Find compares. The GUI handle stored next is
  // a different value, the one Show sends to the debugger.
  row.point = engine;
  row.action_point = reinterpret_cast<LONG_PTR>(engine->GetGUIHandle());
  CDBE_Thread *thread = engine->GetThread();
  // The processor is the thread's parent, and is filled in only when the point has a live thread.
  if (thread && CQuillet::IsLiveObject(thread)) row.processor = thread->GetParent();
  unsigned long state = engine->GetState();
  row.enabled = state == kEngineEnabled;
  // State 0 gives enabled and created, 1 gives created alone, and another value such as 5 gives
  // neither and reads "Not set". The control offers Enable only for created points.
  row.created = state == kEngineEnabled || state == kEngineDisabled;
  row.state = row.enabled ? "Enabled" : state == kEngineDisabled ? "Disabled" : "Not set";
  // An action other than kEntryLog is shown as "Stop".
  row.action = action == kEntryLog ? "Log" : "Stop";
  // Current count before target count, so 2 of 5 reads "2/5".
  row.count.Format("%lu/%lu", engine->GetCurrentCount(), engine->GetTargetCount());
  row.condition = engine->GetCondition();
  return true;
}

// ------------------------------------------------------------------ columns

namespace {

// The columns of each view: heading and the row's field.
struct Column {
  const char *heading;
  // A pointer to the member lets one table drive both headings and texts, so adding or moving a
  // column takes a single change and the two cannot get out of step.
  CString PointRow::*field;
};
const Column kBreakColumns[] = {
    {"Location", &PointRow::location}, {"Unit", &PointRow::unit},   {"State", &PointRow::state},
    {"Action", &PointRow::action},     {"Count", &PointRow::count}, {"Condition", &PointRow::condition},
};
const Column kWatchColumns[] = {
    {"Item", &PointRow::location}, {"Value", &PointRow::value},         {"Address", &PointRow::address},
    {"Unit", &PointRow::unit},     {"State", &PointRow::state},         {"Action", &PointRow::action},
    {"Count", &PointRow::count},   {"Condition", &PointRow::condition},
};

// The array's size is deduced, so a new column needs no count elsewhere. The returned pointers
// lead into the constant tables and stay valid after the call.
template <size_t N>
std::vector<const Column *> ColumnsOf(const Column (&table)[N]) {
  std::vector<const Column *> out;
  for (const Column &column : table) out.push_back(&column);
  return out;
}
std::vector<const Column *> ColumnsOf(PointKind kind) {
  return kind == PointKind::kBreakPoint ? ColumnsOf(kBreakColumns) : ColumnsOf(kWatchColumns);
}

}  // namespace

std::vector<CString> ColumnHeadings(PointKind kind) {
  std::vector<CString> out;
  for (const Column *column : ColumnsOf(kind)) out.push_back(column->heading);
  return out;
}

std::vector<CString> ColumnTexts(PointKind kind, const PointRow &row) {
  std::vector<CString> out;
  for (const Column *column : ColumnsOf(kind)) {
    CString text = row.*(column->field);
    // A logging point shows its log text with its action.
    if (column->field == &PointRow::action && !row.action_text.IsEmpty()) {
      // The column is recognised by its field, not its place, so it works in both views. "Log"
      // with the text "x=1" becomes "Log: x=1"; an empty text leaves the action alone.
      text += ": ";
      text += row.action_text;
    }
    out.push_back(text);
  }
  return out;
}

// ------------------------------------------------------------------ the entry list

CEntryList::CEntryList(PointKind kind, int count) : m_kind(kind), m_request() {
  // A negative count is taken as none, which still leaves a valid list holding just the end mark.
  if (count < 0) count = 0;
  for (int i = 0; i < count; ++i) {
    if (kind == PointKind::kBreakPoint)
      m_entries.push_back(new tagSITE_BREAK_ENTRY());
    else
      m_entries.push_back(new tagSITE_WATCH_ENTRY());
  }
  // A null pointer ends the array. Rows() subtracts it again when it works out how many entries
  // are held.
  m_entries.push_back(nullptr);
  // Taken after the last push_back, because growth could move the array and leave the request with
  // an old address. Nothing may be added to m_entries later for the same reason.
  m_request.entries = m_entries.data();
  // Starts at 0, so a list request that is not answered yields no rows.
  m_request.count = 0;
  m_request.check = 0;
}

CEntryList::~CEntryList() {
  // Entries are held as void *, so each must be cast back to the type it was created with before
  // delete. Deleting the null end mark does nothing.
  for (void *entry : m_entries) {
    if (m_kind == PointKind::kBreakPoint)
      delete static_cast<tagSITE_BREAK_ENTRY *>(entry);
    else
      delete static_cast<tagSITE_WATCH_ENTRY *>(entry);
  }
}

std::vector<PointRow> CEntryList::Rows() const {
  std::vector<PointRow> rows;
  long filled = m_request.count;
  long held = static_cast<long>(m_entries.size()) - 1;
  // The count written by the debugger is not taken beyond what was allocated: with 3 entries held
  // and 5 reported, 3 are read. A negative count reads none.
  if (filled > held) filled = held;
  for (long i = 0; i < filled; ++i) {
    PointRow row;
    // Entries without a live point of the right kind are left out, so there may be fewer rows than
    // the count says and a row's index need not be its entry's.
    if (ReadEntry(m_kind, m_entries[static_cast<size_t>(i)], row)) rows.push_back(row);
  }
  return rows;
}

// ------------------------------------------------------------------ the table

long CPointTable::ListCode() const {
  return m_kind == PointKind::kBreakPoint ? REQ_ListBreakPoints : REQ_ListWatchPoints;
}
long CPointTable::CountCode() const {
  return m_kind == PointKind::kBreakPoint ? REQ_CountBreakPoints : REQ_CountWatchPoints;
}
long CPointTable::ModifyCode() const {
  return m_kind == PointKind::kBreakPoint ? REQ_ModifyBreakPoint : REQ_ModifyWatchPoint;
}
long CPointTable::RemoveCode() const {
  return m_kind == PointKind::kBreakPoint ? REQ_RemoveBreakPoint : REQ_RemoveWatchPoint;
}

int CPointTable::Find(const CQuillet *point) const {
  if (!point) return -1;
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].point == point) return static_cast<int>(i);
  return -1;
}

void CPointTable::Reload(long count) {
  // A negative count means it is not known and has to be asked for. counted starts at 0, so an
  // unanswered request leaves the table empty.
  if (count < 0) {
    long counted = 0;  // the count request writes the block's first word
    m_site.SendSiteRequest(CountCode(), &counted);
    count = counted;
  }
  // The old rows go even when the count is 0, in which case no list request is sent.
  m_rows.clear();
  if (count <= 0) return;
  CEntryList entries(m_kind, static_cast<int>(count));
  m_site.SendSiteRequest(ListCode(), &entries.Request());
  // The rows are read out while the entries still exist; they are deleted when this function
  // returns.
  m_rows = entries.Rows();
}

EventEffect CPointTable::OnSiteEvent(long code, const void *data) {
  bool breaks = m_kind == PointKind::kBreakPoint;
  long set = breaks ? SITE_BreakPointSet : SITE_WatchPointSet;
  long changed = breaks ? SITE_BreakPointChanged : SITE_WatchPointChanged;
  long removed = breaks ? SITE_BreakPointRemoved : SITE_WatchPointRemoved;
  if (code != set && code != changed && code != removed) return EventEffect::kNotMine;
  // Read only after the code is known to be one of this kind's three, since the data of another
  // event need not be such an entry.
  CQuillet *point = EntryPoint(m_kind, data);
  if (!point) return EventEffect::kBadRecord;
  int index = Find(point);
  if (code == removed) {
    // The key is compared only: the point is on its way out.
    if (index < 0) return EventEffect::kUnknownPoint;
    m_rows.erase(m_rows.begin() + index);
    return EventEffect::kRemoved;
  }
  PointRow row;
  // Set and changed events must carry a live point. If not, the table stays as it was.
  if (!ReadEntry(m_kind, data, row)) return EventEffect::kBadRecord;
  if (code == changed) {
    // A change to a point not held here does not add it; new rows come from the set event or a
    // reload.
    if (index < 0) return EventEffect::kUnknownPoint;
    m_rows[static_cast<size_t>(index)] = row;
    return EventEffect::kChanged;
  }
  // A new point: the newest first, as the debugger keeps them; a key seen
  // before (an engine point made where a deleted one was) is replaced.
  if (index >= 0) m_rows.erase(m_rows.begin() + index);
  // With rows A and B, setting a new C gives C, A, B, while setting B again gives B, A.
  m_rows.insert(m_rows.begin(), row);
  return EventEffect::kAdded;
}

bool CPointTable::SetEnabled(int index, bool enabled) {
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return false;
  tagSITE_MODIFY_REQUEST block{};
  block.point = m_rows[static_cast<size_t>(index)].point;
  block.operation = kModifySetEnabled;
  block.enabled = enabled ? 1 : 0;
  m_site.SendSiteRequest(ModifyCode(), &block);
  // The state is read back from the debugger, so the row shows what came of the request, not what
  // was asked for. The return value true means that the request was sent. Row references and
  // indexes taken earlier no longer hold after this.
  Reload();
  return true;
}

bool CPointTable::Delete(int index) {
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return false;
  // The block is zeroed and just the point is filled in; the request code itself says that it is a
  // removal.
  tagSITE_MODIFY_REQUEST block{};
  block.point = m_rows[static_cast<size_t>(index)].point;
  m_site.SendSiteRequest(RemoveCode(), &block);
  Reload();
  return true;
}

bool CPointTable::Show(int index) {
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return false;
  const PointRow &row = m_rows[static_cast<size_t>(index)];
  // Rows without a code line are refused before a request goes out.
  if (!row.has_position) return false;
  // Sends the processor and the GUI handle, in this order, rather than the engine point the other
  // commands use. Nothing in the table changes, so there is no reload.
  tagSITE_WORDS_BLOCK block{reinterpret_cast<LONG_PTR>(row.processor), row.action_point};
  m_site.SendSiteRequest(REQ_ShowActionPoint, &block);
  return true;
}

}  // namespace views_actionpoints
