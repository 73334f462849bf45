// Collections: growable arrays, doubly linked lists with positions, and hash
// maps.  Each kind is written once as a template over its element type; the
// named classes are its instances with the framework's runtime classes.
//
// Arrays: SetSize(n, nGrowBy) sets the size (new elements are zero or empty)
// and the growth step; a growing array adds at least the growth step (when it
// is -1, a step of its own: an eighth of the size, at least 4 and at most
// 1024).  The layout of CPtrArray is fixed (table pointer, data, size,
// capacity, growth step: 20 bytes in the 32-bit configuration), because records
// of the program carry it inside themselves.
//
// Maps: a key goes to bucket hash(key) % table size; the table is made at the
// first insertion with the size InitHashTable set (17 by default).  Word and
// pointer keys hash to key >> 4, text keys to h = h * 33 + c over their
// characters, 64-bit address keys to (low 32 bits) >> 4.  Iteration order
// (GetStartPosition, GetNextAssoc) is fixed: buckets from 0 upward, and within
// a bucket the most recently inserted key first.  RemoveAll frees the table;
// the next insertion makes it again with the same size.
#ifndef FW_COLL_H
#define FW_COLL_H

#include <algorithm>
#include <new>
#include <utility>

#include "fw_object.h"
#include "fw_string.h"

[[noreturn]] FW_API void AfxThrowMemoryException();

// ---------------------------------------------------------------- arrays

template <class TYPE>
class CFwArray : public CObject {
 public:
  // A new array holds no storage; the first SetSize or Add that gives it a size allocates the
  // table.
  CFwArray() = default;
  ~CFwArray() override { RemoveAll(); }

  int GetSize() const { return m_nSize; }
  int GetCount() const { return m_nSize; }
  int GetUpperBound() const { return m_nSize - 1; }
  BOOL IsEmpty() const { return m_nSize == 0; }

  // Keeps the rule the other methods rest on: slots 0 to m_nSize - 1 hold constructed elements,
  // and slots from there to m_nMaxSize - 1 are raw memory. An nGrowBy of -1 leaves the stored
  // growth step as it was. A call that reallocates makes pointers and references into the array
  // invalid.
  void SetSize(int nNewSize, int nGrowBy = -1) {
    ASSERT(nNewSize >= 0);
    if (nGrowBy != -1) m_nGrowBy = nGrowBy;
    // Size 0 gives the memory back, while any other smaller size keeps the capacity. The growth
    // step survives both.
    if (nNewSize == 0) {
      RemoveAll();
      return;
    }
    if (nNewSize > m_nMaxSize) {
      int nGrow = m_nGrowBy;
      // A stored step of zero or less selects the computed one. With size and capacity 100,
      // SetSize(101) takes a step of 12 and makes room for 112.
      if (nGrow <= 0) nGrow = std::min(1024, std::max(4, m_nSize / 8));
      int nNewMax = std::max(nNewSize, m_nMaxSize + nGrow);
      // The first allocation is an exact fit and ignores the growth step, so spare room appears
      // only from the second allocation on.
      if (m_pData == nullptr) nNewMax = nNewSize;
      TYPE *pNew = static_cast<TYPE *>(::operator new(sizeof(TYPE) * size_t(nNewMax), std::nothrow));
      if (pNew == nullptr) AfxThrowMemoryException();
      // Only the live elements are moved, since the slots behind them were never constructed. Each
      // source is destroyed right after its move because the old block is then released as raw
      // memory.
      for (int i = 0; i < m_nSize; i++) {
        new (&pNew[i]) TYPE(std::move(m_pData[i]));
        m_pData[i].~TYPE();
      }
      ::operator delete(m_pData);
      m_pData = pNew;
      m_nMaxSize = nNewMax;
    }
    // At most one of these two loops runs: growing value-initializes the new tail, so numbers and
    // pointers become zero, and shrinking destroys the surplus tail.
    for (int i = m_nSize; i < nNewSize; i++) new (&m_pData[i]) TYPE();
    for (int i = nNewSize; i < m_nSize; i++) m_pData[i].~TYPE();
    m_nSize = nNewSize;
  }
  void FreeExtra() {}
  // Must leave m_pData null, because SetSize takes that as the sign of a first allocation and a
  // later RemoveAll may delete it again without harm.
  void RemoveAll() {
    for (int i = 0; i < m_nSize; i++) m_pData[i].~TYPE();
    ::operator delete(m_pData);
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
  }

