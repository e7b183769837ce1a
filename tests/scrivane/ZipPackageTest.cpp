// The zip archives of DocX packages: entries read back whole by a zip reader
// that checks every header and CRC, the deflating stream across many chunks
// and helper threads, the Zip64 forms, and failures on the way.
#include "scrivane/ZipPackage.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <string>
#include <utility>
#include <vector>

#include "rtl/Stream.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {
namespace {

struct TEntryRead {
  std::string Name;
  std::string Data;
  uint16_t Method;
};

// The entries of Archive, read with consistency checks (local headers
// against the central directory) and CRC checks; a failure fails the test.
std::vector<TEntryRead> ReadStrictly(const std::string& Archive) {
  std::vector<TEntryRead> out;
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(Archive.data(), Archive.size(), 0, &err);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err) : nullptr;
  if (!z) {
    ADD_FAILURE() << "not a consistent zip archive: " << zip_error_strerror(&err);
    if (src) zip_source_free(src);
    zip_error_fini(&err);
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    EXPECT_NE(f, nullptr) << st.name;
    if (!f) continue;
    std::string data;
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(n, 0) << st.name << ": " << zip_error_strerror(zip_file_get_error(f));
    zip_fclose(f);
    out.push_back({st.name, std::move(data), st.comp_method});
  }
  zip_discard(z);
  zip_error_fini(&err);
  return out;
}

std::string Bytes(TBytesStream& S) {
  const TBytes b = S.GetBytes();
  return std::string(b.begin(), b.end());
}

// Text like a report body: repeated markup with changing numbers and names.
std::string ReportLike(size_t Size) {
  std::string s;
  s.reserve(Size + 256);
  for (uint64_t i = 0; s.size() < Size; ++i)
    s += "<w:tr><w:tc><w:t>" + std::to_string(i * 7919 % 100003) + "</w:t></w:tc><w:tc><w:t>name " +
         std::to_string(i % 97) + "</w:t></w:tc></w:tr>";
  s.resize(Size);
  return s;
}

std::string Inflate(const std::string& Deflated, size_t Expected) {
  std::string out(Expected + 1, '\0');
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Deflated.data()));
  z.avail_in = static_cast<uInt>(Deflated.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int r = inflate(&z, Z_FINISH);
  EXPECT_EQ(r, Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

// Writes Data through a deflating stream in pieces of Step bytes.
std::string DeflateInPieces(const std::string& Data, size_t Step, int Threads, uint32_t& Crc) {
  TZKDeflatingStream s(kZKZipDeflateLevel, Threads);
  for (size_t at = 0; at < Data.size(); at += Step)
    s.WriteBuffer(Data.data() + at, static_cast<int64_t>(std::min(Step, Data.size() - at)));
  s.Finish();
  EXPECT_EQ(s.GetUncompressedSize(), Data.size());
  Crc = s.GetCRC32();
  TBytesStream out;
  s.CopyCompressedTo(out);
  EXPECT_EQ(static_cast<uint64_t>(out.GetSize()), s.GetCompressedSize());
  return Bytes(out);
}

TEST(ZipPackage, EntriesReadBackWholeStoredOrDeflated) {
  TBytesStream out;
  TZKZipWriter zip(out);
  const std::string text = ReportLike(100000);
  const std::string binary = [] {
    std::string b;
    for (int i = 0; i < 5000; ++i) b += static_cast<char>((i * 131) & 0xFF);
    return b;
  }();
  zip.Add("[Content_Types].xml", text);
  zip.Add("word/media/img1.png", binary, false);
  zip.Add("empty.xml", std::string());
  zip.Add("word/m\xc3\xa9" "dia.xml", std::string("<x/>"));
  zip.Finish();
  const std::vector<TEntryRead> entries = ReadStrictly(Bytes(out));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "[Content_Types].xml");
  EXPECT_EQ(entries[0].Data, text);
  EXPECT_EQ(entries[0].Method, ZIP_CM_DEFLATE);
  EXPECT_EQ(entries[1].Data, binary);
  EXPECT_EQ(entries[1].Method, ZIP_CM_STORE);
  EXPECT_EQ(entries[2].Data, "");
  EXPECT_EQ(entries[3].Name, "word/m\xc3\xa9" "dia.xml");
  EXPECT_EQ(entries[3].Data, "<x/>");
  EXPECT_LT(out.GetSize(), static_cast<int64_t>(text.size() / 4));
}

// A part written in pieces of any size, small or spanning many chunks,
// comes back the same; the helpers' number changes nothing in the result.
TEST(ZipPackage, DeflatingStreamIsOneStreamWhateverThePiecesAndThreads) {
  struct TCase {
    size_t Size;
    size_t Step;
  };
  const TCase cases[] = {{0, 1}, {1, 1}, {1000, 7}, {TZKDeflatingStream::kChunk, 65536},
                         {TZKDeflatingStream::kChunk + 1, 4096}, {5 * TZKDeflatingStream::kChunk + 12345, 100000},
                         {3 * TZKDeflatingStream::kChunk, 3 * TZKDeflatingStream::kChunk}};
  for (const TCase& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.Size) + ", pieces of " + std::to_string(c.Step));
    const std::string data = ReportLike(c.Size);
    uint32_t crc1 = 0, crc3 = 0;
    const std::string one = DeflateInPieces(data, c.Step, 1, crc1);
    const std::string three = DeflateInPieces(data, c.Step, 3, crc3);
    EXPECT_EQ(one, three);
    EXPECT_EQ(crc1, static_cast<uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size())));
    EXPECT_EQ(crc3, crc1);
    EXPECT_EQ(Inflate(one, data.size()), data);
  }
  // Bytes that do not compress come out a little larger, and whole.
  std::string noise(2 * TZKDeflatingStream::kChunk + 5, '\0');
  uint32_t x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  uint32_t crc = 0;
  const std::string deflated = DeflateInPieces(noise, 65536, 2, crc);
  EXPECT_GT(deflated.size(), noise.size());
  EXPECT_EQ(Inflate(deflated, noise.size()), noise);
}

