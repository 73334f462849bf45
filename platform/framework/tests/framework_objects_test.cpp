// Runtime classes across the program and an extension library, exceptions
// across the library boundary, events, critical sections and worker threads.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "framework.h"
#include "test_extension.h"

// A class of the same name as one of the extension library's: the program's
// is found first.
class CShadowedWidget : public CObject {
  DECLARE_DYNCREATE(CShadowedWidget)
 public:
  int m_nOwner = 1;
};
IMPLEMENT_DYNCREATE(CShadowedWidget, CObject)

class CProgramBase : public CObject {
  // DECLARE_DYNAMIC gives the class a runtime class but no way to create objects from it, so
  // CreateObject on CProgramBase answers null while IsKindOf still works. CProgramDerived uses the
  // DYNCREATE pair and can be made by name.
  DECLARE_DYNAMIC(CProgramBase)
};
IMPLEMENT_DYNAMIC(CProgramBase, CObject)
class CProgramDerived : public CProgramBase {
  DECLARE_DYNCREATE(CProgramDerived)
};
IMPLEMENT_DYNCREATE(CProgramDerived, CProgramBase)

namespace framework_objects_test {

TEST(RuntimeClasses, KindsAndCreation) {
  CProgramDerived d;
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CProgramBase)));
  EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(d.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
  EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "CProgramDerived");
  EXPECT_EQ(RUNTIME_CLASS(CProgramBase)->CreateObject(), nullptr);  // not creatable
  // Creation by name goes through the list of registered classes, so it works only because
  // IMPLEMENT_DYNCREATE put CProgramDerived there. The caller owns the object and deletes it.
  CObject *o = CRuntimeClass::CreateObject("CProgramDerived");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CProgramDerived)));
  delete o;
}

TEST(RuntimeClasses, LookupReachesExtensionLibrariesAfterTheProgram) {
  CRuntimeClass *pClass = CRuntimeClass::FromName("CExtensionWidget");
  ASSERT_NE(pClass, nullptr);
  // The pointers are compared, not the names: the lookup must answer the very CRuntimeClass object
  // the library exports, since a second copy of it would break IsKindOf across the boundary.
  EXPECT_EQ(pClass, RUNTIME_CLASS(CExtensionWidget));
  CObject *o = pClass->CreateObject();
  ASSERT_NE(o, nullptr);
  // Asserted rather than expected, because the static_cast below is valid only for an object of
  // this class.
  ASSERT_TRUE(o->IsKindOf(RUNTIME_CLASS(CExtensionWidget)));
  EXPECT_EQ(static_cast<CExtensionWidget *>(o)->m_nMagic, 0x5EED);
  delete o;

  // Both modules register a CShadowedWidget. RUNTIME_CLASS here means the class declared at the
  // top of this file, so the comparison fails if the library's class is found first.
  EXPECT_EQ(CRuntimeClass::FromName("CShadowedWidget"), RUNTIME_CLASS(CShadowedWidget));
  EXPECT_EQ(CRuntimeClass::FromName("CCmdTarget"), RUNTIME_CLASS(CCmdTarget));  // the framework's own
  EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
}

TEST(Exceptions, CrossTheLibraryBoundaryAsTheirClass) {
  try {
    ThrowExtensionError(7);
    // FAIL ends the test function at once, so a call that returns without throwing can't pass
    // unnoticed.
    FAIL() << "nothing thrown";
  } catch (CExtensionError *e) {
    EXPECT_EQ(e->m_nCode, 7);
    // Exceptions are thrown as pointers and the handler that ends one must dispose of it. Delete
    // is used instead of the delete operator because not every exception is on the heap.
    e->Delete();
  }
  try {
    ThrowExtensionError(8);
  } catch (CException *e) {
    // Caught through the base class, the exception must still know its own class, although it was
    // made in the other module.
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CExtensionError)));
    e->Delete();
  }
}

TEST(Exceptions, KindsCaughtAsCException) {
  struct Case {
    // The lambdas in the table capture nothing, which is what lets them convert to plain function
    // pointers.
    void (*thrower)();
    CRuntimeClass *kind;
  };
  const Case cases[] = {
      {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
      {[] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException)},
      {[] { AfxThrowOleException(E_FAIL); }, RUNTIME_CLASS(COleException)},
      {[] { AfxThrowOleDispatchException(1000, "no such unit"); }, RUNTIME_CLASS(COleDispatchException)},
  };
  for (const Case &c : cases) {
    try {
      c.thrower();
      // Unlike FAIL, ADD_FAILURE doesn't leave the function, so the remaining kinds are still
      // tried.
      ADD_FAILURE() << "nothing thrown";
    } catch (CException *e) {
      EXPECT_TRUE(e->IsKindOf(c.kind)) << c.kind->m_lpszClassName;
      char text[128];
      if (e->IsKindOf(RUNTIME_CLASS(COleDispatchException))) {
        auto *d = static_cast<COleDispatchException *>(e);
        EXPECT_EQ(d->m_wCode, 1000);
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_STREQ(text, "no such unit");
      }
      e->Delete();  // the memory exception is static: Delete leaves it
    }
  }
}

