// The words of the debugger's events as the views' tests make them: an
// engine object's address, and the address of a thread the engine has
// deleted (a word that must not be read as a thread).
#ifndef QOR_VIEWS_BASE_TESTING_ENGINE_WORDS_H
#define QOR_VIEWS_BASE_TESTING_ENGINE_WORDS_H

#include "framework.h"
#include "quillet.h"

namespace views_testing {

inline LONG_PTR Word(const CQuillet *object) { return reinterpret_cast<LONG_PTR>(object); }

inline LONG_PTR GoneThreadWord() {
  CDBE_Thread *gone = new CDBE_Thread("gone");
  const LONG_PTR word = Word(gone);
  delete gone;
  return word;
}

}  // namespace views_testing

#endif
