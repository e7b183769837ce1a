// Writing zip archives, the container of DocX packages, with parts deflated
// by zlib.
//
// TZKZipWriter writes the entries one after the other to its stream, which is
// only ever written forwards, and the central directory when it finishes. An
// entry, and the archive's end records, use the Zip64 forms where a size, an
// offset or the number of entries passes the limits of the classic form.
//
// TZKDeflatingStream is a write-only stream whose bytes are deflated while
// they are still being written. Every full chunk is handed to helper threads
// that deflate chunks side by side; each chunk is primed with the 32 KB that
// precede it and all but the last end on a byte boundary, so that the pieces
// join into one deflate stream, nearly as small as a serial one and the same
// for the same bytes whatever the threads did. The compressed bytes wait in a
// temporary file (in memory where none can be made) until the entry is added
// to an archive. A part smaller than one chunk is deflated in the writing
// thread when it ends, without starting any helper.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/Stream.h"

namespace zk {

// The deflate level of the package's parts. On report bodies level 3 runs as
// fast as level 1 and writes a few percent less; level 6 takes twice as long
// for 15-20 % less, level 9 (what a zip library does by default) seven times
// as long for 30 % less.
constexpr int kZKZipDeflateLevel = 3;

// Compressed bytes kept for an entry: in a temporary file, or in memory where
// no temporary file can be made.
class TZKZipSpool {
 public:
  TZKZipSpool();
  ~TZKZipSpool();
  TZKZipSpool(const TZKZipSpool&) = delete;
  TZKZipSpool& operator=(const TZKZipSpool&) = delete;

  void Append(const void* Data, size_t Size);
  uint64_t GetSize() const { return FSize; }
  // Writes everything kept to Stream.
  void CopyTo(TStream& Stream);

 private:
  FILE* FFile;
  std::vector<char> FMemory;
  uint64_t FSize = 0;
};

class TZKDeflatingStream : public TStream {
 public:
  // Threads: the most helper threads to use; 0 picks a number from the
  // processors of the machine.
  explicit TZKDeflatingStream(int Level = kZKZipDeflateLevel, int Threads = 0);
  ~TZKDeflatingStream() override;

  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Writing only appends: the position can be asked for, not moved.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FTotalIn); }

  // Ends the deflate stream: afterwards the stream takes no more bytes.
  void Finish();
  bool IsFinished() const { return FFinished; }

  // After Finish: the bytes written, their CRC-32, and the deflated bytes.
  uint64_t GetUncompressedSize() const { return FTotalIn; }
  uint32_t GetCRC32() const { return FCrc; }
  uint64_t GetCompressedSize() const { return FSpool.GetSize(); }
  void CopyCompressedTo(TStream& Stream) { FSpool.CopyTo(Stream); }

  // The size of the chunks handed to the helper threads. A few of them are
  // under way at a time; at this size they hold about 3 MB together, and
  // each one still carries the window of the one before it, so the output is
  // only a few tenths of a per cent larger than from 1 MB chunks. Smaller
  // chunks make the helpers read their windows too often (256 KiB: 8 %
  // slower over a million rows).
  static constexpr size_t kChunk = size_t(1) << 19;

 private:
  struct TImpl;
  // Hands the chunk being filled to the helpers; takes the finished ones.
  void Submit(bool Last);
  std::unique_ptr<TImpl> FImpl;
  bool FFinished = false;
  uint64_t FTotalIn = 0;
  uint32_t FCrc = 0;
  TZKZipSpool FSpool;
};

class TZKZipWriter {
 public:
  explicit TZKZipWriter(TStream& Out);

  // Adds an entry holding Size bytes at Data, deflated at the package's level
  // or, with Compress false, stored as they are.
  void Add(const std::string& Name, const void* Data, size_t Size, bool Compress = true);
  void Add(const std::string& Name, std::string_view Data, bool Compress = true) {
    Add(Name, Data.data(), Data.size(), Compress);
  }
  // Adds an entry whose bytes were deflated by Part (finished here if it is
  // not yet).
  void AddDeflated(const std::string& Name, TZKDeflatingStream& Part);
  // Writes the central directory: the archive is complete.
  void Finish();

  // Writes the Zip64 forms whatever the sizes (for tests of readers).
  void SetAlwaysZip64(bool V) { FAlwaysZip64 = V; }

 private:
  struct TEntry {
    std::string Name;
    uint16_t Method;
    uint32_t Crc;
    uint64_t Size;
    uint64_t CompressedSize;
    uint64_t Offset;
  };
  TEntry& Begin(const std::string& Name, uint16_t Method, uint32_t Crc, uint64_t Size, uint64_t CompressedSize);
  void Put(const void* Data, size_t Size);

  TStream& FOut;
  uint64_t FOffset = 0;
  uint16_t FTime = 0;
  uint16_t FDate = 0;
  bool FAlwaysZip64 = false;
  bool FFinished = false;
  std::vector<TEntry> FEntries;
};

}  // namespace zk
