#include "scrivane/ZipPackage.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

#include "scrivane/ScrivaneTypes.h"

namespace zk {

namespace {

[[noreturn]] void Fail(const char* What) {
  throw EScrivaneError(u"Cannot write the DocX package: " + UTF8ToString(What));
}

// A failure of the spool's temporary file, with the system's reason (a full
// disk, a file-size limit) read from errno right after the failing call.
[[noreturn]] void FailTemporaryFile() {
  const int err = errno;
  std::string what = "the temporary file failed";
  if (err != 0) what += std::string(": ") + std::strerror(err);
  Fail(what.c_str());
}

// Deflate's window: what a chunk may refer back to in the chunk before it.
constexpr size_t kWindow = 32768;
// zlib counts in unsigned int: longer inputs are fed in steps of this size.
constexpr size_t kZStep = size_t(1) << 30;

void InitRawDeflate(z_stream& Z, int Level) {
  Z = z_stream{};
  if (deflateInit2(&Z, Level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) Fail("zlib cannot start deflating");
}

// Deflates Size bytes at In into Out (which grows as needed) with the given
// final flush; returns the number of bytes written. A stream that ends on
// Z_SYNC_FLUSH stops on a byte boundary without a last block, so that more
// deflated data can follow it.
size_t DeflateInto(z_stream& Z, const char* In, size_t Size, int Flush, std::vector<unsigned char>& Out) {
  // Report text deflates to a small part of its size: the buffer starts at a
  // quarter and grows when that is not enough.
  const size_t start = std::min<size_t>(deflateBound(&Z, static_cast<uLong>(std::min(Size, kZStep))), Size / 4) + 4096;
  if (Out.size() < start) Out.resize(start);
  size_t produced = 0;
  for (;;) {
    const size_t step = std::min(Size, kZStep);
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In));
    Z.avail_in = static_cast<uInt>(step);
    const int flush = step == Size ? Flush : Z_NO_FLUSH;
    for (;;) {
      if (Out.size() - produced < 64) Out.resize(Out.size() * 2);
      const size_t room = std::min(Out.size() - produced, kZStep);
      Z.next_out = Out.data() + produced;
      Z.avail_out = static_cast<uInt>(room);
      const int r = deflate(&Z, flush);
      produced += room - Z.avail_out;
      if (r == Z_STREAM_ERROR) Fail("zlib failed while deflating");
      if (r == Z_STREAM_END) break;
      if (Z.avail_in == 0 && Z.avail_out > 0 && flush != Z_FINISH) break;
    }
    In += step;
    Size -= step;
    if (Size == 0) return produced;
  }
}

uint32_t Crc32(const void* Data, size_t Size) {
  return static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(Data), Size));
}

void Le16(std::string& S, uint16_t V) {
  S += static_cast<char>(V & 0xFF);
  S += static_cast<char>(V >> 8);
}
void Le32(std::string& S, uint32_t V) {
  for (int i = 0; i < 4; ++i) S += static_cast<char>((V >> (8 * i)) & 0xFF);
}
void Le64(std::string& S, uint64_t V) {
  for (int i = 0; i < 8; ++i) S += static_cast<char>((V >> (8 * i)) & 0xFF);
}

constexpr uint32_t kMax32 = 0xFFFFFFFFu;

}  // namespace

// ---- the spool ---------------------------------------------------------------------------------

namespace {
// Compressed parts up to this size stay in memory; a larger one moves to a
// temporary file, so that a big report's part does not sit in memory beside
// the document while it is being written.
constexpr size_t kSpoolInMemory = size_t(1) << 20;
}  // namespace

TZKZipSpool::TZKZipSpool() : FFile(nullptr) {}

TZKZipSpool::~TZKZipSpool() {
  if (FFile) std::fclose(FFile);
}

