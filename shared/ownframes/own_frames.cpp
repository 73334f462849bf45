// A module that carries its own copy of the compiler's runtime registers its
// unwind tables with that copy, so that an exception it throws finds its
// frames even in a process that also loaded the shared runtime library.
//
// On 32-bit x86 Windows C++ exceptions unwind through DWARF frame tables
// (.eh_frame), which a module's start-up code registers with an unwinder.
// That code registers them with the shared runtime library
// (libgcc_s_dw2-1.dll) wherever it is already loaded, even in a module that
// throws through its own, statically linked unwinder: that unwinder then finds
// none of the module's frames, and the module's first exception ends the
// process (std::terminate), even one the module catches itself.  The windowed
// side loads the shared library, and then the toolbox, the simulator and the
// models: every one of their exceptions would abort it.  So at start-up this
// module looks whether its own unwinder knows its frames, and where it does
// not, registers the image's frame table, the section that holds the entry the
// shared library found, with it.  64-bit Windows unwinds through tables the
// image itself lists, and exceptions whose unwinding is not DWARF need none of
// this: there the file is empty.
#if defined(_WIN32) && defined(__i386__) && !defined(__SEH__) && !defined(__USING_SJLJ_EXCEPTIONS__)

#include <stdint.h>
#include <windows.h>

extern "C" {
// The frame registry of the unwinder linked into this module.
struct dwarf_eh_bases {
  void *tbase;
  void *dbase;
  void *func;
};
const void *_Unwind_Find_FDE(void *pc, dwarf_eh_bases *bases);
void __register_frame_info(const void *begin, void *object);
}

namespace {

using FindFdeProc = const void *(*)(void *, dwarf_eh_bases *);

// The registry's record of one table (six words in this runtime; room to
// spare), which it keeps for the module's life.
alignas(16) void *own_table_record[16];

// The start of the section of the module's image at `base` that holds the
// address, or null.
const uint8_t *section_start(const uint8_t *base, const void *address) {
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return nullptr;
  const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(base);
  const IMAGE_SECTION_HEADER *section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
    if (offset >= section->VirtualAddress && offset - section->VirtualAddress < section->Misc.VirtualSize)
      return base + section->VirtualAddress;
  return nullptr;
}

// Runs after the start-up code has registered the tables (its own
// constructor runs first) and before any other code of the module.
__attribute__((constructor)) void register_own_frames() {
  void *pc = reinterpret_cast<void *>(&register_own_frames);
  dwarf_eh_bases bases;
  if (_Unwind_Find_FDE(pc, &bases)) return;  // registered with this module's unwinder already
  HMODULE shared = GetModuleHandleA("libgcc_s_dw2-1.dll");
  if (!shared) return;
  auto shared_find =
      reinterpret_cast<FindFdeProc>(reinterpret_cast<void (*)()>(GetProcAddress(shared, "_Unwind_Find_FDE")));
  const void *entry = shared_find ? shared_find(pc, &bases) : nullptr;
  HMODULE self = nullptr;
  if (!entry ||
      !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(pc), &self))
    return;
  // The frame table is a section of its own, which begins with its first record.
  if (const uint8_t *table = section_start(reinterpret_cast<const uint8_t *>(self), entry))
    __register_frame_info(table, own_table_record);
}

}  // namespace

#endif
