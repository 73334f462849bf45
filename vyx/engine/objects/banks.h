// The memory bank, register bank and register objects (kind 0): automation
// objects over one engine object each, made on demand by the site manager
// when a client asks for a processor's memory banks, a unit's register banks
// or a bank's registers.  Each engine object's user word points back to its
// object, so a second request finds the same object.  None of them releases
// its engine object.
#ifndef VYX_ENGINE_OBJECTS_BANKS_H
#define VYX_ENGINE_OBJECTS_BANKS_H

#include <vector>

#include "tev3_object.h"

class CRegister;

class CMemBank : public CTargetObj {
  DECLARE_DYNCREATE(CMemBank)
 public:
  CMemBank();
  // The user word is set only when a bank is given.
  explicit CMemBank(CDBE_MemBank *bank);
  ~CMemBank() override;

 protected:
  void OnDispose() override;

 public:
  CDBE_MemBank *GetEngineBank() const { return m_pEngineBank; }

  long GetHandle();
  BSTR GetNameText();
  int GetIsBigEndian();

  DECLARE_DISPATCH_MAP()

 private:
  CDBE_MemBank *m_pEngineBank;
};

class CRegBank : public CTargetObj {
  DECLARE_DYNCREATE(CRegBank)
 public:
  CRegBank();
  explicit CRegBank(CDBE_RegBank *bank);
  ~CRegBank() override;

 protected:
  void OnDispose() override;

 public:
  CDBE_RegBank *GetEngineBank() const { return m_pEngineBank; }

  long GetHandle();
  BSTR GetNameText();
  short GetNumRegisters();
  short GetID();
  LPDISPATCH Registers();

  DECLARE_DISPATCH_MAP()

 private:
  CDBE_RegBank *m_pEngineBank;
};

class CRegister : public CTargetObj {
  DECLARE_DYNCREATE(CRegister)
 public:
  CRegister();
  explicit CRegister(CDBE_Reg *reg);
  ~CRegister() override;

 protected:
  void OnDispose() override;

 public:
  CDBE_Reg *GetEngineRegister() const { return m_pEngineReg; }

  long GetHandle();
  BSTR GetNameText();
  LPDISPATCH GetBank();
  short GetSizeInBytes();
  BSTR Format(LPCSTR format_name, LPCSTR definition);
  void SetValue(LPCSTR value);
  BSTR GetValue();

  DECLARE_DISPATCH_MAP()

 private:
  CDBE_Reg *m_pEngineReg;
};

// Registers: the register objects of the bank's engine registers in engine
// order; each engine register is read again first, a register without an
// object gets one from the site manager and is left out when that fails.
std::vector<CRegister *> RegBankRegisterItems(CDBE_RegBank *bank);

// SizeInBytes of a register of a width in bits: (bits + 7) / 8 up to 64 bits,
// 127 for wider ones.
short RegisterSizeInBytes(unsigned bits);

#endif
