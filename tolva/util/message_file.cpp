// The tag table of the message files: loading files into it, looking tags up,
// recording load failures, and closing.
#include "message_file.h"

#include "containers.h"
#include "file_search.h"
#include "host_services.h"
#include "message_scan.h"

#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

enum {
  TagSlots = 2048,  // slots of the tag table
  SlotMask = TagSlots - 1,
  ProbeStep = 8,  // a probe chain has TagSlots / ProbeStep slots
  MissBufferSize = 80,
  FailureBufferSize = 256
};

const char kFailureTag[] = "msg_lookup_failed";
const char kBuiltInMissFormat[] = "<tag \"%s\" not found in message file>\n";

// One loaded file; the node owns the file's text.
struct MessageFile {
  MessageFile *next;
  char *text;
};

// Module-wide state.  Each slot points at an entry in a loaded text: the tag,
// its terminator, the decoded text and its terminator.
char **tag_table;
MessageFile *file_list;
bool failure_text_on;
char failure_text[FailureBufferSize];
char miss_buffer[MissBufferSize];
MsgCharWidths char_widths;

unsigned start_slot(uint32_t hash) { return (hash * 29) & SlotMask; }

const char *text_of(const char *entry) { return entry + strlen(entry) + 1; }

// The slot that holds the tag, or -1.
int find_slot(const char *tag) {
  if (!tag_table) return -1;
  unsigned start = start_slot(msg_tag_hash(tag, &char_widths));
  unsigned slot = start;
  do {
    if (!tag_table[slot]) return -1;
    if (strcmp(tag_table[slot], tag) == 0) return int(slot);
    slot = (slot + ProbeStep) & SlotMask;
  } while (slot != start);
  return -1;
}

// Takes the first slot of the tag's probe chain that is empty or holds the
// same tag; false when the chain is full of other tags.
bool enter_entry(char *entry, uint32_t hash) {
  unsigned start = start_slot(hash);
  unsigned slot = start;
  do {
    if (!tag_table[slot] || strcmp(tag_table[slot], entry) == 0) {
      tag_table[slot] = entry;
      return true;
    }
    slot = (slot + ProbeStep) & SlotMask;
  } while (slot != start);
  return false;
}

// The failure tag's entry: on its probe chain, or in slot 0 when the chain
// was full when it was recorded.
const char *failure_entry() {
  int slot = find_slot(kFailureTag);
  if (slot >= 0) return tag_table[slot];
  if (tag_table && tag_table[0] && strcmp(tag_table[0], kFailureTag) == 0) return tag_table[0];
  return nullptr;
}

bool enter_from_file(char *entry, uint32_t hash, void *) { return enter_entry(entry, hash); }

// While the switch is on, a load failure becomes the text of the failure tag,
// which then serves as the format of every unknown tag's text.
void record_failure(const char *failure) {
  if (!failure_text_on || !tag_table) return;
  snprintf(failure_text, sizeof failure_text, "%s:<tag \"%%s\" not found - %s>\n", kFailureTag, failure);
  failure_text[sizeof kFailureTag - 1] = '\0';
  if (!enter_entry(failure_text, msg_tag_hash(failure_text, &char_widths))) tag_table[0] = failure_text;
}

// The whole file and two zero bytes; NULL (with the failure recorded) when it
// cannot be read.
char *read_file(const char *path) {
  FILE *file = path ? fopen(path, "rb") : nullptr;
  if (!file) {
    record_failure("message file did not open");
    return nullptr;
  }
  long length = -1;
  if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
  if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
    fclose(file);
    record_failure("could not read message file");
    return nullptr;
  }
  char *text = static_cast<char *>(malloc(size_t(length) + 2));
  if (!text) {
    fclose(file);
    return nullptr;
  }
  size_t got = fread(text, 1, size_t(length), file);
  fclose(file);
  if (got != size_t(length)) {
    free(text);
    record_failure("error loading message file");
    return nullptr;
  }
  text[length] = text[length + 1] = '\0';
  return text;
}

void free_file(void *record) {
  MessageFile *file = static_cast<MessageFile *>(record);
  free(file->text);
  free(file);
}

}  // namespace

extern "C" void *msg_open(const char *path) {
  if (!tag_table) {
    tag_table = static_cast<char **>(calloc(TagSlots, sizeof(char *)));
    if (!tag_table) return nullptr;
    host_ansi_lead_bytes(char_widths.width);
  }
  char *text = read_file(path);
  if (!text) return nullptr;
  MessageFile *file = static_cast<MessageFile *>(slist_push_new(&file_list, sizeof(MessageFile)));
  if (!file) {
    free(text);
    return nullptr;
  }
  file->text = text;
  // Entries taken before a full probe chain stay in the table; their text is
  // owned by the file list until msg_close.
  if (!msg_scan_text(text, path, &char_widths, stderr, enter_from_file, nullptr)) {
    record_failure("hash table full");
    return nullptr;
  }
  return text;
}

extern "C" void msg_close(void *) {
  slist_free(&file_list, free_file);
  free(tag_table);
  tag_table = nullptr;
}

const char *msg_lookup(const char *tag) {
  if (!tag) tag = "";
  int slot = find_slot(tag);
  if (slot >= 0) return text_of(tag_table[slot]);
  const char *failure = failure_entry();
  const char *miss_format = failure ? text_of(failure) : kBuiltInMissFormat;
  nls_snprintf(miss_buffer, sizeof miss_buffer, miss_format, tag);
  return miss_buffer;
}

void *msg_open_named(void *, const char *base_name) {
  failure_text_on = true;
  if (!base_name) return nullptr;
  try {
    const char *found = find_file_on_path(nullptr, "QORERR", base_name, "err");
    std::string path = found ? std::string(found) : std::string(base_name) + ".err";
    return msg_open(path.c_str());
  } catch (...) {  // memory exhausted
    return nullptr;
  }
}

const char *msg_find_byte(const char *text, int byte) {
  return text ? msg_scan_find_byte(text, byte, &char_widths) : nullptr;
}
