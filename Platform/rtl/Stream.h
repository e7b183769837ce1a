// Byte streams: the abstract TStream, streams in memory (owned, borrowed,
// bytes, UTF-8 text) and files.
//
// Positions and sizes are 64-bit. Read and Write move as many bytes as they
// can and return that count (never negative); ReadBuffer and WriteBuffer
// insist on the whole count and raise EReadError "Stream read error" /
// EWriteError "Stream write error" otherwise. Seeking before the start clamps
// nothing: it raises EStreamError "Invalid stream position"; seeking past the
// end is allowed (a later Write fills the gap with zeros).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

using TBytes = std::vector<uint8_t>;

enum TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };

// Raised by TFileStream when fmCreate cannot create the file
// ("Cannot create file "%s". <reason>"). It descends from EFOpenError so that a
// caller catching open failures catches both.
ZK_DECLARE_EXCEPTION(EFCreateError, EFOpenError)

class TStream : public TObject {
  ZK_CLASS(TStream, TObject)

  // Reads up to Count bytes into Buffer; returns the number read (0 at the end
  // or for Count <= 0).
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  // Writes up to Count bytes; returns the number written.
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Moves the position; returns the new position from the start.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  // The default finds the size by seeking to the end and back.
  virtual int64_t GetSize();
  // The default raises EStreamError "Stream size cannot be changed".
  virtual void SetSize(int64_t NewSize);
  // Bytes from the position to the end (0 when the position is past the end).
  int64_t GetRemaining();

  // Reads exactly Count bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* Buffer, int64_t Count);
  // Writes exactly Count bytes or raises EWriteError "Stream write error".
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from the current position of Source; Count 0 copies the
  // whole of Source from its start. A short source raises EReadError.
  // Returns the number of bytes copied.
  int64_t CopyFrom(TStream& Source, int64_t Count);

  // Every byte from the start to the end; the position ends at the end.
  TBytes ReadAllBytes();
};

// A stream over a block of memory that it does not grow itself: the base of
// TMemoryStream and of the read-only view.
class TCustomMemoryStream : public TStream {
  ZK_CLASS(TCustomMemoryStream, TStream)

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return FSize; }

  // The first byte of the stream's memory (null when it is empty).
  const void* GetMemory() const { return FMemory; }
  // Writes the whole content to Stream (at its position), whatever this
  // stream's position.
  void SaveToStream(TStream& Stream);
  // The whole content into a file, whole or not at all (SaveToFileAtomically).
  void SaveToFile(const UnicodeString& FileName);

 protected:
  void SetPointer(const uint8_t* Memory, int64_t Size);
  const uint8_t* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

// A read-only view over bytes that somebody else owns and keeps alive while
// the view is used. Write writes nothing (so WriteBuffer raises EWriteError);
// SetSize raises EStreamError.
class TReadOnlyMemoryStream : public TCustomMemoryStream {
  ZK_CLASS(TReadOnlyMemoryStream, TCustomMemoryStream)

  TReadOnlyMemoryStream(const void* Memory, int64_t Size);
  explicit TReadOnlyMemoryStream(const TBytes& Bytes);
  int64_t Write(const void* Buffer, int64_t Count) override;
};

// A growable stream in memory that owns its bytes.
class TMemoryStream : public TCustomMemoryStream {
  ZK_CLASS(TMemoryStream, TCustomMemoryStream)

  TMemoryStream() = default;
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Grows (with zeros) or shrinks the content; the position is kept unless it
  // would lie past the new end, where it moves to the end. A size that cannot
  // be allocated (or exceeds 1 TiB) raises EOutOfMemory "Out of memory while
  // expanding memory stream".
  void SetSize(int64_t NewSize) override;
  // Empties the stream and sets the position to 0.
  void Clear();
  // Replaces the content with the whole of Stream (from its start); the
  // position becomes 0.
  void LoadFromStream(TStream& Stream);
  void LoadFromFile(const UnicodeString& FileName);

  void* GetMemory() { return FData.data(); }
  const void* GetMemory() const { return FData.data(); }

 protected:
  void SyncPointer() { SetPointer(FData.data(), static_cast<int64_t>(FData.size())); }
  void Resize(size_t NewSize);
  TBytes FData;
};

// A memory stream built from and read back as a byte vector.
class TBytesStream : public TMemoryStream {
  ZK_CLASS(TBytesStream, TMemoryStream)

  TBytesStream() = default;
  explicit TBytesStream(const TBytes& Bytes);
  // A copy of the content.
  TBytes GetBytes() const { return FData; }
};

// A memory stream of text, stored as UTF-8.
class TStringStream : public TBytesStream {
  ZK_CLASS(TStringStream, TBytesStream)

  TStringStream() = default;
  // The UTF-8 form of S.
  explicit TStringStream(const UnicodeString& S);
  explicit TStringStream(const Char* S) : TStringStream(UnicodeString(S ? S : u"")) {}
  // Raw bytes, taken as they are.
  explicit TStringStream(const std::string& Utf8Bytes);

  // The whole content decoded from UTF-8 (malformed bytes become U+FFFD).
  UnicodeString GetDataString() const;
  // Reads up to Count bytes from the position and decodes them.
  UnicodeString ReadString(int64_t Count);
  // Writes the UTF-8 form of S at the position.
  void WriteString(const UnicodeString& S);
};

// File open modes. fmCreate creates or truncates and opens for reading and
// writing; the share flags are accepted and ignored.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A stream over a file. Opening fails with EFOpenError
// "Cannot open file "<name>". <reason>" (EFCreateError "Cannot create file ..."
// for fmCreate); directories cannot be opened.
class TFileStream : public TStream {
  ZK_CLASS(TFileStream, TStream)

  TFileStream(const UnicodeString& FileName, uint16_t Mode);
  ~TFileStream() override;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  const UnicodeString& GetFileName() const { return FFileName; }

 private:
  UnicodeString FFileName;
  int FHandle = -1;
};

// Saves a file whole or not at all. Write writes the content to a stream over
// a new temporary file in FileName's folder (named ".<name>.XXXXXX"); only
// when Write has returned and every byte is on the disk does that file
// replace FileName, by a rename. On any failure the temporary file is
// removed and a file already at FileName stays as it was. A failure of the
// file system raises EFCreateError "Cannot create file "<name>". <reason>"
// (the folder cannot take the temporary file) or EWriteError "Cannot write
// file "<name>". <reason>" (a write, the flush to the disk or the rename
// failed), with the system's reason; any other exception of Write passes on
// with its class, its message behind "Cannot write file "<name>". ". The new file keeps the permissions of the file it replaces, or
// gets those of a newly created file (0666 less the umask).
void SaveToFileAtomically(const UnicodeString& FileName, const std::function<void(TStream&)>& Write);

}  // namespace zk
