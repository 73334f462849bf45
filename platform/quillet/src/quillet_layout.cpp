// The layouts that callers rely on word by word.  In the 32-bit
// configuration: the common base is a virtual table, the class tag and the
// option word; an external object adds its GUI handle and its name (one
// pointer); so the sixth word of an exception is its code and the sixth word
// of local options its thread; a container adds the request id, so the
// originator of an event is its fifth word and the event value its sixth; a
// console request's fields follow in the order the router reads them.  The
// 64-bit configuration keeps the same order with pointer-sized words.
#include "quillet_containers.h"

#include <cstddef>

// The classes have virtual tables, so their layout is the compiler's; the
// single, non-virtual inheritance used here lays them out in order, which is
// what these checks pin.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

struct QuilletLayout {
  static constexpr std::size_t kWord = sizeof(void *);
  static constexpr std::size_t kBase = kWord + 8;  // virtual table, tag, options
  static constexpr std::size_t kExternal = kBase + 2 * kWord;

  static_assert(sizeof(CDBE_Param) == kWord, "a handle is one pointer-sized word");
  static_assert(sizeof(CDBE_Index) == 4, "an index is one int");
  static_assert(offsetof(CQuillet, m_nClass) == kWord, "class tag after the virtual table");
  static_assert(offsetof(CQuillet, m_nOptions) == kWord + 4, "option word after the tag");
  static_assert(sizeof(CQuillet) == (kWord == 4 ? 12 : 16), "common base");
  static_assert(offsetof(CDBE_External, m_pGUIHandle) == kBase, "GUI handle");
  static_assert(offsetof(CDBE_External, m_strName) == kBase + kWord, "name");
  static_assert(sizeof(CDBE_External) == kExternal, "external object");
  static_assert(offsetof(CDBE_Exception, m_nCode) == kExternal, "exception bits after the name");
  static_assert(offsetof(CDBE_LocalOptions, m_pThread) == kExternal, "thread after the name");
  static_assert(offsetof(CDBEC_Container, m_nRequestId) == kBase, "request id");
  static_assert(offsetof(CDBEC_Event, m_originator) == (kWord == 4 ? 16 : 24), "originator");
  static_assert(offsetof(CDBEC_Event, m_nValue) == (kWord == 4 ? 20 : 32), "event value after the originator");
  static_assert(offsetof(CDBEC_IORequest, m_nKind) == (kWord == 4 ? 24 : 36), "kind");
  static_assert(offsetof(CDBEC_IORequest, m_nStyle) == (kWord == 4 ? 28 : 40), "style");
  static_assert(offsetof(CDBEC_IORequest, m_pBuffer) == (kWord == 4 ? 32 : 48), "text buffer");
  static_assert(offsetof(CDBEC_IORequest, m_nLength) == (kWord == 4 ? 36 : 56), "16-bit length");
  static_assert(offsetof(CDBEC_IORequest, m_nAnswer) == (kWord == 4 ? 40 : 60), "answer");
  static_assert(offsetof(CDBEC_IORequest, m_bIncomplete) == (kWord == 4 ? 44 : 64), "incomplete flag");
  // The trace objects' words from 0x14 on in the 32-bit layout: the buffer
  // control's twenty words in a row (0x14 to 0x60); the run control's three
  // words, the buffer address at 0x20 (pointer-sized and aligned in the
  // 64-bit layout), the count and the started word.
  static_assert(offsetof(CDBE_TraceBufferControl, m_nWords) == kExternal, "trace buffer words");
  static_assert(kWord != 4 || offsetof(CDBE_TraceBufferControl, m_nWords) == 0x14, "flags word at 0x14");
  static_assert(sizeof(CDBE_TraceBufferControl::m_nWords) == 0x64 - 0x14, "words up to 0x60");
  static_assert(offsetof(CDBE_TraceRunControl, m_nWords) == kExternal, "run control words");
  static_assert(offsetof(CDBE_TraceRunControl, m_pBuffer) == (kWord == 4 ? 0x20 : 48), "buffer address");
  static_assert(sizeof(CDBE_TraceRunControl::m_pBuffer) == kWord, "a pointer-sized buffer address");
  static_assert(offsetof(CDBE_TraceRunControl, m_nCount) == (kWord == 4 ? 0x24 : 56), "word count");
  static_assert(offsetof(CDBE_TraceRunControl, m_nStarted) == (kWord == 4 ? 0x28 : 60), "started word");
};

// The 32-bit words, numbered from 1, that the engine's callers read.
static_assert(QuilletLayout::kWord != 4 || QuilletLayout::kExternal / 4 + 1 == 6, "sixth word");
