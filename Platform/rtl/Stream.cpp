/*
 * Implements byte streams on top of three primitives, Read, Write and Seek, from which TStream
 * builds exact-count transfers, size queries and copies. The memory streams work through FMemory,
 * FSize and FPosition; the owning ones keep their bytes in FData, so resizing or replacing FData
 * must be followed by SyncPointer before the stream is used again. File streams and the temporary
 * file of a save share ReadHandle, WriteHandle and SeekHandle. SaveToFileAtomically runs a
 * callback against a temporary file, then sets permissions, flushes, closes and renames, in that
 * order.
 */
#include "rtl/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace zk {

namespace {

// Memory streams refuse to grow past this (1 TiB) instead of asking the
// allocator for sizes that no machine has.
constexpr int64_t kMaxMemoryStreamSize = int64_t{1} << 40;

[[noreturn]] void RaiseOutOfMemory() { throw EOutOfMemory(u"Out of memory while expanding memory stream"); }

[[noreturn]] void RaiseInvalidPosition() { throw EStreamError(u"Invalid stream position"); }

// Offset + Base without overflow; a result outside 0..INT64_MAX is an invalid position.
int64_t AddPosition(int64_t Base, int64_t Offset) {
  int64_t r = 0;
  // The builtin reports overflow instead of running into undefined signed arithmetic. With Base
  // 10, Offset -3 gives 7, while Offset -11 gives -1 and raises.
  if (__builtin_add_overflow(Base, Offset, &r) || r < 0) RaiseInvalidPosition();
  return r;
}

UnicodeString OsErrorText(int Err) { return UTF8ToString(std::strerror(Err)); }

}  // namespace

// ---- TStream ----------------------------------------------------------------

int64_t TStream::GetSize() {
  int64_t pos = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  // Putting the position back is what lets GetRemaining and ReadAllBytes ask for the size in the
  // middle of their work.
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError(u"Stream size cannot be changed"); }

int64_t TStream::GetRemaining() {
  int64_t rest = GetSize() - GetPosition();
  return rest > 0 ? rest : 0;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  // When this raises, the bytes that did arrive are already in Buffer and the position has moved
  // past them.
  if (Read(Buffer, Count) != Count) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count <= 0) return;
  if (Write(Buffer, Count) != Count) throw EWriteError(u"Stream write error");
}

// Copies through one buffer of at most 64 KiB, so memory use does not grow with Count: 150000
// bytes go as 65536, 65536 and 18928. If a chunk fails, the chunks before it stay written and both
// positions stay advanced.
int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  // An empty source passes with Count still 0 and skips the loop below; a negative Count must stop
  // here, before it is cast to a buffer size.
  if (Count < 0) return 0;
  constexpr int64_t kChunk = 64 * 1024;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(Count, kChunk)));
  int64_t left = Count;
  while (left > 0) {
    int64_t n = std::min(left, kChunk);
    Source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return Count;
}

TBytes TStream::ReadAllBytes() {
  SetPosition(0);
  int64_t size = GetSize();
  TBytes bytes;
  if (size <= 0) return bytes;
  bytes.resize(static_cast<size_t>(size));
  ReadBuffer(bytes.data(), size);
  return bytes;
}

// ---- TCustomMemoryStream ------------------------------------------------------

int64_t TCustomMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  // The check above guarantees FPosition < FSize, so n is at least 1 and the copy cannot run past
  // the end.
  int64_t n = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

// AddPosition raises before the assignment happens, so a rejected seek leaves FPosition as it was.
int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: FPosition = AddPosition(0, Offset); break;
    case soCurrent: FPosition = AddPosition(FPosition, Offset); break;
    case soEnd: FPosition = AddPosition(FSize, Offset); break;
    default: RaiseInvalidPosition();
  }
  return FPosition;
}

// An empty stream passes a null pointer with size 0, which WriteBuffer returns on without calling
// Write.
void TCustomMemoryStream::SaveToStream(TStream& Stream) { Stream.WriteBuffer(FMemory, FSize); }

