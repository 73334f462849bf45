// CString.
#include <cstdio>
#include <cstring>

#include "fw_internal.h"

namespace {

// The header of the empty text, shared by every empty CString: length 0,
// capacity 0, followed by a NUL.
struct EmptyText {
  // These fields must lie as data() reads them in front of a text, so that GetLength and the
  // capacity checks work on the empty text as on an allocated one. Capacity 0 makes a request for
  // one or more characters in Reserve or Assign allocate a real buffer.
  int nDataLength = 0;
  int nAllocLength = 0;
  char nul[8] = {};
};
// Both this object and the pointer below are set up by constant initialisation, before
// constructors of static objects run, so a global CString in another source file can already point
// here.
EmptyText empty_text;
char *const empty_chars = empty_text.nul;

// Callers may pass a string resource number in place of a pointer, as MAKEINTRESOURCE does: a
// value below 65536 is taken as the number. Null is excluded and means no text.
bool is_resource_id(LPCSTR p) { return p != nullptr && (UINT_PTR(p) >> 16) == 0; }

// The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return. Plain
// comparisons also keep characters above 127 out, whether char is signed or not, and do not depend
// on the locale.
bool is_space(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// vsnprintf of the system C runtime: its conversions (the "I64" forms
// included) are the same in every configuration.
int format_into(char *buf, size_t size, LPCSTR fmt, va_list args) { return _vsnprintf(buf, size, fmt, args); }

}  // namespace

// ---------------------------------------------------------------- storage

void CString::Release() {
  // The shared empty text was not allocated and must not be deleted. Resetting the pointer
  // afterwards makes a second Release harmless.
  if (m_pchData != empty_chars) ::operator delete(data());
  m_pchData = empty_chars;
}

// Makes room for nLength characters and keeps the present text and length. It does not shrink, and
// since it may move the text, pointers into the old buffer are invalid afterwards.
void CString::Reserve(int nLength) {
  if (nLength <= data()->nAllocLength) return;
  // Growing by half keeps repeated appends from copying each time: a request for 10 gives 64, one
  // for 100 gives 150. The byte for the NUL is added on top and is not counted in nAllocLength.
  int nAlloc = nLength < 64 ? 64 : nLength + nLength / 2;
  Data *pNew = static_cast<Data *>(::operator new(sizeof(Data) + size_t(nAlloc) + 1, std::nothrow));
  // The old buffer is still in place here, so a failed allocation leaves the text as it was.
  if (pNew == nullptr) AfxThrowMemoryException();
  pNew->nAllocLength = nAlloc;
  pNew->nDataLength = GetLength();
  // The extra byte copies the NUL as well. The copy has to come before Release, which frees its
  // source.
  std::memcpy(pNew->chars(), m_pchData, size_t(GetLength()) + 1);
  Release();
  m_pchData = pNew->chars();
}

void CString::SetLength(int nLength) {
  // The shared text is not written to, not even with its own values, because all empty strings use
  // it. Code that wants a length above 0 must call Reserve or GetBuffer first.
  if (m_pchData == empty_chars) {
    ASSERT(nLength == 0);
    return;
  }
  data()->nDataLength = nLength;
  m_pchData[nLength] = '\0';
}

void CString::Assign(LPCSTR lpch, int nLength) {
  if (nLength <= 0) {
    // This branch also takes a null lpch, which operator=(LPCSTR) passes with length 0.
    Empty();
    return;
  }
  if (lpch >= m_pchData && lpch <= m_pchData + GetLength()) {
    // A part of itself: moved to the front in place, so that the buffer (and
    // a pointer into it the caller still holds) stays.
    std::memmove(m_pchData, lpch, size_t(nLength));
    SetLength(nLength);
    return;
  }
  if (nLength > data()->nAllocLength) {
    // Releasing first spares Reserve from copying text that is about to be replaced. The source is
    // known by now to lie outside this buffer, so it survives the release.
    Release();
    Reserve(nLength);
  }
  std::memcpy(m_pchData, lpch, size_t(nLength));
  SetLength(nLength);
}

void CString::Append(LPCSTR lpch, int nLength) {
  if (nLength <= 0) return;
  // Reserve could free the very buffer lpch points into, as in s += s, so the piece is copied out
  // first. The inner call then gets a source outside this buffer and does not come back here.
  if (lpch >= m_pchData && lpch <= m_pchData + GetLength()) {
    CString copy(lpch, nLength);
    Append(copy.m_pchData, nLength);
    return;
  }
  int nOld = GetLength();
  Reserve(nOld + nLength);
  std::memcpy(m_pchData + nOld, lpch, size_t(nLength));
  SetLength(nOld + nLength);
}

// ---------------------------------------------------------------- construction

CString::CString() : m_pchData(empty_chars) {}
CString::CString(const CString &other) : m_pchData(empty_chars) { Assign(other.m_pchData, other.GetLength()); }
// Takes over the buffer without copying. The source must be pointed at the empty text, or both
// destructors would free the same buffer.
CString::CString(CString &&other) noexcept : m_pchData(other.m_pchData) { other.m_pchData = empty_chars; }
CString::CString(LPCSTR lpsz) : m_pchData(empty_chars) {
  if (is_resource_id(lpsz))
    LoadString(UINT(UINT_PTR(lpsz)));
  else if (lpsz)
    Assign(lpsz, int(std::strlen(lpsz)));
}
CString::CString(LPCSTR lpch, int nLength) : m_pchData(empty_chars) {
  if (lpch) Assign(lpch, nLength);
}
CString::CString(char ch, int nRepeat) : m_pchData(empty_chars) {
  if (nRepeat > 0) {
    // m_pchData still points at the shared empty text, so a buffer of its own is needed before
    // memset writes.
    Reserve(nRepeat);
    std::memset(m_pchData, ch, size_t(nRepeat));
    SetLength(nRepeat);
  }
}
CString::CString(LPCWSTR lpsz) : m_pchData(empty_chars) { *this = lpsz; }
CString::~CString() { Release(); }

CString &CString::operator=(const CString &other) {
  if (this != &other) Assign(other.m_pchData, other.GetLength());
  return *this;
}
CString &CString::operator=(CString &&other) noexcept {
  if (this != &other) {
    Release();
    m_pchData = other.m_pchData;
    other.m_pchData = empty_chars;
  }
  return *this;
}
CString &CString::operator=(LPCSTR lpsz) {
  // The same choice as in the constructor: a small number loads a resource, and null empties the
  // string.
  if (is_resource_id(lpsz))
    LoadString(UINT(UINT_PTR(lpsz)));
  else
    Assign(lpsz, lpsz ? int(std::strlen(lpsz)) : 0);
  return *this;
}
CString &CString::operator=(char ch) {
  Assign(&ch, 1);
  return *this;
}
CString &CString::operator=(LPCWSTR lpsz) {
  Empty();
  if (lpsz == nullptr || *lpsz == 0) return *this;
  // With a length of -1 the count includes the terminating NUL, so a result of 1 means no text and
  // 0 means failure. In both cases the string stays empty.
  int n = WideCharToMultiByte(CP_ACP, 0, lpsz, -1, nullptr, 0, nullptr, nullptr);
  if (n > 1) {
    WideCharToMultiByte(CP_ACP, 0, lpsz, -1, GetBuffer(n), n, nullptr, nullptr);
    // Without an argument the length is measured up to the NUL that the conversion has written.
    ReleaseBuffer();
  }
  return *this;
}

void CString::Empty() {
  // Small buffers are kept for the next text, while capacities above 256 are given back. After a
  // Reserve of 100 the capacity is 150 and stays.
  if (data()->nAllocLength > 256)
    Release();
  else
    SetLength(0);
}

char CString::GetAt(int nIndex) const {
  // The index equal to the length is allowed and reads the NUL. SetAt excludes it, since
  // overwriting the terminator would break the C string functions used here, and in an empty
  // string it would change the shared text.
  ASSERT(nIndex >= 0 && nIndex <= GetLength());
  return m_pchData[nIndex];
}
void CString::SetAt(int nIndex, char ch) {
  ASSERT(nIndex >= 0 && nIndex < GetLength());
  m_pchData[nIndex] = ch;
}

// ---------------------------------------------------------------- concatenation

CString &CString::operator+=(const CString &other) {
  Append(other.m_pchData, other.GetLength());
  return *this;
}
CString &CString::operator+=(LPCSTR lpsz) {
  if (lpsz) Append(lpsz, int(std::strlen(lpsz)));
  return *this;
}
CString &CString::operator+=(char ch) {
  Append(&ch, 1);
  return *this;
}
CString operator+(const CString &a, const CString &b) {
  CString s(a);
  s += b;
  return s;
}
CString operator+(const CString &a, LPCSTR b) {
  CString s(a);
  s += b;
  return s;
}
CString operator+(LPCSTR a, const CString &b) {
  CString s(a);
  s += b;
  return s;
}
CString operator+(const CString &a, char b) {
  CString s(a);
  s += b;
  return s;
}
CString operator+(char a, const CString &b) {
  CString s(a, 1);
  s += b;
  return s;
}

// ---------------------------------------------------------------- comparison

int CString::Compare(LPCSTR lpsz) const { return std::strcmp(m_pchData, lpsz ? lpsz : ""); }
int CString::CompareNoCase(LPCSTR lpsz) const { return _stricmp(m_pchData, lpsz ? lpsz : ""); }
int CString::Collate(LPCSTR lpsz) const { return std::strcoll(m_pchData, lpsz ? lpsz : ""); }
int CString::CollateNoCase(LPCSTR lpsz) const { return _stricoll(m_pchData, lpsz ? lpsz : ""); }

bool operator==(const CString &a, const CString &b) { return a.Compare(b) == 0; }
bool operator==(const CString &a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString &b) { return b.Compare(a) == 0; }
bool operator!=(const CString &a, const CString &b) { return a.Compare(b) != 0; }
bool operator!=(const CString &a, LPCSTR b) { return a.Compare(b) != 0; }
bool operator!=(LPCSTR a, const CString &b) { return b.Compare(a) != 0; }
bool operator<(const CString &a, const CString &b) { return a.Compare(b) < 0; }
bool operator<(const CString &a, LPCSTR b) { return a.Compare(b) < 0; }
bool operator>(const CString &a, const CString &b) { return a.Compare(b) > 0; }
bool operator<=(const CString &a, const CString &b) { return a.Compare(b) <= 0; }
bool operator>=(const CString &a, const CString &b) { return a.Compare(b) >= 0; }

// ---------------------------------------------------------------- parts

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - nFirst); }
// Out-of-range arguments are clamped, not rejected: on "abcdef", Mid(4, 10) gives "ef" and Mid(9,
// 1) gives an empty string. Left, Delete and TrimLeft rely on this.
CString CString::Mid(int nFirst, int nCount) const {
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  if (nFirst > GetLength()) nFirst = GetLength();
  if (nFirst + nCount > GetLength()) nCount = GetLength() - nFirst;
  return CString(m_pchData + nFirst, nCount);
}
CString CString::Left(int nCount) const { return Mid(0, nCount); }
CString CString::Right(int nCount) const {
  if (nCount < 0) nCount = 0;
  // Clamping keeps the start from falling before the text: Right(10) of "abc" is the whole "abc".
  if (nCount > GetLength()) nCount = GetLength();
  return CString(m_pchData + GetLength() - nCount, nCount);
}
CString CString::SpanIncluding(LPCSTR lpszCharSet) const { return Left(int(std::strspn(m_pchData, lpszCharSet))); }
CString CString::SpanExcluding(LPCSTR lpszCharSet) const { return Left(int(std::strcspn(m_pchData, lpszCharSet))); }

