/* Invariants: states that the code itself rules out, said as such.
 *
 *   if (!QOR_INVARIANT(instance->lift_count > 0)) return ErrMess_Internal;
 *
 * QOR_INVARIANT(condition) is 1 when the condition holds.  When it does not,
 * it reports the broken invariant (source file, line and the condition's text)
 * to the installed handler and is 0, so that the enclosing operation goes on to
 * return its internal error exactly as a product build always does.
 *
 * Which handler runs is decided at run time, so that the same object code
 * behaves as a product in the deliverables and loudly in the test programs
 * that link it:
 *   - in a build without NDEBUG the handler starts as QorInvariant_Abort,
 *     which prints the report to stderr and ends the program;
 *   - in a build with NDEBUG (the product) there is none: the report goes
 *     nowhere and only the internal error remains;
 *   - the shared main of the test programs installs one that fails the
 *     running test.
 *
 * A branch the code never takes says so with a condition that is a text:
 *
 *   default: QOR_INVARIANT(!"the tables hold no other kind"); return ErrMess_Internal;
 *
 * Use it only where the code guarantees the state by construction.  Whatever
 * outside input can cause (a file, an agent, a model library, the user, a
 * client's arguments) keeps its ordinary result code.
 *
 * Each deliverable carries its own copy of the handler (shared/invariant/invariant.cpp). */
#ifndef QOR_INVARIANT_H
#define QOR_INVARIANT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Called with the source file, line and text of a condition that does not hold. */
typedef void QorInvariantHandler(const char *file, int line, const char *condition);

/* Installs `handler` (NULL: none, the report is dropped) and returns the one
 * it replaces.  Safe to call from any thread. */
QorInvariantHandler *QorInvariant_SetHandler(QorInvariantHandler *handler);

/* The loud handler: prints "file(line): invariant does not hold: condition"
 * to stderr and aborts. */
void QorInvariant_Abort(const char *file, int line, const char *condition);

/* Passes a broken invariant to the installed handler, if any; answers 0. */
int QorInvariant_Broken(const char *file, int line, const char *condition);

#ifdef __cplusplus
}
#endif

#define QOR_INVARIANT(condition) \
  (__builtin_expect(!!(condition), 1) || QorInvariant_Broken(__FILE__, __LINE__, #condition))

#endif
