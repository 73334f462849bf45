// State the framework library shares between its own sources.
#ifndef FW_INTERNAL_H
#define FW_INTERNAL_H

#include <unordered_map>
#include <vector>

#include "framework.h"
#include "fw_ctrl.h"
#include "fw_dlg.h"

namespace fw {

// The modules searched for resources and classes, in search order: the
// resource module (the program unless switched), the extension libraries in
// the order their records were made, the framework library.
std::vector<HMODULE> search_modules();
// The module that holds the given address (code or data).
HMODULE module_of(const void *address);

// The program's one application object and its thread object (the same
// object), set by its constructor.
extern CWinApp *the_app;
extern CWinThread *app_thread;

// A map from handles to the objects that wrap them, per thread: permanent
// objects (attached by their owners) and temporary wrappers made for foreign
// handles, deleted at idle time.
template <class HANDLE_T, class OBJECT>
struct HandleMap {
  std::unordered_map<HANDLE_T, OBJECT *> permanent;
  std::unordered_map<HANDLE_T, OBJECT *> temporary;

  OBJECT *find_permanent(HANDLE_T h) const {
    auto it = permanent.find(h);
    return it == permanent.end() ? nullptr : it->second;
  }
  // The permanent object, else a temporary one (made by `make`).
  template <class MAKE>
  OBJECT *from_handle(HANDLE_T h, MAKE make) {
    if (h == nullptr) return nullptr;
    if (OBJECT *p = find_permanent(h)) return p;
    auto it = temporary.find(h);
    if (it != temporary.end()) return it->second;
    OBJECT *p = make(h);
    temporary[h] = p;
    return p;
  }
  void set_permanent(HANDLE_T h, OBJECT *p) {
    permanent[h] = p;
    auto it = temporary.find(h);
    if (it != temporary.end()) {
      it->second->ForgetHandle();
      delete it->second;
      temporary.erase(it);
    }
  }
  void remove(HANDLE_T h, OBJECT *p) {
    auto it = permanent.find(h);
    if (it != permanent.end() && it->second == p) permanent.erase(it);
    auto t = temporary.find(h);
    if (t != temporary.end() && t->second == p) temporary.erase(t);
  }
  void delete_temporary() {
    auto doomed = std::move(temporary);
    temporary.clear();
    for (auto &entry : doomed) {
      entry.second->ForgetHandle();
      delete entry.second;
    }
  }
};

struct ThreadMaps {
  HandleMap<HWND, CWnd> windows;
  HandleMap<HMENU, CMenu> menus;
  HandleMap<HDC, CDC> dcs;
  HandleMap<HGDIOBJ, CGdiObject> gdi;
};
// The maps of the calling thread.
ThreadMaps &thread_maps();

}  // namespace fw

// While it lives, the next window made on this thread is attached to pWnd
// (and subclassed) before its first message.
struct CWndCreateHook {
  explicit CWndCreateHook(CWnd *pWnd);
  ~CWndCreateHook();
  CWnd *m_pOld;
};

namespace fw {
// The message loop's walk of PreTranslateMessage from the message's window up
// through its parents to pMainWnd.
BOOL pre_translate_walk(MSG *pMsg, CWnd *pMainWnd);
}  // namespace fw

// Frees the temporary image-list wrappers of the calling thread.
void fw_delete_image_list_temps();

#endif
