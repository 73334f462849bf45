// The debug engine control's methods: one name for each dispatch id, shared
// by the router's wrapper that calls them, the engine control that serves
// them, the fake engine of the tests and the tests.  Every method takes one
// or two 32-bit arguments (engine objects as handle numbers, or plain words)
// and answers 0 (accepted) or the handle of the error the engine made.
// Methods 26 to 29 and 31 belong to the engine's method table but nothing in
// the debugger calls them; they keep the names of their ids.
#ifndef QOR_WINDOWED_ENGINE_METHODS_H
#define QOR_WINDOWED_ENGINE_METHODS_H

// X(name, dispatch id, number of arguments), in the order of the ids.
// clang-format off
#define QOR_ENGINE_METHODS(X)                                                  \
  X(GetData, 1, 1)          /* container: an item's data read into it */      \
  X(SetData, 2, 1)          /* container: its data written to the target */   \
  X(CreateItem, 3, 2)       /* item, single container for the one made */     \
  X(ModifyItem, 4, 2)       /* item, single container or result list */       \
  X(DeleteItem, 5, 1)       /* item or input list handed back */              \
  X(Connect, 6, 2)          /* environment, single container */               \
  X(LoadTarget, 7, 2)       /* connection, 0 */                               \
  X(GetItemList, 8, 2)      /* owner, list of the items it holds */           \
  X(LoadImage, 9, 1)        /* file request */                                \
  X(ReloadImage, 10, 1)     /* image */                                       \
  X(LoadSymbols, 11, 1)     /* file request */                                \
  X(LoadMemory, 12, 1)      /* file request */                                \
  X(DumpMemory, 13, 1)      /* file request */                                \
  X(StepIn, 14, 1)          /* thread */                                      \
  X(Step, 15, 1)            /* thread */                                      \
  X(StepOut, 16, 1)         /* thread */                                      \
  X(Go, 17, 1)              /* thread */                                      \
  X(RunTo, 18, 1)           /* run-to request */                              \
  X(Stop, 19, 1)            /* thread */                                      \
  X(SetPC, 20, 2)           /* set-PC request, 0 */                           \
  X(ExpandList, 21, 2)      /* item, list of its children */                  \
  X(GetInternalList, 22, 2) /* owner, list */                                 \
  X(OpenFile, 23, 2)        /* file request, single container */              \
  X(GetLines, 24, 2)        /* line request, list */                          \
  X(InterleaveFile, 25, 2)  /* input container, single container */           \
  X(Method26, 26, 2)        /* two values */                                  \
  X(Method27, 27, 2)        /* two values */                                  \
  X(Method28, 28, 2)        /* two values */                                  \
  X(Method29, 29, 1)        /* one value */                                   \
  X(Profile, 30, 2)         /* profile file request, 0 */                     \
  X(Method31, 31, 2)        /* two values */                                  \
  X(SetEnvironment, 32, 2)  /* 0, environment (or a single container) */      \
  X(PollExecution, 33, 2)   /* thread, 0 */                                   \
  X(GetFormatFiles, 34, 2)  /* engine processor, list */                      \
  X(TraceRequest, 35, 2)    /* engine processor, trace request */             \
  X(LoadTraceData, 36, 1)   /* trace data request */
// clang-format on

enum tagDBE_METHOD : long {
#define QOR_ENGINE_METHOD_ID(name, id, arguments) DBE_METHOD_##name = id,
  QOR_ENGINE_METHODS(QOR_ENGINE_METHOD_ID)
#undef QOR_ENGINE_METHOD_ID
};

// The number of arguments a method takes (1 or 2); 0 for an id that names
// no method.
constexpr int EngineMethodArguments(long id) {
#define QOR_ENGINE_METHOD_ARGUMENTS(name, method_id, arguments) \
  if (id == method_id) return arguments;
  QOR_ENGINE_METHODS(QOR_ENGINE_METHOD_ARGUMENTS)
#undef QOR_ENGINE_METHOD_ARGUMENTS
  return 0;
}

#endif