// ---------------------------------------------------------------- changes

void CString::MakeUpper() { CharUpperBuffA(m_pchData, DWORD(GetLength())); }
void CString::MakeLower() { CharLowerBuffA(m_pchData, DWORD(GetLength())); }
void CString::MakeReverse() {
  for (int i = 0, j = GetLength() - 1; i < j; i++, j--) std::swap(m_pchData[i], m_pchData[j]);
}

int CString::Replace(char chOld, char chNew) {
  int n = 0;
  if (chOld == chNew) return 0;
  for (int i = 0; i < GetLength(); i++) {
    if (m_pchData[i] == chOld) {
      m_pchData[i] = chNew;
      n++;
    }
  }
  return n;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew) {
  int nOldLen = lpszOld ? int(std::strlen(lpszOld)) : 0;
  // An empty search text would match at each position without moving on, so it counts as no match.
  if (nOldLen == 0) return 0;
  int nNewLen = lpszNew ? int(std::strlen(lpszNew)) : 0;
  CString result;
  int n = 0;
  LPCSTR p = m_pchData;
  // The search goes on behind each hit in the old text, so inserted text is not searched again:
  // replacing "aa" by "b" in "aaa" gives "ba" and returns 1. Building a separate result also lets
  // both arguments point into this string.
  for (LPCSTR hit; (hit = std::strstr(p, lpszOld)) != nullptr; p = hit + nOldLen) {
    result.Append(p, int(hit - p));
    result.Append(lpszNew, nNewLen);
    n++;
  }
  if (n == 0) return 0;
  result.Append(p, int(std::strlen(p)));
  *this = std::move(result);
  return n;
}

