// CImage: the target object of a program image loaded on a processor (kind
// 2), and its automation members.  It keeps the address index of the image's
// low-level symbols for the disassembly line windows, and the load options
// used again when the image is reloaded.  The engine image's user word points
// back to it.
#ifndef VYX_ENGINE_OBJECTS_IMAGE_H
#define VYX_ENGINE_OBJECTS_IMAGE_H

#include <vector>

#include "address_index.h"
#include "tev3_object.h"

class CTEV3File;
class CUnit;

class CImage : public CTargetObj {
  DECLARE_DYNCREATE(CImage)
 public:
  // The load option word: bit 1 profiling on, bit 0 call-graph profiling
  // (clear: flat).
  static constexpr unsigned long kLoadCallGraph = 0x1;
  static constexpr unsigned long kLoadProfiling = 0x2;

  CImage();
  explicit CImage(CDBE_Image *image);
  ~CImage() override;

 protected:
  void OnDispose() override;

 public:
  CDBE_Image *GetEngineImage() const { return m_pEngineImage; }

  // Empties the address index and enters every low-level symbol of the
  // engine image by its address (a later symbol at the same address wins).
  void BuildAddressIndex();
  // The symbol at a 32-bit address, whose key is the address sign-extended to
  // 64 bits: 1 with the symbol, 0 with null.
  int LookupAsmLine(unsigned long address, CDBE_LowLevel *&symbol) const;
  const CAddressIndex &GetAddressIndex() const { return m_index; }

  // The profiling mark: set by the Profile start command, cleared by stop
  // and by a reload.
  bool IsProfiling() const { return m_bProfiling != 0; }
  void SetProfiling(bool on) { m_bProfiling = on ? 1 : 0; }
  // The load options and the profiling interval (microseconds).
  unsigned long GetLoadOptions() const { return m_nLoadOptions; }
  void SetLoadOptions(unsigned long options) { m_nLoadOptions = options; }
  unsigned long GetProfilingInterval() const { return m_nInterval; }
  void SetProfilingInterval(unsigned long interval) { m_nInterval = interval; }
  // Copies the options from the engine image's profiling, mode and interval
  // words (done when the object is made), and writes them back into those
  // words (before a reload).
  void ReadLoadOptions();
  void WriteLoadOptions();

  // ------------------------------------------------ automation members
  long GetHandle();
  BSTR GetNameText();
  LPDISPATCH GetProcessor();
  short GetID();
  LPDISPATCH Threads();
  LPDISPATCH LowLevel();
  LPDISPATCH Files();
  LPDISPATCH Functions();
  LPDISPATCH Variables();
  LPDISPATCH Classes();
  void SetCmdLine(LPCSTR text);
  BSTR GetCmdLine();
  LPDISPATCH AsmLines(LPCSTR address, long length, short mode);

  DECLARE_DISPATCH_MAP()

 private:
  CDBE_Image *m_pEngineImage;
  CAddressIndex m_index;
  int m_bProfiling;
  unsigned long m_nLoadOptions;
  unsigned long m_nInterval;
};

// ------------------------------------------------ the items of the collections
// Each answers, in order, the objects its automation member hands out.

// Threads: the units of the engine image's threads (threads without a unit
// are left out).
std::vector<CUnit *> ImageThreadItems(CDBE_Image *image);
// LowLevel: the engine low-level symbols, in the image's order.
std::vector<CDBE_LowLevel *> ImageLowLevelItems(CDBE_Image *image);
// Files: the source-file objects linked to the image.
std::vector<CTEV3File *> ImageFileItems(CImage *image);
// Functions, Variables, Classes: the engine image's list, sorted first.
std::vector<CDBE_Function *> ImageFunctionItems(CDBE_Image *image);
std::vector<CDBE_Variable *> ImageVariableItems(CDBE_Image *image);
std::vector<CDBE_Class *> ImageClassItems(CDBE_Image *image);
// AsmLines: the line-request mode word of a mode (0x1000 for 0, 0x2000 for
// 1, 0x4000 for 3, else 0x8000), and the lines of the image from the address
// over the length, asked with the kind mode word + 8; the router's status
// (ROUTER_Ok when the lines were read; the caller owns them).
unsigned long AsmLinesModeWord(short mode);
unsigned long ImageAsmLineItems(CImage *image, unsigned long long address, long length, short mode,
                                std::vector<CDBE_External *> &lines);

#endif