void TZKZipSpool::Append(const void* Data, size_t Size) {
  if (Size == 0) return;
  if (!FFile && FMemory.size() + Size > kSpoolInMemory) {
    FFile = std::tmpfile();
    if (FFile) {
      if (!FMemory.empty() && std::fwrite(FMemory.data(), 1, FMemory.size(), FFile) != FMemory.size())
        FailTemporaryFile();
      std::vector<char>().swap(FMemory);
    }
  }
  if (FFile) {
    if (std::fwrite(Data, 1, Size, FFile) != Size) FailTemporaryFile();
  } else {
    FMemory.insert(FMemory.end(), static_cast<const char*>(Data), static_cast<const char*>(Data) + Size);
  }
  FSize += Size;
}

void TZKZipSpool::CopyTo(TStream& Stream) {
  if (!FFile) {
    if (!FMemory.empty()) Stream.WriteBuffer(FMemory.data(), static_cast<int64_t>(FMemory.size()));
    return;
  }
  if (std::fflush(FFile) != 0 || std::fseek(FFile, 0, SEEK_SET) != 0) FailTemporaryFile();
  std::vector<char> buf(size_t(1) << 16);
  uint64_t left = FSize;
  while (left > 0) {
    const size_t n = std::fread(buf.data(), 1, static_cast<size_t>(std::min<uint64_t>(left, buf.size())), FFile);
    if (n == 0) FailTemporaryFile();
    Stream.WriteBuffer(buf.data(), static_cast<int64_t>(n));
    left -= n;
  }
  std::fseek(FFile, 0, SEEK_END);
}

// ---- deflating while writing ---------------------------------------------------------------------

struct TZKDeflatingStream::TImpl {
  // One chunk: its input, the window before it, its deflated bytes.
  struct TJob {
    std::vector<char> In;  // grows up to kChunk
    size_t Used = 0;
    std::vector<char> Dictionary;
    std::vector<unsigned char> Out;
    size_t OutSize = 0;
    uint32_t Crc = 0;
    bool Last = false;
    bool Done = false;
    std::string Error;
  };

  int Level;
  size_t MaxThreads;
  std::unique_ptr<TJob> Current = std::make_unique<TJob>();
  std::vector<char> Window;  // the last kWindow bytes handed out so far
  std::deque<std::unique_ptr<TJob>> InFlight;
  std::vector<std::unique_ptr<TJob>> Spare;

  std::mutex Lock;
  std::condition_variable WorkReady;
  std::condition_variable JobDone;
  std::deque<TJob*> Pending;
  bool Stop = false;
  std::vector<std::thread> Threads;

  TImpl(int ALevel, size_t AThreads) : Level(ALevel), MaxThreads(AThreads) {}
  ~TImpl() { StopThreads(); }

  static void Deflate(z_stream& Z, TJob& J) {
    if (deflateReset(&Z) != Z_OK) Fail("zlib cannot start deflating");
    if (!J.Dictionary.empty() &&
        deflateSetDictionary(&Z, reinterpret_cast<const Bytef*>(J.Dictionary.data()),
                             static_cast<uInt>(J.Dictionary.size())) != Z_OK)
      Fail("zlib refused the window of a chunk");
    J.OutSize = DeflateInto(Z, J.In.data(), J.Used, J.Last ? Z_FINISH : Z_SYNC_FLUSH, J.Out);
    J.Crc = Crc32(J.In.data(), J.Used);
  }

  void Work() {
    z_stream z{};
    std::string startError;
    try {
      InitRawDeflate(z, Level);
    } catch (const std::exception& E) {
      startError = E.what();
    }
    for (;;) {
      TJob* job;
      {
        std::unique_lock<std::mutex> l(Lock);
        WorkReady.wait(l, [&] { return Stop || !Pending.empty(); });
        if (Pending.empty()) break;
        job = Pending.front();
        Pending.pop_front();
      }
      std::string error = startError;
      if (error.empty()) {
        try {
          Deflate(z, *job);
        } catch (const std::exception& E) {
          error = E.what();
        }
      }
      {
        std::lock_guard<std::mutex> l(Lock);
        job->Error = std::move(error);
        job->Done = true;
      }
      JobDone.notify_all();
    }
    if (startError.empty()) deflateEnd(&z);
  }