int CString::Remove(char ch) {
  int nOut = 0, nRemoved = 0;
  for (int i = 0; i < GetLength(); i++) {
    if (m_pchData[i] == ch)
      nRemoved++;
    else
      m_pchData[nOut++] = m_pchData[i];
  }
  if (nRemoved) SetLength(nOut);
  return nRemoved;
}

int CString::Insert(int nIndex, char ch) { return Insert(nIndex, CString(ch, 1)); }
int CString::Insert(int nIndex, LPCSTR psz) {
  // An index outside the text is moved to the nearest end. The new text is put together from
  // copies before it is assigned, so psz may point into this string.
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  *this = Left(nIndex) + psz + Mid(nIndex);
  return GetLength();
}
int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  // Deleting 3 characters at index 2 of "abcdef" joins "ab" and "f". A count reaching past the end
  // leaves Mid with nothing to return, and the rest is cut off.
  if (nCount > 0 && nIndex < GetLength()) *this = Left(nIndex) + Mid(nIndex + nCount);
  return GetLength();
}

void CString::TrimRight() {
  int n = GetLength();
  while (n > 0 && is_space(m_pchData[n - 1])) n--;
  // Cutting the end only needs a new length, so the buffer stays. An unchanged string is not
  // touched at all.
  if (n != GetLength()) SetLength(n);
}
void CString::TrimRight(char chTarget) {
  int n = GetLength();
  while (n > 0 && m_pchData[n - 1] == chTarget) n--;
  if (n != GetLength()) SetLength(n);
}
void CString::TrimRight(LPCSTR lpszTargets) {
  int n = GetLength();
  while (n > 0 && std::strchr(lpszTargets, m_pchData[n - 1])) n--;
  if (n != GetLength()) SetLength(n);
}
void CString::TrimLeft() {
  int n = 0;
  while (n < GetLength() && is_space(m_pchData[n])) n++;
  // The remainder is built as a new string and moved in, so pointers into the old buffer become
  // invalid, unlike with TrimRight.
  if (n) *this = Mid(n);
}
void CString::TrimLeft(char chTarget) {
  int n = 0;
  while (n < GetLength() && m_pchData[n] == chTarget) n++;
  if (n) *this = Mid(n);
}
void CString::TrimLeft(LPCSTR lpszTargets) {
  int n = 0;
  while (n < GetLength() && std::strchr(lpszTargets, m_pchData[n])) n++;
  if (n) *this = Mid(n);
}

