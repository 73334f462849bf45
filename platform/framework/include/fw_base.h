// Basic definitions of the application framework: the platform's headers, the
// export macro of the framework library, checks and positions.
#ifndef FW_BASE_H
#define FW_BASE_H

#include "fw_platform.h"

#include <cstddef>
#include <cstdarg>
#include <utility>

// Classes and functions of the framework library.  Programs and libraries built
// on it import them; the library itself exports them.
#ifdef QOR_FRAMEWORK_BUILD
#define FW_API __declspec(dllexport)
#else
#define FW_API __declspec(dllimport)
#endif

// A class of an extension library: exported by the library that defines
// QOR_EXTENSION_BUILD for itself, imported by its users.
#ifdef QOR_EXTENSION_BUILD
#define AFX_EXT_CLASS __declspec(dllexport)
#else
#define AFX_EXT_CLASS __declspec(dllimport)
#endif

// An opaque position in a list or a map.
struct __POSITION {};
typedef __POSITION *POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

// Checks of the framework's own callers.  A failed check is reported through
// the framework's assertion hook (a test makes it fail the running test); in a
// build with NDEBUG it does nothing.
extern "C" FW_API void AfxAssertFailedLine(const char *file, int line, const char *condition);
typedef void (*AFX_ASSERT_HOOK)(const char *file, int line, const char *condition);
extern "C" FW_API AFX_ASSERT_HOOK AfxSetAssertHook(AFX_ASSERT_HOOK hook);

#ifdef NDEBUG
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#else
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__, #f))
#define VERIFY(f) ASSERT(f)
#endif
#define ASSERT_VALID(p)  ASSERT((p) != NULL)
#define TRACE(...)       ((void)0)
#define TRACE0(s)        ((void)0)
#define UNUSED_ALWAYS(x) ((void)(x))

#define AFXAPI
#define AFX_CDECL
#define afx_msg
#define AFX_DATA
#define AFX_INLINE inline

#endif
