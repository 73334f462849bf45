// CSiteDescriptor: one kind of view hosted in a docking bar (a site): the
// view control's CLSID text and the bar caption (both from the string table),
// the docking style, the bar style bits, whether several bars of the kind may
// be open at once, the bars of the kind open now and the instance numbers in
// use.  The control id of a bar names its kind and instance:
// bits 0-15 the kind index, bit 16 the processor-view flag, bits 20 and up
// the instance number (multi-instance kinds only).
#ifndef VYX_ENGINE_SITEMAN_SITES_SITE_DESCRIPTOR_H
#define VYX_ENGINE_SITEMAN_SITES_SITE_DESCRIPTOR_H

#include <cstdint>

#include "framework.h"

class IViewBar;

class CSiteDescriptor {
 public:
  // Instances 0 to 31 of a multi-instance kind, one bit each in the mask.
  enum { kInstanceLimit = 32 };
  // Docking styles: docked left with the border on the right (align-left
  // 0x1000 | right border 0x0400), docked at the bottom with the border on
  // top (align-bottom 0x8000 | top border 0x0200).
  enum : uint32_t { kDockLeft = 5120, kDockBottom = 33280 };

  // Loads the title and the CLSID text from the string table; no bars, no
  // instance in use.
  CSiteDescriptor(int processor_view, int kind, int bar_style, int multi_instance, uint32_t docking_style,
                  UINT title_id, UINT clsid_id);
  // A copy has the kind, styles, texts and instance mask, but no bars.
  CSiteDescriptor(const CSiteDescriptor &other);
  CSiteDescriptor &operator=(const CSiteDescriptor &other);
  // Deletes every bar still on the list.
  ~CSiteDescriptor();

  CString GetName() const { return m_strClsid; }
  CString GetTitle() const { return m_strTitle; }
  int IsProcessorView() const { return m_nProcessorView; }
  int GetKindIndex() const { return m_nKind; }
  int GetBarStyle() const { return m_nBarStyle; }
  int IsMultiInstance() const { return m_nMultiInstance; }
  uint32_t GetDockingStyle() const { return m_nDockingStyle; }
  uint32_t GetInstanceMask() const { return m_nInstanceMask; }

  int ControlIdFor(int instance) const;
  static int InstanceFromId(int control_id) { return static_cast<int>(static_cast<uint32_t>(control_id) >> 20); }
  // The control id of the instance to use for a new bar: instance 0 for a
  // single-instance kind, else the lowest instance not in use, -1 when all
  // 32 are.  The instance is not marked.
  int AllocInstance() const;

  // Puts the bar at the head of the list; a multi-instance kind marks the
  // bar's instance and answers whether it was marked already.
  BOOL AddBar(IViewBar *bar);
  // Takes the bar off the list; a multi-instance kind frees its instance and
  // answers whether it was marked.
  BOOL RemoveBar(IViewBar *bar);
  BOOL RemoveFirstBar();
  // Deletes every bar (each takes itself off the list) and frees every
  // instance.
  void CloseAllBars();
  // Enumeration from the head (position null): the bar at the position and
  // the next position, null after the last.
  POSITION NextBar(POSITION position, IViewBar *&bar) const;
  IViewBar *GetFirstBar() const;
  int GetBarCount() const { return m_bars.GetCount(); }

 private:
  // The instance bit of a bar's control id; 0 outside 0-31.
  static uint32_t InstanceBit(IViewBar *bar);

  CString m_strClsid;
  int m_nProcessorView;
  int m_nKind;
  int m_nBarStyle;
  int m_nMultiInstance;
  uint32_t m_nDockingStyle;
  mutable CPtrList m_bars;  // most recently added first
  CString m_strTitle;
  uint32_t m_nInstanceMask = 0;
};

#endif