// ---------------------------------------------------------------- search

int CString::Find(char ch, int nStart) const {
  if (nStart < 0) nStart = 0;
  if (nStart >= GetLength()) return -1;
  LPCSTR p = std::strchr(m_pchData + nStart, ch);
  // strchr finds the terminator when asked for a NUL, which is not part of the text, so that
  // search is answered with -1.
  return p && ch ? int(p - m_pchData) : -1;
}
int CString::Find(LPCSTR lpszSub, int nStart) const {
  if (nStart < 0) nStart = 0;
  // A start equal to the length is allowed here, unlike in the search for a character: an empty
  // lpszSub is then found at the end.
  if (nStart > GetLength() || lpszSub == nullptr) return -1;
  LPCSTR p = std::strstr(m_pchData + nStart, lpszSub);
  return p ? int(p - m_pchData) : -1;
}
int CString::FindOneOf(LPCSTR lpszCharSet) const {
  LPCSTR p = std::strpbrk(m_pchData, lpszCharSet);
  return p ? int(p - m_pchData) : -1;
}
int CString::ReverseFind(char ch) const {
  LPCSTR p = std::strrchr(m_pchData, ch);
  return p && ch ? int(p - m_pchData) : -1;
}

// ---------------------------------------------------------------- formatting

void CString::FormatV(LPCSTR lpszFormat, va_list argList) {
  char small[256];
  va_list args;
  // Formatting uses up a va_list, and a second try may follow, so each try works on its own copy.
  va_copy(args, argList);
  int n = format_into(small, sizeof small, lpszFormat, args);
  va_end(args);
  // _vsnprintf writes no NUL when the result fills the buffer exactly, so 255 characters are the
  // most that is accepted here.
  if (n >= 0 && n < int(sizeof small)) {
    Assign(small, n);
    return;
  }
  // Too long for the small buffer: grow until it fits.  (The system's
  // function answers -1 rather than the length it needs.)
  for (int size = 512;; size *= 2) {
    LPSTR buf = GetBuffer(size);
    va_copy(args, argList);
    // GetBuffer(size) leaves room for size characters and the NUL, hence the extra one.
    n = format_into(buf, size_t(size) + 1, lpszFormat, args);
    va_end(args);
    if (n >= 0 && n <= size) {
      ReleaseBuffer(n);
      return;
    }
    // The sizes double from 512, so the last try is made with 1 << 27. The string is then left
    // empty.
    if (size > (1 << 26)) {  // a format that cannot fit
      ReleaseBuffer(0);
      return;
    }
  }
}

