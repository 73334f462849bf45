// CString: a text with value semantics, held as one pointer to its characters.
// A header before the characters keeps the length and the capacity; the empty
// text shares one static header, so an empty CString allocates nothing.
#ifndef FW_STRING_H
#define FW_STRING_H

#include "fw_base.h"

class FW_API CString {
 public:
  CString();
  CString(const CString &other);
  CString(CString &&other) noexcept;
  // A text, or, when the pointer's high bits are zero, the string-table text of
  // that id (MAKEINTRESOURCE), looked up through the resource chain.
  CString(LPCSTR lpsz);
  CString(LPCSTR lpch, int nLength);
  CString(char ch, int nRepeat = 1);
  CString(LPCWSTR lpsz);
  ~CString();

  CString &operator=(const CString &other);
  CString &operator=(CString &&other) noexcept;
  CString &operator=(LPCSTR lpsz);
  CString &operator=(char ch);
  CString &operator=(LPCWSTR lpsz);

  int GetLength() const { return data()->nDataLength; }
  BOOL IsEmpty() const { return GetLength() == 0; }
  void Empty();
  char GetAt(int nIndex) const;
  char operator[](int nIndex) const { return GetAt(nIndex); }
  void SetAt(int nIndex, char ch);
  operator LPCSTR() const { return m_pchData; }

  CString &operator+=(const CString &other);
  CString &operator+=(LPCSTR lpsz);
  CString &operator+=(char ch);
  friend FW_API CString operator+(const CString &a, const CString &b);
  friend FW_API CString operator+(const CString &a, LPCSTR b);
  friend FW_API CString operator+(LPCSTR a, const CString &b);
  friend FW_API CString operator+(const CString &a, char b);
  friend FW_API CString operator+(char a, const CString &b);

  // Ordinal comparison (<0, 0, >0), with and without regard to case.
  int Compare(LPCSTR lpsz) const;
  int CompareNoCase(LPCSTR lpsz) const;
  int Collate(LPCSTR lpsz) const;
  int CollateNoCase(LPCSTR lpsz) const;

  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  CString SpanIncluding(LPCSTR lpszCharSet) const;
  CString SpanExcluding(LPCSTR lpszCharSet) const;

  void MakeUpper();
  void MakeLower();
  void MakeReverse();
  // Replacements made; the text is unchanged when there are none.
  int Replace(char chOld, char chNew);
  int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
  int Remove(char ch);
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, LPCSTR psz);
  int Delete(int nIndex, int nCount = 1);

  // Trimming of white space, or of the given characters.
  void TrimRight();
  void TrimRight(char chTarget);
  void TrimRight(LPCSTR lpszTargets);
  void TrimLeft();
  void TrimLeft(char chTarget);
  void TrimLeft(LPCSTR lpszTargets);
  void Trim() {
    TrimRight();
    TrimLeft();
  }

  // Index of the first match at or after nStart, -1 when there is none.
  int Find(char ch) const { return Find(ch, 0); }
  int Find(char ch, int nStart) const;
  int Find(LPCSTR lpszSub) const { return Find(lpszSub, 0); }
  int Find(LPCSTR lpszSub, int nStart) const;
  int FindOneOf(LPCSTR lpszCharSet) const;
  int ReverseFind(char ch) const;

  // printf-style formatting through the system C runtime, so that the "I64"
  // forms ("%I64d", "%-10I64d", "0x%08I64X") are the same in every
  // configuration.  A CString argument is passed as (LPCSTR).
  void Format(LPCSTR lpszFormat, ...);
  void Format(UINT nFormatID, ...);
  void FormatV(LPCSTR lpszFormat, va_list argList);
  // Positional formatting: %1 to %9 take the texts of the argument list
  // (LPCSTR each); "%%" is one percent sign.
  void FormatMessage(LPCSTR lpszFormat, ...);
  void FormatMessage(UINT nFormatID, ...);

  // The string-table text of this id through the resource chain; FALSE (and an
  // empty text) when no module holds it.
  BOOL LoadString(UINT nID);

  LPSTR GetBuffer(int nMinBufLength);
  LPSTR GetBufferSetLength(int nNewLength);
  // Ends direct writing: the new length, or up to the first NUL when -1.
  void ReleaseBuffer(int nNewLength = -1);
  void FreeExtra();

  BSTR AllocSysString() const;
  BSTR SetSysString(BSTR *pbstr) const;

 private:
  struct Data {
    int nDataLength;
    int nAllocLength;
    char *chars() { return reinterpret_cast<char *>(this + 1); }
  };
  Data *data() const { return reinterpret_cast<Data *>(m_pchData) - 1; }
  void Assign(LPCSTR lpch, int nLength);
  void Reserve(int nLength);  // capacity for nLength characters, keeps the text
  void Append(LPCSTR lpch, int nLength);
  void SetLength(int nLength);
  void Release();

  LPSTR m_pchData;
};

FW_API bool operator==(const CString &a, const CString &b);
FW_API bool operator==(const CString &a, LPCSTR b);
FW_API bool operator==(LPCSTR a, const CString &b);
FW_API bool operator!=(const CString &a, const CString &b);
FW_API bool operator!=(const CString &a, LPCSTR b);
FW_API bool operator!=(LPCSTR a, const CString &b);
FW_API bool operator<(const CString &a, const CString &b);
FW_API bool operator<(const CString &a, LPCSTR b);
FW_API bool operator>(const CString &a, const CString &b);
FW_API bool operator<=(const CString &a, const CString &b);
FW_API bool operator>=(const CString &a, const CString &b);

// The string-table text of nIDS with %1 (and %2) replaced by the given texts.
FW_API void AfxFormatString1(CString &rString, UINT nIDS, LPCSTR lpsz1);
FW_API void AfxFormatString2(CString &rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
// %1 to %9 of lpszFormat replaced by rglpsz[0..nString-1]; a missing argument
// leaves its place empty.
FW_API void AfxFormatStrings(CString &rString, LPCSTR lpszFormat, LPCSTR const *rglpsz, int nString);

static_assert(sizeof(CString) == sizeof(void *), "a CString is one pointer");

#endif
