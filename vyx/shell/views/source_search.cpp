// The Search Source dialog's search: matching in a line, chunking a range
// through a line window and the disassembly search limit.
#include "source_search.h"

#include <climits>

#include "engine_requests.h"
#include "object_host.h"
#include "tev3_file.h"

namespace {

// Searches line text for a pattern, over source rows or disassembly addresses. FindNext turns the
// caret into a range and, when wrapping, adds a second range from the far end back to the starting
// point. SearchRange walks a range in chunks, loading each into the caller's line window and
// trying its lines with FindInLine; in disassembly, ConfirmSearchLimit can stop it between chunks.
// Columns refer to the tab-expanded text, and the window's former contents are replaced by each
// chunk.
bool SearchIsLetterOrDigit(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// The highest 32-bit address; as a limit it means that there is nothing further to ask about.
constexpr unsigned long kTop = 0xFFFFFFFFul;
constexpr unsigned long kLimitStep = 0x10000;
constexpr unsigned long kSourceChunk = 512;
constexpr unsigned long kAsmChunk = 256;

}  // namespace

// A match must lie wholly within [nFrom, nTo), and nTo is cut to the text length, so INT_MAX can
// stand for the line's end. For "abc" in "abcabc" over 0 to 6, forwards gives 0 and backwards 3.
int FindInLine(const CString &text, const CString &pattern, int nFrom, int nTo, bool bForwards, bool bMatchCase,
               bool bWholeWord) {
  int length = text.GetLength();
  int size = pattern.GetLength();
  if (size == 0) return -1;
  if (nFrom < 0) nFrom = 0;
  if (nTo > length) nTo = length;
  if (nFrom >= nTo) return -1;
  CString hay = text, needle = pattern;
  if (!bMatchCase) {
    hay.MakeLower();
    needle.MakeLower();
  }
  const char *h = hay;
  const char *n = needle;
  auto matches = [&](int pos) {
    for (int i = 0; i < size; ++i)
      if (h[pos + i] != n[i]) return false;
    // The neighbours are looked up in the whole line, even outside the searched columns. An
    // underscore counts as a boundary, so "foo" is a whole word in "foo_bar".
    if (!bWholeWord) return true;
    if (pos > 0 && SearchIsLetterOrDigit(h[pos - 1])) return false;
    if (pos + size < length && SearchIsLetterOrDigit(h[pos + size])) return false;
    return true;
  };
  if (bForwards) {
    for (int pos = nFrom; pos + size <= nTo; ++pos)
      if (matches(pos)) return pos;
  } else {
    for (int pos = nTo - size; pos >= nFrom; --pos)
      if (matches(pos)) return pos;
  }
  return -1;
}

// Clamps instead of wrapping: forwards, 0x1000 gives 0x11000 and anything from 0xFFFEFFFF up gives
// kTop; backwards, 65537 gives 1 and anything lower gives 0.
unsigned long FirstSearchLimit(unsigned long nStart, bool bForwards) {
  if (bForwards) return nStart >= 0xFFFEFFFFul ? kTop : nStart + kLimitStep;
  return nStart < 65537ul ? 0 : nStart - kLimitStep;
}

// Returns true to stop. Below a limit of kTop, an n of at most 0xFFFF is taken as wrapped past the
// top and stops the search; backwards mirrors this. At an ordinary limit the user is asked, and a
// yes moves the limit one step: 0x11000 becomes 0x21000. A missing callback counts as no.
bool ConfirmSearchLimit(unsigned long n, unsigned long &nLimit, bool bForwards,
                        const std::function<bool(unsigned long n)> &askContinue) {
  bool go_on = bForwards ? n < nLimit && !(nLimit == kTop && n <= 0xFFFFul)
                         : n > nLimit && !(nLimit == 0 && n >= 0xFFFF0000ul);
  if (go_on) return false;
  if (nLimit == 0 || nLimit == kTop) return true;
  if (!askContinue || !askContinue(n)) return true;
  if (bForwards)
    nLimit = nLimit > kTop - kLimitStep ? kTop : nLimit + kLimitStep;
  else
    nLimit = nLimit < kLimitStep ? 0 : nLimit - kLimitStep;
  return false;
}

int SearchRange(CTEV3LineWindow &window, const CSearchRequest &request, CSearchMatch &match,
                const std::function<bool(unsigned long n)> &askContinue) {
  const bool disassembly = request.mode == DOCMODE_Disassembly;
  const bool forwards = request.forwards;
  unsigned long start = request.start;
  if (!disassembly) {
    ITargetObjectHost *host = GetTargetObjectHost();
    IEngineRequests *router = request.router ? request.router : host ? host->GetRouter() : nullptr;
    if (router && request.file && request.file->GetEngineFile()) router->GetData(request.file->GetEngineFile());
    if (start == kTop) start = 0;
  }
  const unsigned long end = request.end;
  unsigned long limit = disassembly ? FirstSearchLimit(start, forwards) : 0;
  unsigned long n = start;
  // Backwards with end 0 this unsigned test can't fail, so the breaks further down have to end the
  // loop.
  while (forwards ? n <= end : n >= end) {
    unsigned long low, high;
    if (forwards) {
      unsigned long step = disassembly ? kAsmChunk : kSourceChunk;
      low = n;
      // Comparing end - n with the step avoids overflow in n + step. Both bounds are inclusive:
      // source rows 0 to 1000 load as 0 to 512 and 513 to 1000.
      high = end - n < step ? end : n + step;
    } else {
      unsigned long step = disassembly ? kAsmChunk : kSourceChunk;
      low = n > step ? n - step : 0;
      if (low < end) low = end;
      high = n;
    }
    window.Load(request.file, request.image, request.processor, request.unit, request.mode, 0x8000, low, high);
    int count = window.GetCount();
    for (int k = 0; k < count; ++k) {
      // Backwards the lines are taken last to first, so the match nearest the start is found
      // first.
      int index = forwards ? k : count - 1 - k;
      CTEV3Line *line = window.GetLine(window.GetFirst() + index);
      if (!line) continue;
      unsigned long row =
          disassembly ? window.GetLineAddress(index) : static_cast<unsigned long>(window.GetFirst() + index);
      CString text = CTEV3Line::ExpandTabsText(line->GetText(), request.tab_size);
      int from = 0, to = text.GetLength();
      if (forwards) {
        // The columns cut only the first and last rows of the range; lines between are searched
        // whole. Forwards, a negative end_column means no cut.
        if (row == start) from = request.start_column;
        if (row == end && request.end_column >= 0) to = request.end_column;
      } else {
        if (row == start) to = request.start_column;
        if (row == end) from = request.end_column;
      }
      int column = FindInLine(text, request.pattern, from, to, forwards, request.match_case, request.whole_word);
      if (column >= 0) {
        match.column = column;
        match.row = row;
        return SEARCH_Found;
      }
    }
    // The next chunk starts beyond this one, whatever the lines were.
    unsigned long next;
    if (forwards) {
      if (high >= end || high == kTop) break;
      next = high + 1;
      if (disassembly && count >= 2) {
        unsigned long last = window.GetLineAddress(count - 1), before = window.GetLineAddress(count - 2);
        // Equals high plus the gap between the last two lines, to land on a line start: for lines
        // at 0x10FC and 0x1100 with high 0x1100, next is 0x1104 and not 0x1101.
        unsigned long stepped = last + (high - before);
        if (stepped > n) next = stepped;
      }
      if (next <= n) break;
    } else {
      if (low <= end) break;
      if (disassembly) {
        if (low < 3) break;
        next = low - 1;
        if (count >= 2) {
          CDBE_AsmLine *first =
              dynamic_cast<CDBE_AsmLine *>(window.GetLine(0) ? window.GetLine(0)->GetEngineLine() : nullptr);
          unsigned long size = first && first->GetByteCount() > 0 ? first->GetByteCount() : 1;
          // Steps back by the size of the chunk's first line: low 0x2000 and 4 bytes give 0x1FFC.
          // The test keeps the unsigned difference from wrapping.
          if (size <= low) next = low - size;
        }
      } else {
        next = low - 1;
      }
      if (next >= n) break;
    }
    if (disassembly && ConfirmSearchLimit(next, limit, forwards, askContinue)) return SEARCH_Stopped;
    n = next;
  }
  return SEARCH_NotFound;
}

int FindNext(CTEV3LineWindow &window, const CFindNextRequest &request, CSearchMatch &match,
             const std::function<bool(unsigned long n)> &askContinue) {
  const bool disassembly = request.mode == DOCMODE_Disassembly;
  CSearchRequest range;
  range.file = request.file;
  range.image = request.image;
  range.processor = request.processor;
  range.unit = request.unit;
  range.mode = request.mode;
  range.pattern = request.text;
  range.forwards = request.forwards;
  range.match_case = request.match_case;
  range.whole_word = request.whole_word;
  range.tab_size = request.tab_size;
  range.router = request.router;
  range.start_column = request.caret_column;
  range.start = request.caret;
  if (request.forwards) {
    range.end_column = disassembly ? -1 : INT_MAX;
    range.end = disassembly ? kTop : static_cast<unsigned long>(request.last_row);
  } else {
    range.end_column = 0;
    range.end = 0;
  }
  // Moves off the caret so that a repeated search doesn't report the match there again. Backwards
  // from column 0 this gives -1, and the caret's row yields nothing.
  if (!request.first_search) range.start_column += request.forwards ? 1 : -1;
  int found = SearchRange(window, range, match, askContinue);
  if (found == SEARCH_Found) return FINDNEXT_Found;
  if (found == SEARCH_Stopped) return FINDNEXT_Stopped;
  if (!request.wrap) return request.forwards ? FINDNEXT_EndOfFile : FINDNEXT_StartOfFile;
  // The wrapped range ends where the first began: after searching from row 40, column 6 to the
  // end, it runs from row 0, column 0 up to row 40, column 6.
  CSearchRequest again = range;
  again.end_column = range.start_column;
  again.end = range.start;
  if (request.forwards) {
    again.start_column = 0;
    again.start = 0;
  } else {
    again.start_column = INT_MAX;
    again.start = disassembly ? kTop : static_cast<unsigned long>(request.last_row);
  }
  found = SearchRange(window, again, match, askContinue);
  if (found == SEARCH_Found) return FINDNEXT_Found;
  if (found == SEARCH_Stopped) return FINDNEXT_Stopped;
  return FINDNEXT_NotFound;
}

const char *FindNextMessage(int nOutcome) {
  switch (nOutcome) {
    case FINDNEXT_NotFound: return "Text not found.";
    case FINDNEXT_EndOfFile: return "Reached the end of the file.";
    case FINDNEXT_StartOfFile: return "Reached the start of the file.";
    default: return nullptr;
  }
}
