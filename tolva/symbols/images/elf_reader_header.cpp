// The ELF image reader's identification and header entries: byte order,
// entry point, load areas merged from the loadable segments, read-only and
// read-write areas, and the executable sections.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "elf_fields.h"
#include "elf_layout.h"
#include "image_readers.h"
#include "target_records.h"

namespace {

// Recognises an ELF image by its first bytes and turns its headers into the lists and bounds kept
// in Dbg_ImageInfo. Identification stores a partly filled header copy there; the header entry
// completes it, settles the byte order before reading any multi-byte field, then walks the
// segments and finally the sections. That order matters: the segment walk compares against the
// entry address, and the section walk looks up the load areas the segment walk made. The debug
// entry later reads the same header copy and frees it.
const uint8_t kMagic[4] = {0x7F, 'E', 'L', 'F'};

// Asks the client whether an image of the other byte order may be loaded;
// an accepted image flips the image-order flag.
int accept_byte_order(DbgProcessorState *state, bool image_big_endian) {
  DbgController *controller = state->controller;
  bool target_big_endian = controller->byte_order == DbgOrder_Big;
  if (image_big_endian == target_big_endian) return 0;
  // With no procedure installed to ask, the image is refused just as when the client answers no.
  if (!controller->symbols.ask_opposite_byte_order) return ErrMess_WrongByteSex;
  if (!controller->symbols.ask_opposite_byte_order(state, image_big_endian ? 1 : 0)) return ErrMess_WrongByteSex;
  controller->image_byte_order_differs = !controller->image_byte_order_differs;
  return 0;
}

// Puts the new area at the head, so the list runs newest first: read_segments extends the head
// when merging, and the section lookup starts from the last area.
bool new_load_area(Dbg_ImageInfo *info, uint32_t offset, uint32_t address, uint32_t file_size,
                   uint32_t memory_size) {
  DbgLoadArea *area = static_cast<DbgLoadArea *>(calloc(1, sizeof(DbgLoadArea)));
  if (!area) return false;
  *area = DbgLoadArea{info->load_areas, offset, address, file_size, memory_size};
  info->load_areas = area;
  ++info->load_area_count;
  return true;
}

int read_segments(DbgProcessorState *state, Dbg_ImageInfo *info, FILE *file, uint32_t offset, uint32_t count) {
  uint8_t *headers;
  int result = image_read_block(file, offset, count * elf::kProgramHeaderSize, &headers);
  if (result != 0) return result;

  // Where the previous loadable segment ended in the file and in memory,
  // remembered only when its file size equals its memory size.
  bool continues = false;
  uint32_t continue_offset = 0, continue_address = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *header = headers + i * elf::kProgramHeaderSize;
    if (elf_word(state, header, elf::kSegmentType) != elf::kSegmentLoadable) continue;
    uint32_t memory_size = elf_word(state, header, elf::kSegmentMemorySize);
    // A segment that occupies no memory makes no area and leaves the merge state as it was.
    if (memory_size == 0) continue;
    uint32_t file_offset = elf_word(state, header, elf::kSegmentOffset);
    uint32_t address = elf_word(state, header, elf::kSegmentAddress);
    uint32_t file_size = elf_word(state, header, elf::kSegmentFileSize);
    bool writable = (elf_word(state, header, elf::kSegmentFlags) & elf::kSegmentWritable) != 0;

    // Unsigned subtraction tests both bounds at once: an entry below the address wraps to a huge
    // value and fails. The segment holding the entry becomes the read-only area; a later one
    // starting exactly at its limit either extends it or, if writable, becomes the read-write
    // area.
    if (info->entry - address < memory_size) {
      info->ro_base = address;
      info->ro_limit = address + memory_size;
    } else if (address == info->ro_limit) {
      if (writable) {
        info->rw_base = address;
        info->rw_limit = address + memory_size;
      } else {
        info->ro_limit = address + memory_size;
      }
    }

    // Merges only when file and memory both carry on without a gap. Offset 0x34, address 0x8000,
    // both sizes 0x100 expects 0x134 and 0x8100 next; a follower there with file size 0x20 and
    // memory size 0x80 gives one area of 0x120 and 0x180.
    if (continues && info->load_areas && file_offset == continue_offset && address == continue_address) {
      info->load_areas->file_size += file_size;
      info->load_areas->memory_size += memory_size;
    } else if (!new_load_area(info, file_offset, address, file_size, memory_size)) {
      free(headers);
      return ErrMess_OutOfStore;
    }
    // Zero-filled memory beyond the file bytes ends the run, since later bytes would no longer lie
    // at a constant distance from their file offset.
    continues = file_size == memory_size;
    continue_offset = file_offset + file_size;
    continue_address = address + memory_size;
  }
  free(headers);
  return 0;
}

