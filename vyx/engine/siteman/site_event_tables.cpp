// The text-view actions of the site events and the refreshes of register
// and memory writes.
#include "site_event_tables.h"

#include "shell/views/tev3_doc.h"
#include "shell/views/tev3_view.h"
#include "site_man.h"

namespace {

void RefreshDisassembly(CTEV3View *view, CDBE_Param) {
  if (view->GetMode() == 2)
    if (CTEV3Doc *doc = view->GetTEV3Document()) doc->RefreshDisassembly();
}
void ImageRemoved(CTEV3View *view, CDBE_Param data) { view->OnImageRemoved(static_cast<CDBE_Image *>(data)); }
void ImageUnloaded(CTEV3View *view, CDBE_Param) { view->OnImageUnloadedEvent(); }
void ImageReloaded(CTEV3View *view, CDBE_Param) { view->OnImageReloadedEvent(); }
void FrameTitle(CTEV3View *view, CDBE_Param) { view->UpdateFrameTitle(); }
void ViewFont(CTEV3View *view, CDBE_Param data) {
  view->SetViewFont(static_cast<const LOGFONTA *>(static_cast<const void *>(data)));
}
void TabSize(CTEV3View *view, CDBE_Param data) { view->SetTabSize(static_cast<int>(data.GetLong())); }
void Refresh(CTEV3View *view, CDBE_Param) { view->OnRefresh(); }

using S = CSiteMan;
constexpr RefreshStep kMemoryWrite[] = {
    {false, S::kProcMemory, true, true},  {false, S::kProcMemoryLocate, true, true},
    {false, S::kProcRTOS, false, true},   {false, S::kProcVariables, false, false},
    {false, S::kProcWatch, false, false}, {true, S::kViewWatch, false, false},
};
constexpr RefreshStep kRegisterWrite[] = {
    {true, S::kViewRegisters, false, false}, {false, S::kProcRegisters, false, false},
    {false, S::kProcRTOS, false, true},      {false, S::kProcVariables, false, false},
    {false, S::kProcWatch, false, false},    {true, S::kViewWatch, false, false},
};
constexpr RefreshStep kValueWrite[] = {
    {false, S::kProcVariables, false, false}, {true, S::kViewRegisters, false, false},
    {false, S::kProcRegisters, false, false}, {false, S::kProcRTOS, false, true},
    {false, S::kProcWatch, false, false},     {true, S::kViewWatch, false, false},
    {true, S::kViewInternals, false, true},
};

constexpr RefreshRow kRefreshRows[] = {
    {QC_Memory, kMemoryWrite, 6, false},   {QC_Reg, kRegisterWrite, 6, false},    {QC_Value, kValueWrite, 7, true},
    {QC_Expression, kValueWrite, 7, true}, {QC_DataFormat, kValueWrite, 7, true},
};

}  // namespace

const TextViewEvent kTextViewEvents[] = {
    {5, RefreshDisassembly}, {6, ImageRemoved}, {7, ImageUnloaded}, {9, ImageReloaded},
    {13, FrameTitle},        {14, ViewFont},    {16, TabSize},      {33, Refresh},
};
const int kTextViewEventCount = sizeof kTextViewEvents / sizeof kTextViewEvents[0];

const TextViewEvent *FindTextViewEvent(int code) {
  for (const TextViewEvent &entry : kTextViewEvents)
    if (entry.code == code) return &entry;
  return nullptr;
}

const RefreshStep kMemoryRefresh[] = {
    {false, CSiteMan::kProcMemory, true, true},
    {false, CSiteMan::kProcMemoryLocate, true, true},
};
const int kMemoryRefreshCount = 2;

const RefreshRow *FindRefreshRow(int item_kind) {
  for (const RefreshRow &row : kRefreshRows)
    if (row.item_kind == item_kind) return &row;
  return nullptr;
}
