// The source path list's edits.
#include "source_path_rules.h"

#include <utility>

namespace vyx_dialogs {

// Keeps the list behind an editable set of paths: the entries, one selected index and one index
// being edited in place, where -1 means none. InsertAt puts an empty entry into the list at once
// and marks it as new; Accept then swaps in the text, or drops the entry when the text is empty,
// and Cancel takes a new entry out again. Delete, Accept and Cancel hand their index to Select
// afterwards, which turns it into -1 once it lies past the end.
std::string BackslashPath(const std::string &path) {
  std::string out = path;
  for (char &c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string BrowseStartFolder(const std::string &edit_text) {
  std::string folder = edit_text;
  // Just one goes: "C:\src\" gives "C:\src", and a second '\' before it would stay.
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

void CSourcePathList::Load(const std::vector<std::string> &paths) {
  m_entries.clear();
  for (const std::string &path : paths)
    if (!path.empty()) m_entries.push_back(BackslashPath(path));
  m_selected = -1;
  m_editing = -1;
  m_bNewEntry = false;
}

std::vector<std::string> CSourcePathList::Result() const {
  std::vector<std::string> out;
  for (const std::string &entry : m_entries) out.push_back(BackslashPath(entry));
  return out;
}

SourcePathButtons CSourcePathList::Buttons() const {
  bool selected = m_selected >= 0;
  return {true, selected, Count() > 0, selected && m_selected > 0, selected && m_selected < Count() - 1};
}

void CSourcePathList::Insert() { InsertAt(m_selected >= 0 ? m_selected : 0); }

void CSourcePathList::InsertAt(int index) {
  // An index out of range appends, since Count() is the last position insert accepts.
  if (index < 0 || index > Count()) index = Count();
  m_entries.insert(m_entries.begin() + index, std::string());
  m_selected = index;
  BeginEdit(index);
  // Set after BeginEdit, which clears the flag; the other way round Cancel would leave the empty
  // entry in the list.
  m_bNewEntry = true;
}

void CSourcePathList::DoubleClick(int index) {
  if (index >= 0 && index < Count())
    BeginEdit(index);
  else
    InsertAt(Count());
}

void CSourcePathList::Delete() {
  if (m_selected < 0) return;
  m_entries.erase(m_entries.begin() + m_selected);
  // The same index now names the entry that followed; deleting the last of three leaves index 2
  // out of range, so nothing is selected.
  Select(m_selected);
}

void CSourcePathList::DeleteAll() {
  m_entries.clear();
  m_selected = -1;
}

void CSourcePathList::MoveUp() {
  if (m_selected <= 0) return;
  std::swap(m_entries[static_cast<size_t>(m_selected)], m_entries[static_cast<size_t>(m_selected - 1)]);
  m_selected--;
}

void CSourcePathList::MoveDown() {
  if (m_selected < 0 || m_selected >= Count() - 1) return;
  std::swap(m_entries[static_cast<size_t>(m_selected)], m_entries[static_cast<size_t>(m_selected + 1)]);
  m_selected++;
}

void CSourcePathList::BeginEdit(int index) {
  if (index < 0 || index >= Count()) return;
  m_editing = index;
  m_bNewEntry = false;
}

bool CSourcePathList::Accept(const std::string &text) {
  if (m_editing < 0) return false;
  if (!EntryAccepted(text)) return false;
  int index = m_editing;
  m_entries.erase(m_entries.begin() + index);
  // The text goes in as typed; Result turns any '/' in it.
  if (!text.empty()) m_entries.insert(m_entries.begin() + index, text);
  Select(index);
  EndEdit();
  return true;
}

void CSourcePathList::Cancel() {
  if (m_editing < 0) return;
  if (m_bNewEntry) {
    m_entries.erase(m_entries.begin() + m_editing);
    Select(m_editing);
  }
  EndEdit();
}

void CSourcePathList::EndEdit() {
  m_editing = -1;
  m_bNewEntry = false;
}

}  // namespace vyx_dialogs
