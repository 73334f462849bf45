// The base of every object of the target object tree.  CTEV3Object gives an
// object its name, kind, flag bits and its id in the site manager's object
// table; CTargetObj adds the relations that make the tree (a parent with
// children, containers by kind with the objects they contain, linked peers)
// and the engine object the target object stands for.  Relations are plain
// references that each object undoes when it is destroyed.
#ifndef VYX_ENGINE_OBJECTS_TEV3_OBJECT_H
#define VYX_ENGINE_OBJECTS_TEV3_OBJECT_H

#include <vector>

#include "framework.h"
#include "quillet.h"

class CTargetObj;

// Object kinds (CTEV3Object::GetType).
enum : int {
  TARGETOBJ_Bank = 0,  // memory bank, register bank or register
  TARGETOBJ_Processor = 1,
  TARGETOBJ_Image = 2,
  TARGETOBJ_Group = 3,
  TARGETOBJ_Unit = 4,
  TARGETOBJ_File = 5,
  TARGETOBJ_Target = 8,
};

class CTEV3Object : public CCmdTarget {
  DECLARE_DYNCREATE(CTEV3Object)
 public:
  // Empty name, kind 0.
  CTEV3Object();
  CTEV3Object(const char *name, int kind);
  // Takes the engine object's name.
  CTEV3Object(CDBE_External *engine, int kind);
  // Disposes of the object (below) when that was not done.
  ~CTEV3Object() override;

  // What an owner does in place of deleting the object, which clients may
  // still hold: dispose of it, then give up the owner's reference.  The
  // object is freed at its last release.
  void Discard();
  // Unlinks the object at once: it leaves the site manager's table and its
  // relations, and lets go of its engine object, so that its automation
  // members answer that it wraps none.  Done once; the destructor does it
  // when nobody did.
  void Dispose();
  bool IsDisposed() const { return m_bDisposed; }

  // Writes the object's header lines to the dump log.
  virtual void Dump();
  virtual int GetType() const;
  virtual CString GetName() const;
  void SetName(const char *name);

  // flags = (flags & ~mask) | (mask & value).
  void SetFlags(unsigned long mask, unsigned long value);
  unsigned long GetFlags() const { return m_nFlags; }

  // The id in the site manager's object table; 0 when not registered.
  int GetId() const { return m_nId; }
  void SetId(int id) { m_nId = id; }

 protected:
  // Each class lets go of what it holds, then calls its base's.
  virtual void OnDispose();

  int m_nId;
  CString m_strName;
  int m_nKind;
  unsigned long m_nFlags;

 private:
  bool m_bDisposed = false;
};

// A list of object references: slot 0 is never used, an empty slot holds
// null, a new entry takes the first empty slot from 1 on (appended when there
// is none), and removal empties slots without moving the other entries.
class CTargetObjList {
 public:
  enum { kInitialSlots = 32, kGrowBy = 10 };
  CTargetObjList();

  // Nothing changes when the object is already in the list.
  void Add(CTargetObj *object);
  // Empties every slot that holds the object.
  void Remove(CTargetObj *object);
  bool Contains(const CTargetObj *object) const;
  // The next non-empty slot after the position (0 starts): the object, with
  // the position left on its slot; null at the end, with the position at the
  // list's length.  The kind-filtered form passes over objects of other kinds.
  CTargetObj *GetNext(int &position) const;
  CTargetObj *GetNextOfKind(int kind, int &position) const;
  // Whether a slot is non-empty (scanned from the last slot down).
  bool HasAny() const;
  // Every slot emptied; the length stays.
  void Clear();
  int GetSize() const { return static_cast<int>(m_slots.size()); }
  CTargetObj *GetAt(int index) const;

 private:
  std::vector<CTargetObj *> m_slots;
};

class CTargetObj : public CTEV3Object {
  DECLARE_DYNCREATE(CTargetObj)
 public:
  // Container slots 1 processor, 2 image, 3 group, 4 unit, 5 and 6 further
  // kinds; slot 0 unused.  Other kinds set nothing and read null.
  enum { kFirstContainerKind = 1, kLastContainerKind = 6 };

  // No relations: the site manager makes the links.  The parent argument is
  // not used.  Made over an engine object, the object takes its name and
  // stands for it (the target, which keeps its engine target apart, clears
  // that again).
  CTargetObj();
  CTargetObj(CTargetObj *parent, const char *name, int kind);
  CTargetObj(CTargetObj *parent, CDBE_External *engine, int kind);
  // Undoes every relation so that no other object keeps a reference to it.
  ~CTargetObj() override;

 protected:
  void OnDispose() override;

 public:
  virtual void SetParent(CTargetObj *parent);
  void ClearParent() { m_pParent = nullptr; }
  CTargetObj *GetParent() const { return m_pParent; }

  virtual void AddChild(CTargetObj *child);
  void RemoveChild(CTargetObj *child);
  CTargetObj *GetNextChild(int &position) const;
  CTargetObj *GetNextChildOfKind(int kind, int &position) const;

  virtual void SetContainer(int kind, CTargetObj *container);
  void ClearContainer(int kind);
  CTargetObj *GetContainer(int kind) const;

  virtual void AddContained(CTargetObj *object);
  void RemoveContained(CTargetObj *object);
  CTargetObj *GetNextContained(int &position) const;
  CTargetObj *GetNextContainedOfKind(int kind, int &position) const;

  virtual void AddLinked(CTargetObj *object);
  void RemoveLinked(CTargetObj *object);
  CTargetObj *GetNextLinked(int &position) const;
  CTargetObj *GetNextLinkedOfKind(int kind, int &position) const;
  BOOL IsLinked(const CTargetObj *object) const;

  BOOL HasChildren() const;
  BOOL HasContained() const;
  BOOL HasChildrenOrContained() const;

  // The header lines, then parent, containers 1-4, children and contained.
  void Dump() override;

  // The engine object this object stands for (null for the target, which
  // keeps its engine target in a field of its own).
  CDBE_External *GetEngineObject() const { return m_pEngineObject; }
  void SetEngineObject(CDBE_External *engine) { m_pEngineObject = engine; }

 protected:
  CTargetObjList m_contained;
  CTargetObjList m_children;
  CTargetObj *m_pParent;
  CTargetObj *m_pContainers[kLastContainerKind + 1];
  CTargetObjList m_linked;
  CDBE_External *m_pEngineObject;
};

#endif
