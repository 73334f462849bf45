// The Set Source Path dialog and its editable list without windows: the
// entries, the selection, the entry being edited in place, the buttons'
// states and the edits; and the Open Source dialog's rules.
#ifndef VYX_SHELL_DIALOGS_SOURCE_PATH_RULES_H
#define VYX_SHELL_DIALOGS_SOURCE_PATH_RULES_H

#include <string>
#include <vector>

#include "field_check.h"

namespace vyx_dialogs {

// A path with every '/' turned into '\'.
std::string BackslashPath(const std::string &path);
// The folder the browser starts at: the edit's text with one trailing '\'
// removed.
std::string BrowseStartFolder(const std::string &edit_text);

struct SourcePathButtons {
  bool insert, remove, remove_all, up, down;
};

class CSourcePathList {
 public:
  // The frame's list: entries stored with '\', empty ones dropped.
  void Load(const std::vector<std::string> &paths);
  // What OK writes back, in order, with '\'.
  std::vector<std::string> Result() const;

  const std::vector<std::string> &Entries() const { return m_entries; }
  int Selected() const { return m_selected; }
  void Select(int index) { m_selected = index >= 0 && index < Count() ? index : -1; }
  SourcePathButtons Buttons() const;

  // Insert a new entry at the selection (0 without one) and edit it.
  void Insert();
  void InsertAt(int index);
  // A double click: on an entry edits it, below the last inserts at the end.
  void DoubleClick(int index);
  void Delete();
  void DeleteAll();
  void MoveUp();
  void MoveDown();

  // The in-place edit.
  void BeginEdit(int index);
  int Editing() const { return m_editing; }
  bool EditingNewEntry() const { return m_bNewEntry; }
  // Enter, or a folder chosen in the browser: the text replaces the entry
  // (an empty text removes it).  A text with a ';' is refused and the edit
  // goes on: the list is kept and handed on as one text with ';' between
  // the entries, where such an entry would become two.
  bool Accept(const std::string &text);
  static bool EntryAccepted(const std::string &text) { return text.find(';') == std::string::npos; }
  // Escape, Tab or the focus lost elsewhere: a new entry goes again.
  void Cancel();

 private:
  int Count() const { return static_cast<int>(m_entries.size()); }
  void EndEdit();

  std::vector<std::string> m_entries;
  int m_selected = -1;
  int m_editing = -1;
  bool m_bNewEntry = false;
};

// ------------------------------------------------------------------ Open Source
// OK is enabled exactly while something is selected.
inline bool OpenSourceOkEnabled(size_t selected_count) { return selected_count > 0; }
// OK's check: nothing selected is reported with this error code and the
// dialog stays.
constexpr unsigned long kNothingSelectedError = 5894;
// The chosen items, in list order, of the lines' selection flags.
template <typename T>
std::vector<T> ChosenInListOrder(const std::vector<T> &lines, const std::vector<bool> &selected) {
  std::vector<T> chosen;
  for (size_t i = 0; i < lines.size() && i < selected.size(); ++i)
    if (selected[i]) chosen.push_back(lines[i]);
  return chosen;
}

}  // namespace vyx_dialogs

#endif
