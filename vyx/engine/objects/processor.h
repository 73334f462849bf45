// CProcessor: the target object of one processor of the target (kind 1),
// and its automation members.  It keeps the processor's disassembly mode
// word and the follow-ups of the next image load (flash download, run after
// load, the argument text).  The engine processor's user word points back
// to it.
#ifndef VYX_ENGINE_OBJECTS_PROCESSOR_H
#define VYX_ENGINE_OBJECTS_PROCESSOR_H

#include <vector>

#include "tev3_object.h"

class CImage;
class CMemBank;
class IObjectSite;

class CProcessor : public CTargetObj {
  DECLARE_DYNCREATE(CProcessor)
 public:
  // Disassembly mode words.
  enum : unsigned long {
    kModeAuto = 0x8000,  // mixed, by image: once an image is loaded
    kModeQor = 0x2000,   // at creation
    kModeLisk = 0x1000,
    kModeBytecode = 0x4000,
  };

  CProcessor();
  explicit CProcessor(CDBE_Processor *processor);
  // Clears the engine processor's user word.
  ~CProcessor() override;

 protected:
  void OnDispose() override;

 public:
  CDBE_Processor *GetEngineProcessor() const { return m_pEngineProcessor; }
  CString GetName() const override;
  unsigned long GetDisassemblyMode() const { return m_nDisassemblyMode; }
  void SetDisassemblyMode(unsigned long mode) { m_nDisassemblyMode = mode; }

  // A flash download was asked for: the next image load starts the program
  // and the stop that follows unloads the image.
  bool IsFlashDownloadPending() const { return m_bFlashDownloadPending; }
  void SetFlashDownloadPending(bool on) { m_bFlashDownloadPending = on; }
  // Start the program once the next image has loaded.
  bool IsRunAfterLoad() const { return m_bRunAfterLoad; }
  void SetRunAfterLoad(bool on) { m_bRunAfterLoad = on; }
  // The command-line argument text of the next image.
  CString GetPendingArguments() const { return m_strPendingArguments; }
  void SetPendingArguments(const char *text) { m_strPendingArguments = text; }
  // The processor's trace objects, obtained for the trace view (the
  // engine's; they live as long as the processor object).
  CDBE_TraceBufferControl *GetTraceBufferControl() const { return m_pTraceBufferControl; }
  void SetTraceBufferControl(CDBE_TraceBufferControl *control) { m_pTraceBufferControl = control; }
  CDBE_TraceRunControl *GetTraceRunControl() const { return m_pTraceRunControl; }
  void SetTraceRunControl(CDBE_TraceRunControl *control) { m_pTraceRunControl = control; }

  // ------------------------------------------------ automation members
  // (dispatch ids 1 to 9 in this order)
  long GetHandle();
  BSTR GetNameText();
  long GetProcType();
  LPDISPATCH GetThread();
  LPDISPATCH GetParentObject();
  short GetID();
  LPDISPATCH Images();
  LPDISPATCH MemoryBanks();
  BOOL CheckDefThread();

  DECLARE_DISPATCH_MAP()

 private:
  CDBE_Processor *m_pEngineProcessor;
  unsigned long m_nDisassemblyMode;
  bool m_bFlashDownloadPending;
  bool m_bRunAfterLoad;
  CString m_strPendingArguments;
  CDBE_TraceBufferControl *m_pTraceBufferControl = nullptr;
  CDBE_TraceRunControl *m_pTraceRunControl = nullptr;
};

// ------------------------------------------------ the items of the collections
// The image objects of the processor's engine images, in engine order
// (images without an object are left out).
std::vector<CImage *> ProcessorImageItems(const CProcessor *processor);
// The memory bank objects of the processor's engine banks, in engine order;
// a bank without an object gets one from the site manager, and a bank whose
// object cannot be made is left out.
std::vector<CMemBank *> ProcessorMemBankItems(const CProcessor *processor, IObjectSite *site_man);
// 1 when the engine processor has an engine thread with an object.
BOOL ProcessorHasThreadObject(const CProcessor *processor);

#endif
