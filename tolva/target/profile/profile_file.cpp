// The profile file: the agent's sample counts and the call-graph arcs read
// from target memory, written as one chunked file (header, directory, then
// the chunks back to back).  The file is made whole in memory first and
// written by the whole-file writer, which removes it when a write or the close
// fails.
#include <string.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "profile.h"
#include "rdi_layer.h"
#include "tolva/execution.h"
#include "tolva/target.h"
#include "whole_file.h"

namespace {

enum : uint32_t { kMagic = 0xC3CBC6C5, kHeadVersion = 100 };

struct NodeArcs {
  int32_t callee;
  std::vector<DbgArc> arcs;
};

// Keeps one arc per caller when slot counts are added: 5 calls and then 2 more from caller 3
// become a single arc of 7. The search is linear, and a new caller goes to the end.
void add_calls(std::vector<DbgArc> &arcs, int32_t caller, uint32_t calls) {
  for (DbgArc &arc : arcs)
    if (arc.caller == caller) {
      arc.calls += calls;
      return;
    }
  arcs.push_back(DbgArc{caller, calls});
}

// The word arrives in the target's byte order and is converted for the host. On a failed read the
// caller's variable is left untouched.
int read_word(DbgProcessorState *state, uint32_t address, uint32_t *word) {
  uint32_t raw = 0;
  int result = Dbg_ReadBytes(state, &raw, address, 4, 0);
  if (result != 0) return result;
  *word = Dbg_HostWord(state, raw);
  return 0;
}

// The arcs of every node that has any, in node order.
int gather_arcs(DbgProcessorState *state, const DbgProfile *profile, std::vector<NodeArcs> *out) {
  for (const DbgCallNode *node = profile->nodes; node; node = node->next) {
    NodeArcs node_arcs{node->callee, {}};
    for (const DbgCallSite *site = node->sites; site; site = site->next) {
      uint32_t calls = 0;
      int result = read_word(state, site->counter, &calls);
      if (result != 0) return result;
      // Counters that are still zero produce no arc, so the file lists only calls that happened.
      if (calls != 0) node_arcs.arcs.push_back(DbgArc{site->caller, calls});
    }
    if (const DbgAddressTaken *taken = node->address_taken) {
      bool lisk = taken->kind == 2;
      int32_t slots = lisk ? profile->lisk_slot_count : profile->qor_slot_count;
      const int32_t *callers = lisk ? profile->lisk_slots : profile->qor_slots;
      for (int32_t i = 0; i < slots; ++i) {
        uint32_t calls = 0;
        // Slot i of the counter array belongs to callers[i], at 4 bytes a slot: the counter of
        // slot 3 is at counters + 12.
        int result = read_word(state, taken->counters + 4 * uint32_t(i), &calls);
        if (result != 0) return result;
        if (calls != 0 && callers) add_calls(node_arcs.arcs, callers[i], calls);
      }
    }
    // A node without calls is dropped here. When no node is left, the caller writes no PR_CNT
    // chunk at all.
    if (!node_arcs.arcs.empty()) out->push_back(std::move(node_arcs));
  }
  return 0;
}

// Words go into the file in the host's byte order.
void put_word(std::vector<uint8_t> &bytes, uint32_t word) {
  uint8_t raw[4];
  memcpy(raw, &word, 4);
  bytes.insert(bytes.end(), raw, raw + 4);
}

// The text with its NUL, zero-padded: (length + 4) rounded down to 4 bytes.
void put_text(std::vector<uint8_t> &bytes, const char *text) {
  size_t length = strlen(text);
  // Room for at least one NUL is always included: "abc" takes 4 bytes, while "abcd" takes 8.
  size_t size = (length + 4) & ~size_t(3);
  bytes.insert(bytes.end(), text, text + length);
  bytes.insert(bytes.end(), size - length, 0);
}

struct Chunk {
  const char *id;
  std::vector<uint8_t> bytes;
};

}  // namespace

