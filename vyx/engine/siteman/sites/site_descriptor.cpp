// CSiteDescriptor: construction from the tables and by copy, the control ids
// and instance numbers, and the list of open bars.
#include "site_descriptor.h"

#include "view_bar_site.h"

// Describes one kind of view and tracks its open bars. AllocInstance offers a free control id,
// AddBar and RemoveBar keep the list and the instance mask in step with the bars, and the
// destructor closes whatever is still open. The mask is used only for multi-instance kinds.
CSiteDescriptor::CSiteDescriptor(int processor_view, int kind, int bar_style, int multi_instance,
                                 uint32_t docking_style, UINT title_id, UINT clsid_id)
    : m_nProcessorView(processor_view),
      m_nKind(kind),
      m_nBarStyle(bar_style),
      m_nMultiInstance(multi_instance),
      m_nDockingStyle(docking_style),
      m_bars(10) {
  m_strClsid.LoadString(clsid_id);
  m_strTitle.LoadString(title_id);
}

CSiteDescriptor::CSiteDescriptor(const CSiteDescriptor &other) : m_bars(10) { *this = other; }

CSiteDescriptor &CSiteDescriptor::operator=(const CSiteDescriptor &other) {
  if (this == &other) return *this;
  m_nProcessorView = other.m_nProcessorView;
  m_nKind = other.m_nKind;
  m_nBarStyle = other.m_nBarStyle;
  m_nMultiInstance = other.m_nMultiInstance;
  m_nDockingStyle = other.m_nDockingStyle;
  m_strClsid = other.m_strClsid;
  m_strTitle = other.m_strTitle;
  m_nInstanceMask = other.m_nInstanceMask;
  // The bars stay with their own descriptor.
  return *this;
}

CSiteDescriptor::~CSiteDescriptor() { CloseAllBars(); }

int CSiteDescriptor::ControlIdFor(int instance) const {
  // The kind fills the low 16 bits, bit 16 marks a processor view and the instance starts at bit
  // 20: processor kind 3, instance 2 gives 0x210003.
  int id = (m_nKind & 0xFFFF) | (m_nProcessorView ? (1 << 16) : 0);
  if (m_nMultiInstance) id |= instance << 20;
  return id;
}

// Reserves nothing: the instance counts as taken once AddBar has the bar. Returns -1 when all are
// in use.
int CSiteDescriptor::AllocInstance() const {
  if (!m_nMultiInstance) return ControlIdFor(0);
  for (int instance = 0; instance < kInstanceLimit; ++instance)
    if ((m_nInstanceMask & (1u << instance)) == 0) return ControlIdFor(instance);
  return -1;
}

uint32_t CSiteDescriptor::InstanceBit(IViewBar *bar) {
  int instance = InstanceFromId(bar->GetControlId());
  return instance >= 0 && instance < kInstanceLimit ? 1u << instance : 0;
}

// The answer is not success: TRUE means the instance bit was already set.
BOOL CSiteDescriptor::AddBar(IViewBar *bar) {
  if (!bar) return FALSE;
  // The newest bar goes to the head and is the one GetFirstBar returns.
  m_bars.AddHead(bar);
  if (!m_nMultiInstance) return FALSE;
  uint32_t bit = InstanceBit(bar);
  BOOL was_set = (m_nInstanceMask & bit) != 0;
  m_nInstanceMask |= bit;
  return was_set;
}

BOOL CSiteDescriptor::RemoveBar(IViewBar *bar) {
  if (!bar) return FALSE;
  if (POSITION pos = m_bars.Find(bar)) m_bars.RemoveAt(pos);
  if (!m_nMultiInstance) return FALSE;
  // The instance is read from the bar's control id, so the bar must still be alive here.
  uint32_t bit = InstanceBit(bar);
  BOOL was_set = (m_nInstanceMask & bit) != 0;
  m_nInstanceMask &= ~bit;
  return was_set;
}

BOOL CSiteDescriptor::RemoveFirstBar() {
  if (m_bars.IsEmpty()) return FALSE;
  return RemoveBar(static_cast<IViewBar *>(m_bars.GetHead()));
}

void CSiteDescriptor::CloseAllBars() {
  while (!m_bars.IsEmpty()) {
    IViewBar *bar = static_cast<IViewBar *>(m_bars.GetHead());
    delete bar;  // the bar's destruction takes it off the list
    // A bar that did not take itself off is taken off here, so that the
    // loop always ends.
    if (!m_bars.IsEmpty() && m_bars.GetHead() == bar) m_bars.RemoveHead();
  }
  m_nInstanceMask = 0;
}

// A null position starts at the head, and null comes back with the last bar. With two bars the
// second call returns null; passing that on would start over, so callers stop there.
POSITION CSiteDescriptor::NextBar(POSITION position, IViewBar *&bar) const {
  if (!position) position = m_bars.GetHeadPosition();
  if (!position) {
    bar = nullptr;
    return nullptr;
  }
  bar = static_cast<IViewBar *>(m_bars.GetNext(position));
  return position;
}

IViewBar *CSiteDescriptor::GetFirstBar() const {
  return m_bars.IsEmpty() ? nullptr : static_cast<IViewBar *>(m_bars.GetHead());
}