TEST(ZipPackage, DeflatedPartGoesIntoTheArchive) {
  const std::string body = ReportLike(3 * TZKDeflatingStream::kChunk + 99);
  TZKDeflatingStream part;
  part.WriteBuffer(body.data(), static_cast<int64_t>(body.size()));
  TBytesStream out;
  TZKZipWriter zip(out);
  zip.Add("first.xml", std::string("<a/>"));
  zip.AddDeflated("word/document.xml", part);
  zip.Add("last.xml", std::string("<b/>"));
  zip.Finish();
  const std::vector<TEntryRead> entries = ReadStrictly(Bytes(out));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].Name, "word/document.xml");
  EXPECT_EQ(entries[1].Data, body);
  EXPECT_EQ(entries[2].Data, "<b/>");
  EXPECT_THROW(part.WriteBuffer("x", 1), EStreamError);
}

// The Zip64 forms (written for every entry here) read back the same.
TEST(ZipPackage, Zip64FormsReadBack) {
  TBytesStream out;
  TZKZipWriter zip(out);
  zip.SetAlwaysZip64(true);
  const std::string text = ReportLike(20000);
  zip.Add("a.xml", text);
  zip.Add("b.bin", std::string("stored"), false);
  TZKDeflatingStream part;
  part.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  zip.AddDeflated("c.xml", part);
  zip.Finish();
  const std::vector<TEntryRead> entries = ReadStrictly(Bytes(out));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Data, text);
  EXPECT_EQ(entries[1].Data, "stored");
  EXPECT_EQ(entries[2].Data, text);
}

// A stream that takes Limit bytes, then fails.
class TFailingStream : public TStream {
 public:
  explicit TFailingStream(int64_t Limit) : FLimit(Limit) {}
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t Count) override {
    if (FSize + Count > FLimit) throw EStreamError(u"Stream write error");
    FSize += Count;
    return Count;
  }
  int64_t Seek(int64_t, TSeekOrigin) override { return FSize; }
  int64_t GetSize() override { return FSize; }

 private:
  int64_t FLimit;
  int64_t FSize = 0;
};

// An output that fails while a large part is copied raises the error; the
// helper threads are gone (nothing hangs, nothing leaks).
TEST(ZipPackage, FailingOutputRaisesTheError) {
  const std::string body = ReportLike(4 * TZKDeflatingStream::kChunk);
  for (int64_t limit : {int64_t(0), int64_t(40), int64_t(5000)}) {
    SCOPED_TRACE(limit);
    TFailingStream out(limit);
    auto part = std::make_unique<TZKDeflatingStream>();
    part->WriteBuffer(body.data(), static_cast<int64_t>(body.size()));
    TZKZipWriter zip(out);
    EXPECT_THROW(
        {
          zip.AddDeflated("word/document.xml", *part);
          zip.Finish();
        },
        EStreamError);
  }
  // A part abandoned half-way, with chunks still being deflated, is simply dropped.
  auto part = std::make_unique<TZKDeflatingStream>(kZKZipDeflateLevel, 2);
  part->WriteBuffer(body.data(), static_cast<int64_t>(body.size()));
  part.reset();
}

}  // namespace
}  // namespace zk