  // Returns a copy, so it stays usable after the array changes; ElementAt returns a reference that
  // lasts only until the table is reallocated or the element removed.
  TYPE GetAt(int nIndex) const {
    ASSERT(nIndex >= 0 && nIndex < m_nSize);
    return m_pData[nIndex];
  }
  void SetAt(int nIndex, const TYPE &newElement) {
    ASSERT(nIndex >= 0 && nIndex < m_nSize);
    m_pData[nIndex] = newElement;
  }
  TYPE &ElementAt(int nIndex) {
    ASSERT(nIndex >= 0 && nIndex < m_nSize);
    return m_pData[nIndex];
  }
  // The pointer is null while nothing is allocated, and it goes stale as soon as SetSize
  // reallocates.
  const TYPE *GetData() const { return m_pData; }
  TYPE *GetData() { return m_pData; }
  TYPE operator[](int nIndex) const { return GetAt(nIndex); }
  TYPE &operator[](int nIndex) { return ElementAt(nIndex); }

  // Sets the element, growing the array first when nIndex lies past its end.
  void SetAtGrow(int nIndex, const TYPE &newElement) {
    ASSERT(nIndex >= 0);
    if (nIndex >= m_nSize) SetSize(nIndex + 1);
    m_pData[nIndex] = newElement;
  }
  int Add(const TYPE &newElement) {
    int nIndex = m_nSize;
    TYPE copy(newElement);  // the element may live in this array
    SetSize(m_nSize + 1);
    // The slot was already constructed by SetSize, so this is an assignment and not a
    // construction.
    m_pData[nIndex] = std::move(copy);
    return nIndex;
  }
  int Append(const CFwArray &src) {
    int nOld = m_nSize;
    for (int i = 0; i < src.m_nSize; i++) Add(src.m_pData[i]);
    return nOld;
  }
  void Copy(const CFwArray &src) {
    // Copying onto itself has to stop here, since RemoveAll would destroy the source before Append
    // reads it.
    if (&src == this) return;
    RemoveAll();
    Append(src);
  }
  // An index past the end is allowed and leaves a gap of zero or empty elements: with size 3,
  // inserting 2 elements at index 5 gives size 7, where 3 and 4 are the gap.
  void InsertAt(int nIndex, const TYPE &newElement, int nCount = 1) {
    ASSERT(nIndex >= 0 && nCount > 0);
    // The copy is taken first because newElement may refer into this array, and both SetSize and
    // the shift below would change what it refers to.
    TYPE copy(newElement);
    if (nIndex >= m_nSize) {
      SetSize(nIndex + nCount);
    } else {
      int nOld = m_nSize;
      SetSize(m_nSize + nCount);
      // Runs from the end downward so that no element is overwritten before it has moved. With
      // size 5, nIndex 1 and nCount 2 the moves are 4 to 6, 3 to 5, 2 to 4 and 1 to 3.
      for (int i = nOld - 1; i >= nIndex; i--) m_pData[i + nCount] = std::move(m_pData[i]);
    }
    for (int i = 0; i < nCount; i++) m_pData[nIndex + i] = copy;
  }
  void RemoveAt(int nIndex, int nCount = 1) {
    ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= m_nSize);
    // Runs upward, the reverse of InsertAt, for the same reason. Removing 2 elements at index 1
    // from a size of 5 moves 3 to 1 and 4 to 2, then destroys slots 3 and 4. The capacity does not
    // change.
    for (int i = nIndex + nCount; i < m_nSize; i++) m_pData[i - nCount] = std::move(m_pData[i]);
    for (int i = m_nSize - nCount; i < m_nSize; i++) m_pData[i].~TYPE();
    m_nSize -= nCount;
  }

 protected:
  // Raw storage from operator new; elements are constructed and destroyed in place, so it must
  // never be released with delete[].
  TYPE *m_pData = nullptr;
  int m_nSize = 0;
  int m_nMaxSize = 0;
  // Zero or less means that SetSize computes the step itself.
  int m_nGrowBy = 0;
};

