// The Backtrace view's plain logic: the call stack as lines, the selected
// entry's line, and the request that selects an entry.
#include "backtrace_model.h"

#include <cstdio>

// BacktraceRows walks the stack once and copies the texts and numbers out, so BacktraceCell can
// format a cell later without going back to the engine. The entry pointer and handle stay in the
// row to identify the entry: BacktraceRowOf matches on the pointer, and LiveEntry checks both
// before the entry is used again. SelectStackEntry writes the selection into the variable scope,
// where SelectedBacktraceRow reads it. The titles follow the column numbers of BacktraceCell.
const char *const kBacktraceColumnTitles[kBacktraceColumns] = {"Procedure", "File", "Line", "Address"};

namespace {

// The entry is compared by address and not read, so a pointer that is not on the stack simply
// gives false.
bool OnStack(const CDBE_CallStack *stack, const void *entry) {
  if (!stack || !entry) return false;
  CDBE_Index index(0);
  while (CDBE_CallStackEntry *e = stack->GetNextStackEntry(index))
    if (e == entry) return true;
  return false;
}

}  // namespace

std::string BacktraceCell(const BacktraceRow &row, int column) {
  char text[32];
  switch (column) {
    case 0: return row.procedure;
    case 1: return row.file;
    case 2:
      if (!row.line) return std::string();
      std::snprintf(text, sizeof text, "%lu", row.line);
      return text;
    case 3:
      if (!row.hasAddress) return std::string();
      // Eight digits are the least, not the limit: 0x8010 gives 0x00008010, and a full 64-bit
      // address takes 18 characters, which fits the buffer.
      std::snprintf(text, sizeof text, "0x%08llx", row.address);
      return text;
    default: return std::string();
  }
}

std::vector<BacktraceRow> BacktraceRows(const CDBE_Thread *thread) {
  std::vector<BacktraceRow> rows;
  const CDBE_CallStack *stack = thread ? thread->GetCallStack() : nullptr;
  if (!stack) return rows;
  CDBE_Index index(0);
  while (CDBE_CallStackEntry *entry = stack->GetNextStackEntry(index)) {
    BacktraceRow row{};
    row.entry = entry;
    row.handle = entry->Handle();
    row.procedure = static_cast<const char *>(entry->GetName());
    // A source position has a file and a line; the engine keeps lines from 0.
    if (entry->GetFile() && entry->GetSourceLine()) {
      row.file = static_cast<const char *>(entry->GetFile()->GetName());
      row.line = entry->GetSourceLine()->GetLineNumber() + 1;
    }
    if (CDBE_AsmLine *code = entry->GetAsmLine()) {
      row.hasAddress = true;
      row.address = code->GetAddress();
    }
    rows.push_back(row);
  }
  return rows;
}

int BacktraceRowOf(const std::vector<BacktraceRow> &rows, const void *entry) {
  if (!entry) return -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].entry == entry) return static_cast<int>(i);
  return -1;
}

int SelectedBacktraceRow(const std::vector<BacktraceRow> &rows, const CDBE_Thread *thread) {
  if (rows.empty()) return -1;
  const CDBE_VariableScope *scope = thread ? thread->GetVariableScope() : nullptr;
  int found = BacktraceRowOf(rows, scope ? scope->GetCallStackEntry() : nullptr);
  return found >= 0 ? found : 0;
}

tagSITE_FRAME_BLOCK FrameSelection(CQuillet *unit, CDBE_CallStackEntry *entry) {
  tagSITE_FRAME_BLOCK block{};
  block.unit = unit;
  block.entry = entry;
  // An entry known only by its code address is shown in disassembly.
  block.extra = entry && entry->GetPositionType() == DBE_POSITION_Asm ? 3 : 0;
  return block;
}

bool SelectStackEntry(CDBE_Thread *thread, CDBE_CallStackEntry *entry) {
  CDBE_VariableScope *scope = thread ? thread->GetVariableScope() : nullptr;
  if (!scope || !OnStack(thread->GetCallStack(), entry)) return false;
  scope->SetCallStackEntry(entry);
  return true;
}

CDBE_CallStackEntry *LiveEntry(const BacktraceRow &row) {
  if (!row.entry || !row.handle) return nullptr;
  // The object is found through the handle and row.entry is only compared, so a pointer to an
  // entry that went is not followed. A newer object at the same address is refused when the old
  // handle does not lead to it.
  return static_cast<const void *>(CQuillet::FromHandle(row.handle)) == row.entry ? row.entry : nullptr;
}
