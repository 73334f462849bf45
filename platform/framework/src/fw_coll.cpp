// Runtime classes of the collections.
#include "fw_internal.h"

// Generates the runtime class record, constructor and destructor of the array, list and map
// classes from two macros, the second for classes whose constructor hands a block size to the
// base.
#define FW_COLLECTION(name)        \
  IMPLEMENT_DYNAMIC(name, CObject) \
  name::name() {}                  \
  name::~name() {}
// FwBase has to name a base of the class here, as it stands in the constructor's initialiser list.
#define FW_BLOCK_COLLECTION(name)                    \
  IMPLEMENT_DYNAMIC(name, CObject)                   \
  name::name(int nBlockSize) : FwBase(nBlockSize) {} \
  name::~name() {}

FW_COLLECTION(CPtrArray)
FW_COLLECTION(CObArray)
FW_COLLECTION(CDWordArray)
FW_COLLECTION(CUIntArray)
FW_COLLECTION(CWordArray)
FW_COLLECTION(CByteArray)
FW_COLLECTION(CStringArray)

FW_BLOCK_COLLECTION(CPtrList)
FW_BLOCK_COLLECTION(CObList)
FW_BLOCK_COLLECTION(CStringList)

FW_BLOCK_COLLECTION(CMapPtrToPtr)
FW_BLOCK_COLLECTION(CMapPtrToWord)
FW_BLOCK_COLLECTION(CMapWordToPtr)
FW_BLOCK_COLLECTION(CMapWordToWord)
FW_BLOCK_COLLECTION(CMapWordToOb)
FW_BLOCK_COLLECTION(CMapStringToPtr)
FW_BLOCK_COLLECTION(CMapStringToOb)
FW_BLOCK_COLLECTION(CMapStringToString)
FW_BLOCK_COLLECTION(CMapAddrToPtr)

#undef FW_COLLECTION
#undef FW_BLOCK_COLLECTION