// Constructor and destructor are only declared here, so each named class needs their definitions
// in a source file.
#define FW_ARRAY_CLASS(name, type)            \
  class FW_API name : public CFwArray<type> { \
    DECLARE_DYNAMIC(name)                     \
   public:                                    \
    name();                                   \
    ~name() override;                         \
  };

// The pointer arrays hold addresses only: removing an element or destroying the array does not
// delete the object it points to.
FW_ARRAY_CLASS(CPtrArray, void *)
FW_ARRAY_CLASS(CObArray, CObject *)
FW_ARRAY_CLASS(CDWordArray, DWORD)
FW_ARRAY_CLASS(CUIntArray, UINT)
FW_ARRAY_CLASS(CWordArray, WORD)
FW_ARRAY_CLASS(CByteArray, BYTE)
FW_ARRAY_CLASS(CStringArray, CString)
#undef FW_ARRAY_CLASS

#ifndef _WIN64
static_assert(sizeof(CPtrArray) == 20, "CPtrArray: table, data, size, capacity, growth step");
#endif

// An array of pointers of one type over a pointer array class.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  TYPE GetAt(int nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
  // Treats the stored slot itself as a TYPE, so that callers can assign through the reference.
  // This needs a TYPE whose pointer has the same size and value as the base class's element
  // pointer.
  TYPE &ElementAt(int nIndex) { return reinterpret_cast<TYPE &>(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(int nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(int nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  int Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  void InsertAt(int nIndex, TYPE newElement, int nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
  TYPE operator[](int nIndex) const { return GetAt(nIndex); }
  TYPE &operator[](int nIndex) { return ElementAt(nIndex); }
};

// ---------------------------------------------------------------- lists

template <class TYPE>
class CFwList : public CObject {
  // The order of the fields matters, because the Add and Insert methods fill a node with a braced
  // list in the order next, previous, data.
  struct CNode {
    CNode *pNext;
    CNode *pPrev;
    TYPE data;
  };

 public:
  explicit CFwList(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
  ~CFwList() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE &GetHead() {
    ASSERT(m_pNodeHead);
    return m_pNodeHead->data;
  }
  TYPE GetHead() const {
    ASSERT(m_pNodeHead);
    return m_pNodeHead->data;
  }
  TYPE &GetTail() {
    ASSERT(m_pNodeTail);
    return m_pNodeTail->data;
  }
  TYPE GetTail() const {
    ASSERT(m_pNodeTail);
    return m_pNodeTail->data;
  }

  TYPE RemoveHead() {
    ASSERT(m_pNodeHead);
    CNode *p = m_pNodeHead;
    // The value is moved out first because Unlink deletes the node.
    TYPE ret = std::move(p->data);
    Unlink(p);
    return ret;
  }
  TYPE RemoveTail() {
    ASSERT(m_pNodeTail);
    CNode *p = m_pNodeTail;
    TYPE ret = std::move(p->data);
    Unlink(p);
    return ret;
  }
  // The new node arrives with its own links set, and Link then makes the neighbours or the list
  // ends point to it.
  POSITION AddHead(const TYPE &newElement) { return Link(new CNode{m_pNodeHead, nullptr, newElement}); }
  POSITION AddTail(const TYPE &newElement) { return Link(new CNode{nullptr, m_pNodeTail, newElement}); }
  void RemoveAll() {
    while (m_pNodeHead) Unlink(m_pNodeHead);
  }

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  // Returns the current element and advances the position, which becomes null after the last one,
  // so a loop runs while the position is not null. As the position has already moved on, the
  // element just returned can be removed by its saved position without upsetting the walk.
  TYPE &GetNext(POSITION &rPosition) {
    CNode *p = Node(rPosition);
    rPosition = Pos(p->pNext);
    return p->data;
  }
  TYPE GetNext(POSITION &rPosition) const {
    CNode *p = Node(rPosition);
    rPosition = Pos(p->pNext);
    return p->data;
  }
  TYPE &GetPrev(POSITION &rPosition) {
    CNode *p = Node(rPosition);
    rPosition = Pos(p->pPrev);
    return p->data;
  }
  TYPE GetPrev(POSITION &rPosition) const {
    CNode *p = Node(rPosition);
    rPosition = Pos(p->pPrev);
    return p->data;
  }
  TYPE &GetAt(POSITION position) { return Node(position)->data; }
  TYPE GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, const TYPE &newElement) { Node(pos)->data = newElement; }
  // The position is the address of the node, so it is dead after this call; positions of other
  // elements remain valid.
  void RemoveAt(POSITION position) { Unlink(Node(position)); }

  POSITION InsertBefore(POSITION position, const TYPE &newElement) {
    // A null position means the head here, but the tail in InsertAfter.
    if (position == nullptr) return AddHead(newElement);
    CNode *pOld = Node(position);
    return Link(new CNode{pOld, pOld->pPrev, newElement});
  }
  POSITION InsertAfter(POSITION position, const TYPE &newElement) {
    if (position == nullptr) return AddTail(newElement);
    CNode *pOld = Node(position);
    return Link(new CNode{pOld->pNext, pOld, newElement});
  }

  // Walks from the head, so the cost grows with the index; an index out of range gives null.
  POSITION FindIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode *p = m_pNodeHead;
    while (nIndex-- > 0) p = p->pNext;
    return Pos(p);
  }
  // The first element equal to searchValue after startAfter (from the head
  // when null); null when there is none.
  POSITION Find(const TYPE &searchValue, POSITION startAfter = nullptr) const {
    CNode *p = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
    for (; p; p = p->pNext)
      if (p->data == searchValue) return Pos(p);
    return nullptr;
  }

 private:
  static POSITION Pos(CNode *p) { return reinterpret_cast<POSITION>(p); }
  static CNode *Node(POSITION pos) {
    ASSERT(pos != nullptr);
    return reinterpret_cast<CNode *>(pos);
  }
  // Expects the links of p to be filled in already. A missing neighbour means that p becomes the
  // head or the tail; in an empty list it becomes both.
  POSITION Link(CNode *p) {
    if (p->pPrev)
      p->pPrev->pNext = p;
    else
      m_pNodeHead = p;
    if (p->pNext)
      p->pNext->pPrev = p;
    else
      m_pNodeTail = p;
    m_nCount++;
    return Pos(p);
  }
  // Closes the gap around p, moves the head or tail when p was at an end, and deletes the node. In
  // a list of pointers the objects pointed to are left alone.
  void Unlink(CNode *p) {
    if (p->pPrev)
      p->pPrev->pNext = p->pNext;
    else
      m_pNodeHead = p->pNext;
    if (p->pNext)
      p->pNext->pPrev = p->pPrev;
    else
      m_pNodeTail = p->pPrev;
    m_nCount--;
    delete p;
  }

  CNode *m_pNodeHead = nullptr;
  CNode *m_pNodeTail = nullptr;
  int m_nCount = 0;
  int m_nBlockSize;
};

#define FW_LIST_CLASS(name, type)            \
  class FW_API name : public CFwList<type> { \
    DECLARE_DYNAMIC(name)                    \
   public:                                   \
    typedef CFwList<type> FwBase;            \
    explicit name(int nBlockSize = 10);      \
    ~name() override;                        \
  };

FW_LIST_CLASS(CPtrList, void *)
FW_LIST_CLASS(CObList, CObject *)
FW_LIST_CLASS(CStringList, CString)
#undef FW_LIST_CLASS

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(int nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
  // These wrappers return the pointer by value, so an element is replaced through the inherited
  // SetAt and not through their result.
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  TYPE GetNext(POSITION &rPosition) { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetPrev(POSITION &rPosition) { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetAt(POSITION position) { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
};

// ---------------------------------------------------------------- maps

// How a key of a map is hashed and compared.
template <class KEY>
struct CFwHashTraits {
  // Dropping the low four bits puts 16 neighbouring values in one bucket: keys 0x120 to 0x12F all
  // hash to 18, which is bucket 1 of 17.
  static UINT Hash(const KEY &key) { return UINT(UINT_PTR(key) >> 4); }
  static bool Equal(const KEY &a, const KEY &b) { return a == b; }
};
template <>
struct CFwHashTraits<CString> {
  static UINT Hash(const CString &key) {
    UINT h = 0;
    // The cast to BYTE keeps characters from 0x80 up from being sign-extended. For "ab" the hash
    // is 97 * 33 + 98 = 3299, bucket 1 of 17; longer texts simply wrap in 32 bits.
    for (LPCSTR p = key; *p; p++) h = h * 33 + UINT(BYTE(*p));
    return h;
  }
  static bool Equal(const CString &a, const CString &b) { return a == b; }
};
template <>
struct CFwHashTraits<ULONGLONG> {
  // Cutting to 32 bits before the shift gives the same bucket in 32-bit and 64-bit builds.
  // Addresses that differ only in the upper half share a bucket, and Equal tells them apart by all
  // 64 bits.
  static UINT Hash(const ULONGLONG &key) { return UINT(key & 0xFFFFFFFFu) >> 4; }
  static bool Equal(const ULONGLONG &a, const ULONGLONG &b) { return a == b; }
};

template <class KEY, class VALUE>
class CFwMap : public CObject {
  struct CAssoc {
    CAssoc *pNext;
    UINT nHashValue;  // the bucket
    KEY key;
    VALUE value;
  };

 public:
  explicit CFwMap(int nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
  ~CFwMap() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // The bucket a key goes to in this map.
  UINT BucketOf(const KEY &key) const { return CFwHashTraits<KEY>::Hash(key) % m_nHashTableSize; }

  // Sets the table size; called before the first insertion (the table is made
  // now when bAllocNow, else at the first insertion).
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) {
    // The map must be empty: FreeTable releases only the bucket table and not the associations,
    // and each association remembers its bucket for the old size. The table never grows by itself,
    // so 1700 entries in 17 buckets mean chains of 100 on average.
    ASSERT(m_nCount == 0 && nHashSize > 0);
    FreeTable();
    m_nHashTableSize = nHashSize;
    if (bAllocNow) MakeTable();
  }

  BOOL Lookup(const KEY &key, VALUE &rValue) const {
    CAssoc *p = Find(key);
    // On a miss rValue keeps what the caller put in it, and unlike operator[] nothing is inserted.
    if (p == nullptr) return FALSE;
    rValue = p->value;
    return TRUE;
  }
  // A missing key is inserted with a zero or empty value, so even reading through this operator
  // can change the map. The reference stays valid through later insertions, since associations do
  // not move.
  VALUE &operator[](const KEY &key) {
    CAssoc *p = Find(key);
    if (p == nullptr) {
      if (m_pHashTable == nullptr) MakeTable();
      UINT nBucket = BucketOf(key);
      // The new association takes the old chain as its successor and becomes the front of the
      // bucket, which gives the newest-first order.
      p = new CAssoc{m_pHashTable[nBucket], nBucket, key, VALUE()};
      m_pHashTable[nBucket] = p;
      m_nCount++;
    }
    return p->value;
  }
  void SetAt(const KEY &key, const VALUE &newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(const KEY &key) {
    if (m_pHashTable == nullptr) return FALSE;
    // ppPrev is the address of the link that leads to p, either the bucket slot or the pNext of
    // the one before, so the first association needs no special case.
    CAssoc **ppPrev = &m_pHashTable[BucketOf(key)];
    for (CAssoc *p = *ppPrev; p; ppPrev = &p->pNext, p = p->pNext) {
      if (CFwHashTraits<KEY>::Equal(p->key, key)) {
        *ppPrev = p->pNext;
        delete p;
        m_nCount--;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    if (m_pHashTable) {
      for (UINT i = 0; i < m_nHashTableSize; i++) {
        for (CAssoc *p = m_pHashTable[i]; p;) {
          // The successor has to be read before the delete.
          CAssoc *pNext = p->pNext;
          delete p;
          p = pNext;
        }
      }
    }
    FreeTable();
    m_nCount = 0;
  }

  // Returns a marker instead of a real association, so GetNextAssoc does the search for the first
  // one.
  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION &rNextPosition, KEY &rKey, VALUE &rValue) const {
    ASSERT(m_pHashTable != nullptr && rNextPosition != nullptr);
    CAssoc *p = reinterpret_cast<CAssoc *>(rNextPosition);
    // The marker is not an address that may be read, so it is replaced before p is used.
    if (rNextPosition == BEFORE_START_POSITION) p = FirstFrom(0);
    rKey = p->key;
    rValue = p->value;
    // At the end of a chain the search resumes in the following bucket: after the last association
    // of bucket 3 it starts at 4. The next position is fixed now, so the key just returned may be
    // removed, but removing the one after it leaves the position dangling.
    CAssoc *pNext = p->pNext ? p->pNext : FirstFrom(p->nHashValue + 1);
    rNextPosition = reinterpret_cast<POSITION>(pNext);
  }

 private:
  CAssoc *Find(const KEY &key) const {
    if (m_pHashTable == nullptr) return nullptr;
    for (CAssoc *p = m_pHashTable[BucketOf(key)]; p; p = p->pNext)
      if (CFwHashTraits<KEY>::Equal(p->key, key)) return p;
    return nullptr;
  }
  CAssoc *FirstFrom(UINT nBucket) const {
    for (; nBucket < m_nHashTableSize; nBucket++)
      if (m_pHashTable[nBucket]) return m_pHashTable[nBucket];
    return nullptr;
  }
  // The empty parentheses zero the slots; chains are recognised as empty by their null pointer.
  void MakeTable() { m_pHashTable = new CAssoc *[m_nHashTableSize](); }
  void FreeTable() {
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
  }

  CAssoc **m_pHashTable = nullptr;
  UINT m_nHashTableSize = 17;
  int m_nCount = 0;
  int m_nBlockSize;
};

#define FW_MAP_CLASS(name, key, value)            \
  class FW_API name : public CFwMap<key, value> { \
    DECLARE_DYNAMIC(name)                         \
   public:                                        \
    typedef CFwMap<key, value> FwBase;            \
    explicit name(int nBlockSize = 10);           \
    ~name() override;                             \
  };

// The "Word" keys and values are DWORD, so they keep 32 bits. Maps of pointers do not delete what
// the pointers refer to.
FW_MAP_CLASS(CMapPtrToPtr, void *, void *)
FW_MAP_CLASS(CMapPtrToWord, void *, DWORD)
FW_MAP_CLASS(CMapWordToPtr, DWORD, void *)
FW_MAP_CLASS(CMapWordToWord, DWORD, DWORD)
FW_MAP_CLASS(CMapWordToOb, DWORD, CObject *)
FW_MAP_CLASS(CMapStringToPtr, CString, void *)
FW_MAP_CLASS(CMapStringToOb, CString, CObject *)
FW_MAP_CLASS(CMapStringToString, CString, CString)
// Keys are 64-bit addresses (of the target, not of this program).
FW_MAP_CLASS(CMapAddrToPtr, ULONGLONG, void *)
#undef FW_MAP_CLASS

#endif