void TCustomMemoryStream::SaveToFile(const UnicodeString& FileName) {
  SaveToFileAtomically(FileName, [this](TStream& File) { SaveToStream(File); });
}

// Keeps the rule that an empty stream has a null FMemory and FSize 0. FPosition is not touched, so
// a caller that shrinks the content has to adjust it.
void TCustomMemoryStream::SetPointer(const uint8_t* Memory, int64_t Size) {
  FMemory = Size > 0 ? Memory : nullptr;
  FSize = Size > 0 ? Size : 0;
}

// ---- TReadOnlyMemoryStream -----------------------------------------------------

TReadOnlyMemoryStream::TReadOnlyMemoryStream(const void* Memory, int64_t Size) {
  SetPointer(static_cast<const uint8_t*>(Memory), Memory ? Size : 0);
}

TReadOnlyMemoryStream::TReadOnlyMemoryStream(const TBytes& Bytes)
    : TReadOnlyMemoryStream(Bytes.data(), static_cast<int64_t>(Bytes.size())) {}

int64_t TReadOnlyMemoryStream::Write(const void*, int64_t) { return 0; }

// ---- TMemoryStream -------------------------------------------------------------

void TMemoryStream::Resize(size_t NewSize) {
  try {
    FData.resize(NewSize);
  } catch (const std::bad_alloc&) {
    RaiseOutOfMemory();
  } catch (const std::length_error&) {
    RaiseOutOfMemory();
  }
  SyncPointer();
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t end = 0;
  // The 0 returned on overflow is a short count, which WriteBuffer turns into EWriteError.
  if (__builtin_add_overflow(FPosition, Count, &end)) return 0;
  // Resizing also zero-fills a gap left by seeking past the end: with size 4 and position 10,
  // writing 3 bytes resizes to 13, bytes 4 to 9 become zero and the data lands in 10 to 12.
  if (end > FSize) {
    if (end > kMaxMemoryStreamSize) RaiseOutOfMemory();
    // vector growth is geometric, so many small writes stay linear overall.
    Resize(static_cast<size_t>(end));
  }
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) RaiseInvalidPosition();
  if (NewSize > kMaxMemoryStreamSize) RaiseOutOfMemory();
  Resize(static_cast<size_t>(NewSize));
  // Resize has already updated FSize through SyncPointer, so this compares with the new size.
  if (FPosition > FSize) FPosition = FSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  SyncPointer();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  // Loading from itself keeps the content and only rewinds.
  if (&Stream == this) {
    FPosition = 0;
    return;
  }
  // The source is read completely before FData changes, so a read error leaves the old content and
  // position intact. After the swap, the old bytes are freed with the local vector.
  TBytes bytes = Stream.ReadAllBytes();
  FData.swap(bytes);
  SyncPointer();
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const UnicodeString& FileName) {
  TFileStream file(FileName, fmOpenRead);
  LoadFromStream(file);
}

// ---- TBytesStream and TStringStream ------------------------------------------------

TBytesStream::TBytesStream(const TBytes& Bytes) {
  FData = Bytes;
  SyncPointer();
}

TStringStream::TStringStream(const UnicodeString& S) : TStringStream(UTF8Encode(S)) {}

TStringStream::TStringStream(const std::string& Utf8Bytes) {
  // FPosition stays 0, so a WriteString straight after construction overwrites the initial text
  // rather than appending to it.
  FData.assign(Utf8Bytes.begin(), Utf8Bytes.end());
  SyncPointer();
}

UnicodeString TStringStream::GetDataString() const {
  return UTF8ToString(std::string_view(reinterpret_cast<const char*>(FData.data()), FData.size()));
}

// Count is in bytes, not characters. A limit that falls inside a multi-byte sequence splits it:
// "€" takes 3 bytes in UTF-8, so reading 2 decodes an incomplete sequence and leaves the position
// on its last byte.
UnicodeString TStringStream::ReadString(int64_t Count) {
  if (Count <= 0 || FPosition >= FSize) return {};
  int64_t n = std::min(Count, FSize - FPosition);
  std::string_view bytes(reinterpret_cast<const char*>(FData.data() + FPosition), static_cast<size_t>(n));
  FPosition += n;
  return UTF8ToString(bytes);
}