  void StartThreads() {
    for (size_t i = 0; i < MaxThreads; ++i) Threads.emplace_back([this] { Work(); });
  }

  void StopThreads() {
    {
      std::lock_guard<std::mutex> l(Lock);
      Pending.clear();
      Stop = true;
    }
    WorkReady.notify_all();
    for (std::thread& t : Threads) t.join();
    Threads.clear();
  }

  std::unique_ptr<TJob> NewJob() {
    if (Spare.empty()) return std::make_unique<TJob>();
    std::unique_ptr<TJob> j = std::move(Spare.back());
    Spare.pop_back();
    j->Used = 0;
    j->OutSize = 0;
    j->Last = false;
    j->Done = false;
    j->Error.clear();
    return j;
  }
};

TZKDeflatingStream::TZKDeflatingStream(int Level, int Threads) {
  size_t threads = Threads > 0 ? static_cast<size_t>(Threads) : 0;
  if (threads == 0) {
    // A helper deflates a chunk about as fast as the document writer fills
    // one; more than a few only take processors from the rest of the host.
    const unsigned hw = std::thread::hardware_concurrency();
    threads = std::clamp<size_t>(hw > 1 ? hw - 1 : 1, 1, 3);
  }
  FImpl = std::make_unique<TImpl>(std::clamp(Level, 0, 9), threads);
}

TZKDeflatingStream::~TZKDeflatingStream() = default;

int64_t TZKDeflatingStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  const int64_t size = static_cast<int64_t>(FTotalIn);
  if ((Offset == 0 && Origin != soBeginning) || (Origin == soBeginning && Offset == size)) return size;
  throw EStreamError(u"The DocX part spool cannot seek");
}

int64_t TZKDeflatingStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  if (FFinished) throw EStreamError(u"The DocX part is complete: nothing can be added to it");
  const char* p = static_cast<const char*>(Buffer);
  size_t left = static_cast<size_t>(Count);
  while (left > 0) {
    TImpl::TJob& j = *FImpl->Current;
    const size_t n = std::min(left, kChunk - j.Used);
    if (j.In.size() < j.Used + n) j.In.resize(std::min(kChunk, std::max(j.In.size() * 2, j.Used + n)));
    std::memcpy(j.In.data() + j.Used, p, n);
    j.Used += n;
    p += n;
    left -= n;
    FTotalIn += n;
    if (j.Used == kChunk) Submit(false);
  }
  return Count;
}

void TZKDeflatingStream::Submit(bool Last) {
  TImpl& I = *FImpl;
  std::unique_ptr<TImpl::TJob> job = std::move(I.Current);
  I.Current = I.NewJob();
  job->Last = Last;
  job->Dictionary.assign(I.Window.begin(), I.Window.end());
  const size_t tail = std::min(job->Used, kWindow);
  if (job->Used >= kWindow) I.Window.assign(job->In.data() + job->Used - tail, job->In.data() + job->Used);
  else I.Window.insert(I.Window.end(), job->In.data(), job->In.data() + job->Used);
  if (I.Window.size() > kWindow) I.Window.erase(I.Window.begin(), I.Window.end() - kWindow);
  if (I.Threads.empty()) I.StartThreads();
  {
    std::lock_guard<std::mutex> l(I.Lock);
    I.Pending.push_back(job.get());
  }
  I.WorkReady.notify_one();
  I.InFlight.push_back(std::move(job));

  // Take finished chunks in order; wait for the oldest when enough are
  // under way, so that memory stays about a chunk per thread. One chunk
  // waiting beside those being deflated keeps every helper busy: a writer
  // that fills chunks faster than the helpers deflate them gains nothing from
  // more, and each one more holds another chunk's memory.
  const size_t most = I.MaxThreads + 1;
  while (!I.InFlight.empty()) {
    TImpl::TJob& head = *I.InFlight.front();
    {
      std::unique_lock<std::mutex> l(I.Lock);
      if (!head.Done && !Last && I.InFlight.size() <= most) break;
      I.JobDone.wait(l, [&] { return head.Done; });
    }
    if (!head.Error.empty()) {
      FFinished = true;
      throw EScrivaneError(UTF8ToString(head.Error));
    }
    FSpool.Append(head.Out.data(), head.OutSize);
    FCrc = static_cast<uint32_t>(crc32_combine(FCrc, head.Crc, static_cast<z_off_t>(head.Used)));
    I.Spare.push_back(std::move(I.InFlight.front()));
    I.InFlight.pop_front();
  }
}

