// Search Memory without windows: the checks of the pattern and range read
// from the controls, the pattern's bytes, and the search itself, which reads
// the range in overlapping chunks through a small interface and remembers
// where the last hit was for Find Next.
#ifndef VYX_SHELL_DIALOGS_SEARCH_MEMORY_RULES_H
#define VYX_SHELL_DIALOGS_SEARCH_MEMORY_RULES_H

#include <cstdint>
#include <string>
#include <vector>

#include "field_check.h"

namespace vyx_dialogs {

// The largest range (end minus start) one search covers, and the size of a
// read.
constexpr uint32_t kMaxSearchRange = 0x10000;
constexpr uint32_t kSearchChunk = 4000;

struct SearchRequest {
  std::string pattern;
  bool hexadecimal = false;  // pattern kind: 0 text, 1 hexadecimal
  std::string start, end;
};

// A checked request: the bytes to look for and the range, both ends in it.
struct SearchRange {
  std::vector<unsigned char> bytes;
  uint32_t start = 0;
  uint32_t end = 0;
};

// The checks in the dialog's order; on success fills range.
FieldCheck CheckSearchRequest(const SearchRequest &request, SearchRange &range);
// A hexadecimal pattern's bytes: a leading "0x" or "0X" dropped, a "0" put
// in front of an odd count of digits (counted with the prefix).
FieldCheck ParseHexPattern(const std::string &text, std::vector<unsigned char> &bytes);

// What a search asks of the frame, the router and the site manager.
class IMemorySearchTarget {
 public:
  virtual ~IMemorySearchTarget() = default;
  virtual void BeginProgress() = 0;
  virtual void EndProgress() = 0;
  // Reads size bytes at address; false when the engine refused (a refused
  // read ends the search silently).  The answer may be shorter than asked.
  virtual bool ReadMemory(uint32_t address, uint32_t size, std::vector<unsigned char> &bytes) = 0;
  // Shows a hit in a memory view.
  virtual void ShowHit(uint32_t address, uint32_t length) = 0;
  // The end of the range was reached without a hit.
  virtual void ShowEndReached() = 0;
};

// The search's state between Find and Find Next.
class CMemorySearch {
 public:
  // Find starts at the range's start; Find Next one byte after the last hit.
  void Find(IMemorySearchTarget &target, const SearchRange &range, const std::string &pattern_text);
  void FindNext(IMemorySearchTarget &target, const SearchRange &range, const std::string &pattern_text);

  bool FindNextEnabled() const { return m_bFindNextEnabled; }
  // The pattern texts searched for, the latest first, each once.
  const std::vector<std::string> &History() const { return m_history; }

 private:
  void Search(IMemorySearchTarget &target, const SearchRange &range, const std::string &pattern_text);

  bool m_bFirstSearch = true;
  uint64_t m_position = 0;
  bool m_bFindNextEnabled = false;
  std::vector<std::string> m_history;
};

}  // namespace vyx_dialogs

#endif