extern "C" int Dbg_WriteProfile(DbgProcessorState *state, const char *path, const char *identification,
                                const char *heading) {
  DbgProfile *profile = dbg_profile_of(state, false);
  // A profile can be written from samples alone, from call-graph nodes alone, or from both. All
  // target and agent reads come before the file is created, so a failed read leaves any existing
  // file at the path alone.
  if (!profile || (!profile->map_sent && !profile->nodes)) return ErrMess_Profile_NotLoaded;
  if (!path) return ErrMess_FileWriteFail;
  const DbgRegionTable *regions = profile->regions;
  int32_t n = regions ? regions->count : 0;

  std::vector<uint32_t> samples;
  if (profile->map_sent) {
    samples.assign(size_t(n), 0);
    // The agent is told how many words to return, and samples must already have that size because
    // the reply is written straight into it.
    uint32_t count = uint32_t(n);
    int result = dbg_rdi_info(state, RDIProfile_Counts, &count, samples.data());
    if (result != 0) return result;
  }
  std::vector<NodeArcs> nodes;
  int result = gather_arcs(state, profile, &nodes);
  if (result != 0) return result;

  std::vector<Chunk> chunks;
  Chunk head{"PR_HEAD", {}};
  put_word(head.bytes, kHeadVersion);
  put_word(head.bytes, uint32_t(profile->interval));
  put_word(head.bytes, uint32_t(n));
  put_word(head.bytes, uint32_t(nodes.size()));
  put_word(head.bytes, 0);
  // A null heading and an empty one give the same four zero bytes, so a reader can always expect
  // text here.
  if (heading)
    put_text(head.bytes, heading);
  else
    put_word(head.bytes, 0);
  chunks.push_back(std::move(head));

  Chunk strings{"PR_STRT", {}};
  if (regions) strings.bytes.assign(regions->strings, regions->strings + regions->strings_size);
  // Padding goes at the end only, so the name offsets in PR_SYMT stay valid; 10 bytes of strings
  // become 12.
  strings.bytes.resize((strings.bytes.size() + 3) & ~size_t(3), 0);
  chunks.push_back(std::move(strings));

  Chunk symbols{"PR_SYMT", {}};
  for (int32_t i = 0; i < n; ++i) {
    put_word(symbols.bytes, uint32_t(regions->entries[i].name_offset));
    put_word(symbols.bytes, regions->entries[i].start);
  }
  chunks.push_back(std::move(symbols));

  if (profile->map_sent) {
    Chunk sample_chunk{"PR_SMPL", {}};
    for (uint32_t count : samples) put_word(sample_chunk.bytes, count);
    chunks.push_back(std::move(sample_chunk));
  }
  if (!nodes.empty()) {
    Chunk counts{"PR_CNT", {}};
    for (const NodeArcs &node : nodes) {
      // Each node is its callee, its arc count, then a caller and calls pair per arc. A node with
      // two arcs therefore takes 6 words, or 24 bytes.
      put_word(counts.bytes, uint32_t(node.callee));
      put_word(counts.bytes, uint32_t(node.arcs.size()));
      for (const DbgArc &arc : node.arcs) {
        put_word(counts.bytes, uint32_t(arc.caller));
        put_word(counts.bytes, arc.calls);
      }
    }
    chunks.push_back(std::move(counts));
  }
  if (identification) {
    Chunk id{"PR_IDFN", {}};
    put_text(id.bytes, identification);
    chunks.push_back(std::move(id));
  }

  std::vector<uint8_t> file;
  uint32_t chunk_count = uint32_t(chunks.size());
  put_word(file, kMagic);
  put_word(file, chunk_count);
  put_word(file, chunk_count);
  // Chunk data begins after the 12-byte header and one 16-byte directory entry per chunk (8 of id,
  // 4 of offset, 4 of size). With 4 chunks the first offset is 76.
  uint32_t offset = 12 + 16 * chunk_count;
  for (const Chunk &chunk : chunks) {
    char id[8] = {};
    memcpy(id, chunk.id, strlen(chunk.id));  // at most 7 characters: NUL-padded
    file.insert(file.end(), id, id + sizeof id);
    put_word(file, offset);
    put_word(file, uint32_t(chunk.bytes.size()));
    offset += uint32_t(chunk.bytes.size());
  }
  // The data must follow in the same order as the directory, since the offsets were summed in that
  // order with no gaps.
  for (const Chunk &chunk : chunks) file.insert(file.end(), chunk.bytes.begin(), chunk.bytes.end());

  // A cut profile would read as a whole one: the writer removes what it wrote.
  if (write_whole_file(path, file.data(), file.size()) != WholeFile_Written) return ErrMess_FileWriteFail;
  return 0;
}