void CString::Format(LPCSTR lpszFormat, ...) {
  va_list args;
  va_start(args, lpszFormat);
  FormatV(lpszFormat, args);
  va_end(args);
}

void CString::Format(UINT nFormatID, ...) {
  CString format;
  format.LoadString(nFormatID);
  va_list args;
  va_start(args, nFormatID);
  FormatV(format, args);
  va_end(args);
}

// Replaces %1 to %9 by the texts in rglpsz and %% by a single percent sign; other characters, a
// lone % included, are copied. With "b" and "a" as texts, "%2-%1" gives "a-b". A number beyond
// nString, or a null entry, adds nothing. The result is built apart, so rString may itself supply
// the format or a text.
void AfxFormatStrings(CString &rString, LPCSTR lpszFormat, LPCSTR const *rglpsz, int nString) {
  CString result;
  for (LPCSTR p = lpszFormat; *p;) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
      int i = p[1] - '1';
      if (i < nString && rglpsz[i]) result += rglpsz[i];
      p += 2;
    } else if (p[0] == '%' && p[1] == '%') {
      result += '%';
      p += 2;
    } else {
      result += *p++;
    }
  }
  rString = std::move(result);
}

void AfxFormatString1(CString &rString, UINT nIDS, LPCSTR lpsz1) {
  CString format;
  format.LoadString(nIDS);
  // The address of the parameter serves as an array of one entry.
  AfxFormatStrings(rString, format, &lpsz1, 1);
}

void AfxFormatString2(CString &rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2) {
  CString format;
  format.LoadString(nIDS);
  LPCSTR args[2] = {lpsz1, lpsz2};
  AfxFormatStrings(rString, format, args, 2);
}

