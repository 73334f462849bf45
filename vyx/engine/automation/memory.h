// CMemory: the automation object of a block of target memory (an engine
// memory object it attaches itself to): the block's range, its bytes read
// from and written to the target, single bytes of the buffer, the buffer
// formatted unit by unit with a display format, and a search of the buffer
// for a byte string.  Unit sizes, offsets and lengths are bounded so that
// no access leaves the buffer: outside them a member answers its empty
// result and touches nothing.
#ifndef VYX_ENGINE_AUTOMATION_MEMORY_H
#define VYX_ENGINE_AUTOMATION_MEMORY_H

#include <string>
#include <vector>

#include "framework.h"
#include "quillet.h"

class CTargetObj;

class CMemory : public CCmdTarget {
  DECLARE_DYNCREATE(CMemory)
 public:
  // The largest block SetRange accepts (AUTO_MaxMemoryRange).
  enum : long { kMaxRange = 0x1000000 };

  // Wraps no memory block.
  CMemory();
  // Over an engine memory object: attaches itself to it, and asks the
  // router to release it when destroyed.
  explicit CMemory(CDBE_Memory *memory);
  ~CMemory() override;

  // The wrapped engine memory object while it lives, else null.
  CDBE_Memory *GetEngineMemory() const;

  // ------------------------------------------------ automation members (ids 1 to 12)
  long GetHandle();
  LPDISPATCH GetBank();
  LPDISPATCH GetThread();
  BSTR Format(LPCSTR format_name, LPCSTR definition, short unit_size, long offset, short length);
  void SetRange(LPCSTR start, long size);
  long GetSizeInBytes();
  BSTR GetStartAddr();
  void SetInBuffer(long offset, long value, short unused);
  long GetFromBuffer(long offset, short unused);
  void SetToTarget();
  void GetFromTarget();
  BSTR FindInMemory(LPCSTR pattern, long base_address);

  // The search report of a pattern in bytes (FindInMemory's answer).
  static std::string FindReport(const std::string &pattern, const unsigned char *buffer, unsigned long size,
                                unsigned long base_address);

 private:
  // The unit object attached to the block's thread, or null.
  CTargetObj *Unit(CDBE_Memory *memory) const;

  CDBE_Memory *m_pMemory;

  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

extern const IID IID_IMemory;

#endif