void TStringStream::WriteString(const UnicodeString& S) {
  std::string bytes = UTF8Encode(S);
  WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// ---- TFileStream -----------------------------------------------------------------

namespace {

// Reads and writes on a file handle in chunks the system takes, again after
// an interruption; a write that fails stores the system's reason in Error
// (when given and not set yet).
int64_t ReadHandle(int Handle, void* Buffer, int64_t Count) {
  int64_t done = 0;
  auto* p = static_cast<uint8_t*>(Buffer);
  while (done < Count) {
    size_t chunk = static_cast<size_t>(std::min<int64_t>(Count - done, 1 << 30));
    ssize_t n = ::read(Handle, p + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both end the loop, and the caller sees only a short count.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t WriteHandle(int Handle, const void* Buffer, int64_t Count, int* Error = nullptr) {
  int64_t done = 0;
  auto* p = static_cast<const uint8_t*>(Buffer);
  while (done < Count) {
    size_t chunk = static_cast<size_t>(std::min<int64_t>(Count - done, 1 << 30));
    ssize_t n = ::write(Handle, p + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk. Breaking out also
      // keeps the loop from spinning without progress.
      if (Error && *Error == 0) *Error = n < 0 ? errno : ENOSPC;
      break;
    }
    done += n;
  }
  return done;
}

int64_t SeekHandle(int Handle, int64_t Offset, TSeekOrigin Origin) {
  int whence = Origin == soCurrent ? SEEK_CUR : Origin == soEnd ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(Handle, static_cast<off_t>(Offset), whence);
  if (r < 0) RaiseInvalidPosition();
  return static_cast<int64_t>(r);
}

}  // namespace

TFileStream::TFileStream(const UnicodeString& FileName, uint16_t Mode) : FFileName(FileName) {
  std::string path = UTF8Encode(FileName);
  // Creation is tested first because the low bits of fmCreate are 0 and would otherwise select
  // read-only. For the rest, masking drops the share flags: 0x0022 gives 2, read and write.
  const bool create = (Mode & 0xFF00) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (Mode & 0x0003) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY; break;
    }
  }
  int err = 0;
  // An embedded NUL would cut the name short at c_str() and open a different file.
  if (!path.empty() && path.find('\0') == std::string::npos) {
    FHandle = ::open(path.c_str(), flags, 0666);
    if (FHandle < 0) {
      err = errno;
    } else {
      struct stat st{};
      // POSIX lets a directory be opened read-only, so open() alone does not reject one.
      if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FHandle);
        FHandle = -1;
        err = EISDIR;
      }
    }
  } else {
    err = ENOENT;
  }
  if (FHandle < 0) {
    if (create) throw EFCreateError(u"Cannot create file \"" + FileName + u"\". " + OsErrorText(err));
    throw EFOpenError(u"Cannot open file \"" + FileName + u"\". " + OsErrorText(err));
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) { return ReadHandle(FHandle, Buffer, Count); }

int64_t TFileStream::Write(const void* Buffer, int64_t Count) { return WriteHandle(FHandle, Buffer, Count); }

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) { return SeekHandle(FHandle, Offset, Origin); }

void TFileStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) RaiseInvalidPosition();
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError(u"Stream size cannot be changed");
  // ftruncate does not move the file offset, so a position beyond the new end is pulled back to
  // it.
  if (GetPosition() > NewSize) Seek(NewSize, soBeginning);
}

// ---- saving a file whole ----------------------------------------------------------