namespace {
// Takes the texts from the argument list in order, so each argument up to the highest number used
// must be an LPCSTR, even one the format skips: a format with only %3 reads three.
void format_message_v(CString &out, LPCSTR lpszFormat, va_list args) {
  LPCSTR texts[9];
  int highest = 0;
  for (LPCSTR p = lpszFormat; *p; p++) {
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') highest = std::max(highest, p[1] - '0');
    // Stepping over the character after a percent sign keeps "%%1" from counting as a use of %1,
    // in line with how AfxFormatStrings reads it.
    if (p[0] == '%' && p[1]) p++;
  }
  for (int i = 0; i < highest; i++) texts[i] = va_arg(args, LPCSTR);
  AfxFormatStrings(out, lpszFormat, texts, highest);
}
}  // namespace

void CString::FormatMessage(LPCSTR lpszFormat, ...) {
  // The constructor also accepts a resource number here and turns null into an empty text, which
  // the scan can walk.
  CString format(lpszFormat);
  va_list args;
  va_start(args, lpszFormat);
  format_message_v(*this, format, args);
  va_end(args);
}

void CString::FormatMessage(UINT nFormatID, ...) {
  CString format;
  format.LoadString(nFormatID);
  va_list args;
  va_start(args, nFormatID);
  format_message_v(*this, format, args);
  va_end(args);
}

BOOL CString::LoadString(UINT nID) {
  char buf[256];
  int n = AfxLoadString(nID, buf, sizeof buf);
  if (n == 0) {
    Empty();
    return FALSE;
  }
  // A count that fills the buffer may stand for a cut text, so 254 is the longest accepted from
  // the first call.
  if (n < int(sizeof buf) - 1) {
    Assign(buf, n);
    return TRUE;
  }
  // A longer text: ask with a buffer as large as the resource allows.
  for (int size = 1024; size <= 65536; size *= 4) {
    // GetBuffer provides one byte more than size, for the NUL. The tries use 1024, 4096, 16384 and
    // 65536 and stop once the text leaves room to spare.
    n = AfxLoadString(nID, GetBuffer(size), UINT(size) + 1);
    ReleaseBuffer(n);
    if (n < size) break;
  }
  return TRUE;
}

// ---------------------------------------------------------------- direct access

LPSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength < GetLength()) nMinBufLength = GetLength();
  // Asking for at least 1 forces a real allocation, so the caller does not receive the shared
  // empty text to write into.
  if (nMinBufLength == 0) nMinBufLength = 1;
  Reserve(nMinBufLength);
  return m_pchData;
}

// Present text is kept up to the new length. Characters beyond the old length are not initialised
// and must be filled in by the caller.
LPSTR CString::GetBufferSetLength(int nNewLength) {
  GetBuffer(nNewLength);
  SetLength(nNewLength);
  return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
  if (m_pchData == empty_chars) return;
  // A negative length means measuring, which needs a NUL in the buffer. Give the length if the
  // writer may not have set one.
  if (nNewLength < 0) nNewLength = int(std::strlen(m_pchData));
  ASSERT(nNewLength <= data()->nAllocLength);
  SetLength(nNewLength);
}

void CString::FreeExtra() {
  if (GetLength() == 0) {
    Release();
    return;
  }
  // The copy gets the usual capacity from Reserve, so 100 characters still have room for 150.
  // Pointers from an earlier GetBuffer are invalid afterwards.
  CString copy(m_pchData, GetLength());
  *this = std::move(copy);
}

BSTR CString::AllocSysString() const {
  int n = MultiByteToWideChar(CP_ACP, 0, m_pchData, GetLength(), nullptr, 0);
  // The length passed does not count a NUL; SysAllocStringLen adds one itself. For an empty string
  // n is 0 and the result is an empty BSTR, not null. The caller owns it and frees it with
  // SysFreeString.
  BSTR bstr = SysAllocStringLen(nullptr, UINT(n));
  if (bstr == nullptr) AfxThrowMemoryException();
  MultiByteToWideChar(CP_ACP, 0, m_pchData, GetLength(), bstr, n);
  return bstr;
}

BSTR CString::SetSysString(BSTR *pbstr) const {
  // *pbstr must be null or a valid BSTR, since it is freed before it is replaced.
  SysFreeString(*pbstr);
  *pbstr = AllocSysString();
  return *pbstr;
}
