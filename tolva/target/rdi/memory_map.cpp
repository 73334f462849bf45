// Reading the memory-map text file: region lines of base, size, name, bus
// width, access and timings, comment lines, and the kept region list.
#include "memory_map.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "tolva/target.h"

namespace {

enum { LineLength = 255, WordSize = 256 };

// Reads one line into `line`, keeping at most 255 characters; the rest of a
// longer line is skipped.  False at the end of the file.
bool read_line(FILE *file, char (&line)[LineLength + 1]) {
  size_t length = 0;
  int c;
  bool any = false;
  while ((c = fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (length < LineLength) line[length++] = char(c);
  }
  line[length] = '\0';
  if (length > 0 && line[length - 1] == '\r') line[length - 1] = '\0';
  return any;
}

bool width_code(unsigned long bytes, uint8_t *code) {
  switch (bytes) {
    case 1: *code = 0; return true;
    case 2: *code = 1; return true;
    case 4: *code = 2; return true;
    default: return false;
  }
}

bool access_bits(char *word, uint8_t *bits) {
  for (char *c = word; *c; ++c) *c = char(toupper(static_cast<unsigned char>(*c)));
  *bits = 0;
  if (strcmp(word, "NONE") == 0 || strcmp(word, "-") == 0) return true;
  for (const char *c = word; *c; ++c) {
    uint8_t bit = *c == 'R'   ? DbgRegionAccess_Read
                  : *c == 'W' ? DbgRegionAccess_Write
                  : *c == '*' ? DbgRegionAccess_Third
                              : 0;
    if (bit == 0 || (*bits & bit)) return false;
    *bits = uint8_t(*bits | bit);
  }
  return true;
}

// A time, optionally followed by "/" and a sequential time (which otherwise
// equals the first).
bool read_times(const char **text, uint32_t *time, uint32_t *sequential) {
  unsigned long value = 0;
  int used = 0;
  if (sscanf(*text, "%lu %n", &value, &used) < 1) return false;
  *text += used;
  *time = uint32_t(value);
  *sequential = uint32_t(value);
  if (**text == '/') {
    ++*text;
    if (sscanf(*text, "%lu %n", &value, &used) < 1) return false;
    *text += used;
    *sequential = uint32_t(value);
  }
  return true;
}

}  // namespace

int dbg_parse_memmap_line(const char *line, DbgMemRegionDesc *desc, char name[WordSize]) {
  unsigned long base = 0, size = 0, width = 0;
  char access[WordSize];
  int used = 0;
  // Words are read with the width of their buffers: a line holds at most 255
  // characters, so no word can pass them.
  if (sscanf(line, "%lx %lx %255s %lu %255s %n", &base, &size, name, &width, access, &used) < 5)
    return ErrMess_MapFile_Invalid;
  memset(desc, 0, sizeof *desc);
  desc->base = uint32_t(base);
  desc->size = uint32_t(size);
  if (!width_code(width, &desc->width) || !access_bits(access, &desc->access)) return ErrMess_MapFile_Invalid;
  const char *rest = line + used;
  if (!read_times(&rest, &desc->read_time, &desc->sequential_read_time) ||
      !read_times(&rest, &desc->write_time, &desc->sequential_write_time))
    return ErrMess_MapFile_Invalid;
  return 0;
}

int dbg_read_memmap(const char *file_name, DbgMemRegion **regions) {
  FILE *file = file_name ? fopen(file_name, "r") : nullptr;
  if (!file) return ErrMess_MapFile_NotFound;
  char line[LineLength + 1];
  int result = 0;
  while (result == 0 && read_line(file, line)) {
    const char *text = line;
    while (isspace(static_cast<unsigned char>(*text))) ++text;
    if (*text == '\0' || (text[0] == ';' && text[1] == ';')) continue;
    DbgMemRegionDesc desc;
    char name[WordSize];
    result = dbg_parse_memmap_line(text, &desc, name);
    if (result != 0 || !regions) continue;
    size_t name_length = strlen(name);
    DbgMemRegion *region = static_cast<DbgMemRegion *>(calloc(1, sizeof(DbgMemRegion) + name_length));
    if (!region) {
      result = ErrMess_OutOfStore;
      continue;
    }
    region->desc = desc;
    memcpy(region->name, name, name_length + 1);
    region->desc.name = region->name;
    region->next = *regions;
    *regions = region;
  }
  fclose(file);
  return result;
}

extern "C" int Dbg_VerifyMemMap(const char *file_name) { return dbg_read_memmap(file_name, nullptr); }