namespace {

// The temporary file of a save: a stream over its handle that remembers the
// system's reason of the first failed write.
class TSaveFile : public TStream {
 public:
  // Takes ownership of Handle; the destructor closes it unless Close has already done so.
  explicit TSaveFile(int Handle) : FHandle(Handle) {}
  ~TSaveFile() override {
    if (FHandle >= 0) ::close(FHandle);
  }
  int64_t Read(void* Buffer, int64_t Count) override { return ReadHandle(FHandle, Buffer, Count); }
  int64_t Write(const void* Buffer, int64_t Count) override { return WriteHandle(FHandle, Buffer, Count, &FError); }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override { return SeekHandle(FHandle, Offset, Origin); }
  void SetSize(int64_t NewSize) override {
    if (NewSize < 0) RaiseInvalidPosition();
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0) {
      if (FError == 0) FError = errno;
      throw EStreamError(u"Stream size cannot be changed");
    }
    if (GetPosition() > NewSize) Seek(NewSize, soBeginning);
  }
  // Flushes the file to the disk and closes it: 0, or the system's reason.
  int Close() {
    int err = 0;
    if (::fsync(FHandle) != 0) err = errno;
    if (::close(FHandle) != 0 && err == 0) err = errno;
    // Cleared even when closing failed, so the destructor does not close the same descriptor
    // number again.
    FHandle = -1;
    return err;
  }
  int GetError() const { return FError; }
  int GetHandle() const { return FHandle; }

 private:
  int FHandle;
  int FError = 0;
};

// The permission bits a newly created file gets: 0666 less the umask, read
// without changing it (umask() would change it for every thread meanwhile).
mode_t NewFileMode() {
  // Used when the status file cannot be opened or has no Umask line. The value is parsed as octal:
  // 022 gives mode 0644, 077 gives 0600.
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "Umask:", 6) == 0) {
        mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
        break;
      }
    std::fclose(f);
  }
  return 0666 & ~mask;
}

}  // namespace

void SaveToFileAtomically(const UnicodeString& FileName, const std::function<void(TStream&)>& Write) {
  const std::string path = UTF8Encode(FileName);
  auto writeError = [&](int Err) { return EWriteError(u"Cannot write file \"" + FileName + u"\". " + OsErrorText(Err)); };
  if (path.empty() || path.find('\0') != std::string::npos || path.back() == '/')
    throw EFCreateError(u"Cannot create file \"" + FileName + u"\". " + OsErrorText(path.empty() ? ENOENT : EISDIR));
  // The temporary file shares the target's folder because rename cannot cross file systems.
  // "a/b.txt" gives "a/" and "b.txt", hence "a/.b.txt.XXXXXX".
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = dir + "." + base + ".XXXXXX";
  // mkostemp writes the chosen name back into temp, which the cleanup and the rename then use.
  const int handle = ::mkostemp(temp.data(), O_CLOEXEC);
  if (handle < 0) throw EFCreateError(u"Cannot create file \"" + FileName + u"\". " + OsErrorText(errno));
  // The temporary file goes on every way out but the successful rename.
  struct TRemoveTemp {
    const std::string& Path;
    bool Keep = false;
    ~TRemoveTemp() {
      if (!Keep) ::unlink(Path.c_str());
    }
  } removeTemp{temp};

  // Declared after removeTemp, so on an early exit it is destroyed first and the file is closed
  // before it is unlinked.
  TSaveFile file(handle);
  try {
    Write(file);
  } catch (Exception& E) {
    // A writer may have turned the failed write into an error of its own.
    if (file.GetError() != 0) throw writeError(file.GetError());
    E.SetMessage(u"Cannot write file \"" + FileName + u"\". " + E.Message());
    // Rethrows the same object, keeping its class along with the new message.
    throw;
  }
  // Catches a writer that ignored a short count and returned normally.
  if (file.GetError() != 0) throw writeError(file.GetError());
  struct stat st{};
  // Masking removes the file type bits: 0100640 becomes 0640.
  const mode_t mode = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : NewFileMode();
  // mkostemp creates the file with mode 0600, so the final mode is set here, while the handle is
  // still open.
  if (::fchmod(file.GetHandle(), mode) != 0) throw writeError(errno);
  // A failed flush must surface before the rename, while the old file is still in place.
  if (const int err = file.Close()) throw writeError(err);
  if (::rename(temp.c_str(), path.c_str()) != 0) throw writeError(errno);
  removeTemp.Keep = true;
}

}  // namespace zk
