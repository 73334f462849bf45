// CTEV3File: the target object of one source file of an image (kind 5), and
// its automation members.  Its name is the file's path split for display
// (source_path.h); it makes the interleaved source-and-disassembly listing of
// the file on demand and keeps it across reloads.  The engine file's user
// word points back to it.
#ifndef VYX_ENGINE_OBJECTS_TEV3_FILE_H
#define VYX_ENGINE_OBJECTS_TEV3_FILE_H

#include <vector>

#include "source_path.h"
#include "tev3_object.h"

class CImage;

class CTEV3File : public CTargetObj {
  DECLARE_DYNCREATE(CTEV3File)
 public:
  CTEV3File();
  explicit CTEV3File(CDBE_File *file);
  ~CTEV3File() override;

 protected:
  void OnDispose() override;

 public:
  CDBE_File *GetEngineFile() const { return m_pEngineFile; }
  const PathPieces &GetPathPieces() const { return m_path; }

  // Asks the engine for the file's interleaved listing within the image,
  // when none is held; "Failed to interleave file" when the engine refuses.
  void Interleave(CImage *image);
  // Before a reload: releases the listing, when one is held, and marks it to
  // be made again.
  void DropInterleave();
  // After a reload: makes the listing again when it was dropped.
  void RedoInterleave(CImage *image);
  CDBE_Interleave *GetInterleave() const { return m_pInterleave; }
  bool IsReinterleavePending() const { return m_bReinterleave != 0; }

  // The image object of the engine file's image.
  CImage *GetImageObject() const;

  // The references held on the engine file: 1 at creation, one more after
  // every reload; each is given back at destruction.
  int GetEngineReferences() const { return m_nEngineRefs; }
  void AddEngineReference() { m_nEngineRefs++; }

  // Cleared when the engine cannot open the file.
  bool IsAvailable() const { return m_bAvailable != 0; }
  void SetAvailable(bool on) { m_bAvailable = on ? 1 : 0; }

  // ------------------------------------------------ automation members
  long GetHandle();
  BSTR GetNameText();
  LPDISPATCH GetImage();
  long GetNumLines();
  short GetID();
  LPDISPATCH Lines(long first, long count);

  DECLARE_DISPATCH_MAP()

 private:
  CDBE_File *m_pEngineFile;
  PathPieces m_path;
  CDBE_Interleave *m_pInterleave;
  int m_bReinterleave;
  int m_nEngineRefs;
  int m_bAvailable;
};

// Lines: the last line asked for, min(first + count - 1, line count + 1),
// and the source lines of the file from the first line (a line request of
// kind 2, after the engine file was read again); the router's status
// (ROUTER_Ok when the lines were read; the caller owns them).
long FileLinesLast(long first, long count, long line_count);
unsigned long FileLineItems(CTEV3File *file, long first, long count, std::vector<CDBE_External *> &lines);

#endif