// Puts an executable section into the list, kept sorted by section address.
int add_exec_section(Dbg_ImageInfo *info, uint32_t mapped, uint32_t address, uint32_t size) {
  DbgExecSection *section = static_cast<DbgExecSection *>(calloc(1, sizeof(DbgExecSection)));
  if (!section) return ErrMess_OutOfStore;
  section->mapped_address = mapped;
  section->section_address = address;
  section->size = size;
  // Walking the links rather than the nodes lets the head be replaced like any other; equal
  // addresses keep their arrival order.
  DbgExecSection **link = &info->exec_sections;
  while (*link && (*link)->section_address <= address) link = &(*link)->next;
  section->next = *link;
  *link = section;
  return 0;
}

int read_exec_sections(DbgProcessorState *state, Dbg_ImageInfo *info, FILE *file, uint32_t offset, uint32_t count) {
  if (offset == 0 || count == 0) return 0;
  uint8_t *headers;
  int result = image_read_block(file, offset, count * elf::kSectionHeaderSize, &headers);
  if (result != 0) return result;
  const uint32_t wanted = elf::kSectionAllocated | elf::kSectionExecutable;
  for (uint32_t i = 0; i < count && result == 0; ++i) {
    const uint8_t *header = headers + i * elf::kSectionHeaderSize;
    uint32_t flags = elf_word(state, header, elf::kSectionFlags);
    if (elf_word(state, header, elf::kSectionType) != elf::kTypeProgramData) continue;
    if ((flags & wanted) != wanted || (flags & elf::kSectionWritable)) continue;
    uint32_t section_offset = elf_word(state, header, elf::kSectionOffset);
    uint32_t size = elf_word(state, header, elf::kSectionSize);
    const DbgLoadArea *area = info->load_areas;
    while (area && area->file_offset > section_offset) area = area->next;
    // The section must lie wholly within the area's file bytes; 64-bit sums keep a large offset
    // plus size from wrapping past the check.
    if (!area || uint64_t(section_offset) + size > uint64_t(area->file_offset) + area->file_size) {
      result = ErrMess_BadQIF;
      break;
    }
    // With an area at file offset 0x34 and address 0x8000, a section at offset 0x134 is mapped at
    // 0x8100.
    uint32_t mapped = area->address + (section_offset - area->file_offset);
    result = add_exec_section(info, mapped, elf_word(state, header, elf::kSectionAddress), size);
  }
  free(headers);
  return result;
}

}  // namespace

// Returns 0 for a foreign file as well as a match; only a match sets header_copy.
int image_elf_identify(DbgProcessorState *, Dbg_ImageInfo *info, const uint8_t *first, FILE *) {
  if (memcmp(first, kMagic, sizeof kMagic) != 0) return 0;
  uint8_t *copy = static_cast<uint8_t *>(calloc(1, elf::kHeaderSize));
  if (!copy) return ErrMess_OutOfStore;
  memcpy(copy, first, DbgImage_IdentifySize);
  info->header_copy = copy;
  return 0;
}

int image_elf_read_header(DbgProcessorState *state, Dbg_ImageInfo *info, FILE *file) {
  uint8_t *header = static_cast<uint8_t *>(info->header_copy);
  if (image_read(file, elf::kHeaderSize - DbgImage_IdentifySize, header + DbgImage_IdentifySize) != 0)
    return ErrMess_BadQIF;
  DbgController *controller = state->controller;
  // Starts afresh for each image, because accept_byte_order toggles this flag and a toggle left
  // from an earlier image would be undone.
  controller->image_byte_order_differs = controller->byte_order_differs;
  int result = accept_byte_order(state, header[elf::kDataEncoding] == elf::kBigEndian);
  if (result != 0) return result;

  info->entry = elf_word(state, header, elf::kEntry);
  uint32_t segments_offset = elf_word(state, header, elf::kProgramHeaderOffset);
  if (header[elf::kClass] != elf::kClass32 || elf_half(state, header, elf::kMachine) != elf::kMachineQor ||
      segments_offset == 0)
    return ErrMess_BadQIF;

  info->load_area_count = 0;
  info->load_areas = nullptr;
  // All ones stands for a bound not found, and remains when no segment contains the entry.
  info->ro_base = info->ro_limit = info->rw_base = info->rw_limit = 0xFFFFFFFFu;
  result = read_segments(state, info, file, segments_offset, elf_half(state, header, elf::kProgramHeaderCount));
  if (result != 0) return result;

  info->address_width = 32;
  info->header_loaded = 0;
  // The maker's linker says by bit 1 whether there is an entry point; other
  // producers leave the bit clear and write their ABI version in the top
  // byte, and their images start at the entry address.
  uint32_t flags = elf_word(state, header, elf::kFlags);
  info->has_entry = (flags & elf::kFlagHasEntry) != 0 || (flags >> elf::kFlagAbiVersionShift) != 0;
  return read_exec_sections(state, info, file, elf_word(state, header, elf::kSectionHeaderOffset),
                            elf_half(state, header, elf::kSectionHeaderCount));
}