void TZKDeflatingStream::Finish() {
  if (FFinished) return;
  TImpl& I = *FImpl;
  if (I.Threads.empty()) {
    // Everything fit in one chunk: deflate it here.
    FFinished = true;
    TImpl::TJob& j = *I.Current;
    j.Last = true;
    z_stream z;
    InitRawDeflate(z, I.Level);
    try {
      j.OutSize = DeflateInto(z, j.In.data(), j.Used, Z_FINISH, j.Out);
    } catch (...) {
      deflateEnd(&z);
      throw;
    }
    deflateEnd(&z);
    FSpool.Append(j.Out.data(), j.OutSize);
    FCrc = Crc32(j.In.data(), j.Used);
  } else {
    Submit(true);
    FFinished = true;
    I.StopThreads();
  }
  // The chunks' memory is not needed any more.
  I.Current.reset();
  I.Spare.clear();
}

// ---- the archive ---------------------------------------------------------------------------------

TZKZipWriter::TZKZipWriter(TStream& Out) : FOut(Out) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  if (localtime_r(&now, &t) && t.tm_year >= 80) {
    FTime = static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
    FDate = static_cast<uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
  } else {
    FDate = (1 << 5) | 1;  // 1980-01-01
  }
}

void TZKZipWriter::Put(const void* Data, size_t Size) {
  if (Size == 0) return;
  FOut.WriteBuffer(Data, static_cast<int64_t>(Size));
  FOffset += Size;
}

