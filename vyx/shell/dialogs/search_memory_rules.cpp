// Search Memory's checks, pattern bytes and chunked search.
#include "search_memory_rules.h"

#include <algorithm>
#include <cstring>

#include "vyx_dialogs.h"
#include "vyx_strings.h"

namespace vyx_dialogs {

namespace {

// Checks the texts of a search request, turns the pattern into bytes and looks for them in memory
// read chunk by chunk. CheckSearchRequest comes first and fills the SearchRange that Find or
// FindNext hands to Search. Between calls the object keeps the last hit's address, the
// first-search flag and the pattern history, while the target does the reading and shows progress
// and hits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

FieldCheck ParseHexPattern(const std::string &text, std::vector<unsigned char> &bytes) {
  std::string digits = text;
  if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
  if (digits.empty()) return FieldCheck::Refuse(IDS_SEARCH_BAD_HEX_VALUE, IDC_SEARCHMEM_PATTERN);
  // The prefix is two characters long, so the text and the digits are odd together. "0xABC"
  // becomes "0ABC" and gives the bytes 0A and BC.
  if (text.size() % 2 != 0) digits.insert(digits.begin(), '0');
  std::vector<unsigned char> out;
  for (size_t i = 0; i + 1 < digits.size() + 1; i += 2) {
    int high = HexDigit(digits[i]);
    int low = i + 1 < digits.size() ? HexDigit(digits[i + 1]) : -1;
    if (high < 0 || low < 0) return FieldCheck::Refuse(IDS_SEARCH_ILLEGAL_HEX, IDC_SEARCHMEM_PATTERN);
    out.push_back(static_cast<unsigned char>(high * 16 + low));
  }
  bytes.swap(out);
  return {};
}

FieldCheck CheckSearchRequest(const SearchRequest &request, SearchRange &range) {
  // The first check that fails decides the message and the focused field; hex digits are looked at
  // only after both addresses pass. The range is written at the very end, so a refusal leaves it
  // untouched.
  if (request.pattern.empty()) return FieldCheck::Refuse(IDS_SEARCH_NO_PATTERN, IDC_SEARCHMEM_PATTERN);
  if (request.start.empty()) return FieldCheck::Refuse(IDS_SEARCH_NO_START, IDC_SEARCHMEM_START);
  uint32_t start = 0, end = 0;
  if (!ParseAddress32(request.start, start)) return FieldCheck::Refuse(IDS_SEARCH_BAD_START, IDC_SEARCHMEM_START);
  if (request.end.empty()) return FieldCheck::Refuse(IDS_SEARCH_NO_END, IDC_SEARCHMEM_END);
  if (!ParseAddress32(request.end, end)) return FieldCheck::Refuse(IDS_SEARCH_BAD_END, IDC_SEARCHMEM_END);
  if (end <= start) return FieldCheck::Refuse(IDS_SEARCH_BAD_RANGE, IDC_SEARCHMEM_END);
  // The check above ensures that end is greater than start, so this unsigned difference cannot
  // wrap.
  if (end - start > kMaxSearchRange)
    return FieldCheck::RefuseWith(IDS_SEARCH_RANGE_TOO_LARGE, kMaxSearchRange, IDC_SEARCHMEM_END);
  std::vector<unsigned char> bytes;
  if (request.hexadecimal) {
    FieldCheck check = ParseHexPattern(request.pattern, bytes);
    if (!check.Accepted()) return check;
  } else {
    bytes.assign(request.pattern.begin(), request.pattern.end());
  }
  range.bytes.swap(bytes);
  range.start = start;
  range.end = end;
  return {};
}

void CMemorySearch::Find(IMemorySearchTarget &target, const SearchRange &range, const std::string &pattern_text) {
  m_bFirstSearch = true;
  Search(target, range, pattern_text);
}

// The first-search flag is cleared only by a hit, so after a Find without one this starts at the
// range's start again.
void CMemorySearch::FindNext(IMemorySearchTarget &target, const SearchRange &range,
                             const std::string &pattern_text) {
  Search(target, range, pattern_text);
}

void CMemorySearch::Search(IMemorySearchTarget &target, const SearchRange &range, const std::string &pattern_text) {
  const std::vector<unsigned char> &pattern = range.bytes;
  const uint64_t length = pattern.size();
  const uint64_t end = range.end;  // the last address of the range
  // The sum is made in 64 bits, so a hit at 0xFFFFFFFF is followed by 0x100000000, which lies past
  // every end, and not by address 0.
  uint64_t position = m_bFirstSearch ? range.start : m_position + 1;
  bool progress = false;
  // The pattern fits while its last byte is at or before the end address.
  auto fits = [&](uint64_t at) { return length > 0 && at + length - 1 <= end; };
  if (position <= end && position <= 0xFFFFFFFFull) {
    if (std::find(m_history.begin(), m_history.end(), pattern_text) == m_history.end())
      m_history.insert(m_history.begin(), pattern_text);
    target.BeginProgress();
    progress = true;
    while (fits(position)) {
      uint64_t remaining = end - position + 1;
      uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(kSearchChunk, remaining));
      std::vector<unsigned char> chunk;
      // A failed read keeps the last hit and the Find Next state, and shows no end message.
      if (!target.ReadMemory(static_cast<uint32_t>(position), size, chunk)) {
        target.EndProgress();
        return;
      }
      // Only the bytes the engine answered are compared.
      size_t answered = std::min<size_t>(chunk.size(), size);
      for (size_t offset = 0; offset + length <= answered; ++offset) {
        if (std::memcmp(chunk.data() + offset, pattern.data(), static_cast<size_t>(length)) != 0) continue;
        m_position = position + offset;
        target.ShowHit(static_cast<uint32_t>(m_position), static_cast<uint32_t>(length));
        m_bFirstSearch = false;
        m_bFindNextEnabled = true;
        target.EndProgress();
        return;
      }
      // Consecutive chunks overlap by length - 1 bytes, so a pattern across their border is still
      // found. With 8 bytes read and a pattern of 3, offsets 0 to 5 were tried and the next read
      // starts 6 further on. The chunk size must be at least the pattern's length, or the position
      // would not advance.
      position += size - length + 1;
    }
  }
  // Progress ends before the end message is shown, and only if it was begun; a start already past
  // the end never began it.
  if (progress) target.EndProgress();
  target.ShowEndReached();
  m_bFindNextEnabled = false;
}

}  // namespace vyx_dialogs
