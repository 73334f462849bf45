// The object model: every framework object is a CObject that knows its runtime
// class.  A runtime class record names the class, its schema number, its base
// and, for a dynamically creatable class, the function that makes one.  Every
// record is entered in one program-wide registry when its module is loaded, so
// that a class can be found by name across the program and its libraries.
#ifndef FW_OBJECT_H
#define FW_OBJECT_H

#include "fw_base.h"

class CObject;
class CArchive;
class CDumpContext;

struct FW_API CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;                         // 0xFFFF: not serialisable
  CObject *(*m_pfnCreateObject)();        // null: not dynamically creatable
  CRuntimeClass *(*m_pfnGetBaseClass)();  // null: no base (CObject)

  CRuntimeClass *GetBaseClass() const { return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr; }
  // A new object of the class, or null when the class cannot be created
  // dynamically or memory ran out.
  CObject *CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass *pBaseClass) const;

  // The class of this name: the program's classes first, then those of each
  // extension library in the order the libraries' records were made, then the
  // framework's own; null when none is called so.
  static CRuntimeClass *FromName(LPCSTR lpszClassName);
  // A new object of the class of this name (null as above).
  static CObject *CreateObject(LPCSTR lpszClassName);
};

// Enters a runtime class in the registry for as long as its module is loaded.
struct FW_API AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass *pNewClass);
  ~AFX_CLASSINIT();
  CRuntimeClass *m_pClass;
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)       \
 public:                                  \
  static CRuntimeClass class##class_name; \
  static CRuntimeClass *GetThisClass();   \
  CRuntimeClass *GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject *CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define FW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                         \
  static CRuntimeClass *_fw_base_of_##class_name() { return RUNTIME_CLASS(base_class_name); }           \
  CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)), wSchema, pfnNew, \
                                                 &_fw_base_of_##class_name};                            \
  CRuntimeClass *class_name::GetThisClass() { return &class_name::class##class_name; }                  \
  CRuntimeClass *class_name::GetRuntimeClass() const { return &class_name::class##class_name; }         \
  static AFX_CLASSINIT _fw_init_##class_name(&class_name::class##class_name);

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  FW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)         \
  CObject *class_name::CreateObject() { return new class_name; } \
  FW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)   \
  CObject *class_name::CreateObject() { return new class_name; } \
  FW_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)

class FW_API CObject {
 public:
  static CRuntimeClass classCObject;
  static CRuntimeClass *GetThisClass();
  virtual CRuntimeClass *GetRuntimeClass() const;
  virtual ~CObject();

  BOOL IsKindOf(const CRuntimeClass *pClass) const;
  BOOL IsSerializable() const;

  // Nothing to store or load: classes that keep state override it.
  virtual void Serialize(CArchive &ar);
  // Diagnostics: the base checks nothing and dumps the class name.
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext &dc) const;

 protected:
  CObject();

 private:
  CObject(const CObject &) = delete;
  CObject &operator=(const CObject &) = delete;
};

// A pointer of one class to an object known to be of it, checked in builds
// with checks.
template <class T>
T *DownCast(CObject *p) {
  ASSERT(p == nullptr || p->IsKindOf(RUNTIME_CLASS(T)));
  return static_cast<T *>(p);
}
#define STATIC_DOWNCAST(class_name, object) (DownCast<class_name>(object))
#define DYNAMIC_DOWNCAST(class_name, object)                                                                \
  ((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name)) ? static_cast<class_name *>(object) \
                                                                        : nullptr)

// The stream that Serialize is handed.  Nothing in the framework stores objects
// in archives; the class exists so that serialisable classes keep their shape.
class FW_API CArchive {
 public:
  enum Mode { store = 0, load = 1 };
  explicit CArchive(UINT nMode) : m_nMode(nMode) {}
  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }

 private:
  UINT m_nMode;
};

// Where Dump writes: the debugger's output, or nothing.
class FW_API CDumpContext {
 public:
  CDumpContext &operator<<(LPCSTR text);
  CDumpContext &operator<<(int n);
  CDumpContext &operator<<(const void *p);
};
FW_API extern CDumpContext afxDump;

#endif