namespace {
bool NeedsUtf8Flag(const std::string& Name) {
  return std::any_of(Name.begin(), Name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
}  // namespace

TZKZipWriter::TEntry& TZKZipWriter::Begin(const std::string& Name, uint16_t Method, uint32_t Crc, uint64_t Size,
                                          uint64_t CompressedSize) {
  if (FFinished) throw EScrivaneError(u"Cannot write the DocX package: the archive is complete");
  if (Name.empty() || Name.size() > 0xFFFF) Fail("a part name is empty or too long");
  const bool zip64 = FAlwaysZip64 || Size >= kMax32 || CompressedSize >= kMax32;
  std::string h;
  Le32(h, 0x04034b50);
  Le16(h, zip64 ? 45 : 20);
  Le16(h, NeedsUtf8Flag(Name) ? 0x0800 : 0);
  Le16(h, Method);
  Le16(h, FTime);
  Le16(h, FDate);
  Le32(h, Crc);
  Le32(h, zip64 ? kMax32 : static_cast<uint32_t>(CompressedSize));
  Le32(h, zip64 ? kMax32 : static_cast<uint32_t>(Size));
  Le16(h, static_cast<uint16_t>(Name.size()));
  Le16(h, zip64 ? 20 : 0);
  h += Name;
  if (zip64) {
    Le16(h, 0x0001);
    Le16(h, 16);
    Le64(h, Size);
    Le64(h, CompressedSize);
  }
  FEntries.push_back(TEntry{Name, Method, Crc, Size, CompressedSize, FOffset});
  Put(h.data(), h.size());
  return FEntries.back();
}

void TZKZipWriter::Add(const std::string& Name, const void* Data, size_t Size, bool Compress) {
  const uint32_t crc = Crc32(Data, Size);
  if (!Compress) {
    Begin(Name, 0, crc, Size, Size);
    Put(Data, Size);
    return;
  }
  std::vector<unsigned char> out;
  z_stream z;
  InitRawDeflate(z, kZKZipDeflateLevel);
  size_t n;
  try {
    n = DeflateInto(z, static_cast<const char*>(Data), Size, Z_FINISH, out);
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  deflateEnd(&z);
  Begin(Name, 8, crc, Size, n);
  Put(out.data(), n);
}

void TZKZipWriter::AddDeflated(const std::string& Name, TZKDeflatingStream& Part) {
  Part.Finish();
  Begin(Name, 8, Part.GetCRC32(), Part.GetUncompressedSize(), Part.GetCompressedSize());
  Part.CopyCompressedTo(FOut);
  FOffset += Part.GetCompressedSize();
}

void TZKZipWriter::Finish() {
  if (FFinished) return;
  FFinished = true;
  const uint64_t start = FOffset;
  std::string d;
  for (const TEntry& e : FEntries) {
    const bool bigSize = FAlwaysZip64 || e.Size >= kMax32;
    const bool bigCompressed = FAlwaysZip64 || e.CompressedSize >= kMax32;
    const bool bigOffset = FAlwaysZip64 || e.Offset >= kMax32;
    const bool zip64 = bigSize || bigCompressed || bigOffset;
    std::string extra;
    if (zip64) {
      if (bigSize) Le64(extra, e.Size);
      if (bigCompressed) Le64(extra, e.CompressedSize);
      if (bigOffset) Le64(extra, e.Offset);
    }
    Le32(d, 0x02014b50);
    Le16(d, (3 << 8) | 63);  // made on Unix, by a writer of format 6.3
    Le16(d, zip64 ? 45 : 20);
    Le16(d, NeedsUtf8Flag(e.Name) ? 0x0800 : 0);
    Le16(d, e.Method);
    Le16(d, FTime);
    Le16(d, FDate);
    Le32(d, e.Crc);
    Le32(d, bigCompressed ? kMax32 : static_cast<uint32_t>(e.CompressedSize));
    Le32(d, bigSize ? kMax32 : static_cast<uint32_t>(e.Size));
    Le16(d, static_cast<uint16_t>(e.Name.size()));
    Le16(d, static_cast<uint16_t>(zip64 ? extra.size() + 4 : 0));
    Le16(d, 0);  // comment
    Le16(d, 0);  // disk
    Le16(d, 0);  // internal attributes
    Le32(d, 0100666u << 16);  // a regular file, readable and writable by all
    Le32(d, bigOffset ? kMax32 : static_cast<uint32_t>(e.Offset));
    d += e.Name;
    if (zip64) {
      Le16(d, 0x0001);
      Le16(d, static_cast<uint16_t>(extra.size()));
      d += extra;
    }
  }
  const uint64_t size = d.size();
  const uint64_t count = FEntries.size();
  const bool zip64 = FAlwaysZip64 || count >= 0xFFFF || size >= kMax32 || start >= kMax32;
  if (zip64) {
    const uint64_t record = start + size;
    Le32(d, 0x06064b50);
    Le64(d, 44);
    Le16(d, (3 << 8) | 63);
    Le16(d, 45);
    Le32(d, 0);
    Le32(d, 0);
    Le64(d, count);
    Le64(d, count);
    Le64(d, size);
    Le64(d, start);
    Le32(d, 0x07064b50);
    Le32(d, 0);
    Le64(d, record);
    Le32(d, 1);
  }
  Le32(d, 0x06054b50);
  Le16(d, 0);
  Le16(d, 0);
  Le16(d, zip64 ? 0xFFFF : static_cast<uint16_t>(count));
  Le16(d, zip64 ? 0xFFFF : static_cast<uint16_t>(count));
  Le32(d, zip64 ? kMax32 : static_cast<uint32_t>(size));
  Le32(d, zip64 ? kMax32 : static_cast<uint32_t>(start));
  Le16(d, 0);
  Put(d.data(), d.size());
}

}  // namespace zk