TEST(Synchronisation, EventsResetAsTheyWereMade) {
  CEvent autoReset;  // not signalled, auto-reset
  // A timeout of 0 makes Lock a poll: it answers at once whether the event was signalled, and on
  // an auto-reset event a successful poll also uses the signal up.
  EXPECT_FALSE(autoReset.Lock(0));
  autoReset.SetEvent();
  EXPECT_TRUE(autoReset.Lock(0));
  EXPECT_FALSE(autoReset.Lock(0));  // one waiter released per set

  CEvent manual(TRUE, TRUE);  // signalled, manual-reset
  EXPECT_TRUE(manual.Lock(0));
  EXPECT_TRUE(manual.Lock(0));
  manual.ResetEvent();
  EXPECT_FALSE(manual.Lock(0));

  CMutex named(FALSE, "fw-test-mutex-object");
  // The first object must still be alive here. A named mutex lasts only while a handle to it is
  // open, so the second object finds the existing one and says so.
  CMutex again(FALSE, "fw-test-mutex-object");
  EXPECT_FALSE(named.AlreadyExisted());
  EXPECT_TRUE(again.AlreadyExisted());
}

TEST(CommandLine, FlagsFileAndShellCommand) {
  struct Case {
    std::vector<std::pair<const char *, BOOL>> params;  // (text without its '-' or '/', flag)
    BOOL embedded, automated;
    int command;
    const char *file;
  };
  const Case cases[] = {
      {{}, FALSE, FALSE, CCommandLineInfo::FileNew, ""},
      {{{"Embedding", TRUE}}, TRUE, FALSE, CCommandLineInfo::FileNew, ""},
      {{{"automation", TRUE}}, FALSE, TRUE, CCommandLineInfo::FileNew, ""},
      {{{"nologo", TRUE}, {"image.zof", FALSE}}, FALSE, FALSE, CCommandLineInfo::FileOpen, "image.zof"},
  };
  for (const Case &c : cases) {
    // Each case starts from a fresh object, since ParseParam accumulates what it sees. The loop's
    // third argument is true only for the last parameter, and never comes up for the empty list,
    // which must leave the defaults: FileNew and an empty name.
    CCommandLineInfo info;
    for (size_t i = 0; i < c.params.size(); i++)
      info.ParseParam(c.params[i].first, c.params[i].second, i + 1 == c.params.size());
    EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    EXPECT_EQ(info.m_bRunAutomated, c.automated);
    EXPECT_EQ(int(info.m_nShellCommand), c.command);
    EXPECT_STREQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_bShowSplash, !(c.embedded || c.automated));
  }
}

// State shared by the four workers. The counter is touched only under the section, finished only
// through an interlocked increment, and done is a manual-reset event that starts unsignalled.
struct Shared {
  CCriticalSection section;
  long counter = 0;
  CEvent done{FALSE, TRUE};
  long finished = 0;
};

// Adds 5000 to the counter in separate read and write steps, taking the section anew for each step
// of the loop. Without the lock, two threads could read the same value and one addition would be
// lost. Yielding between the read and the write, ten times per thread (i = 0, 500, ... 4500),
// makes such a loss likely to show.
UINT add_many(LPVOID p) {
  Shared *s = static_cast<Shared *>(p);
  for (int i = 0; i < 5000; i++) {
    CSectionLock lock(s->section);
    long v = s->counter;
    if (i % 500 == 0) SwitchToThread();  // let another thread try to enter meanwhile
    s->counter = v + 1;
  }
  // The interlocked increment returns the new value, so exactly one worker sees 4 and sets the
  // event. The 4 must match the number of threads the test starts.
  if (InterlockedIncrement(&s->finished) == 4) s->done.SetEvent();
  return 0;
}

TEST(Synchronisation, WorkerThreadsUnderOneSectionLock) {
  Shared s;
  // The thread objects are kept until their threads have ended: a worker
  // still ending while the test (and then the process) goes on would use
  // what is gone by then.
  std::vector<CWinThread *> threads;
  for (int i = 0; i < 4; i++) {
    // Started suspended so that m_bAutoDelete is cleared before the thread can run. Otherwise a
    // quick worker could end and delete its own object while the test still holds the pointer.
    CWinThread *thread = AfxBeginThread(add_many, &s, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    threads.push_back(thread);
  }
  ASSERT_TRUE(s.done.Lock(60000));
  for (CWinThread *thread : threads) {
    // The event is set before add_many returns, so it doesn't mean that the threads have ended.
    // Waiting on each handle does, and only then may the object be deleted.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(*thread, 60000));
    delete thread;
  }
  // Four workers times 5000 gives 20000. The lock is declared after s, so it leaves the section
  // before s and the section in it are destroyed.
  CSectionLock lock(s.section);
  EXPECT_EQ(s.counter, 20000);
}

}  // namespace framework_objects_test
