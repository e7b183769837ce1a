/*
 * Exercises the stream classes on memory, borrowed bytes, UTF-8 text and real files, checking
 * returned counts, positions, content and exception messages. Most cases fill a stream through
 * WriteText, which leaves the position after the written bytes, so a test moves the position
 * before it reads back. Text looks at the underlying memory instead and leaves the position alone.
 * The file cases work on per-process temporary paths and remove the files they create at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

#include "rtl/Stream.h"

using namespace zk;

namespace {

// Returns the content from byte 0, whatever the position. The explicit length keeps embedded zero
// bytes, and the null check covers a stream without memory, as after Clear.
std::string Text(TCustomMemoryStream& S) {
  const void* p = S.GetMemory();
  return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(S.GetSize())) : std::string();
}

void WriteText(TStream& S, const std::string& Bytes) {
  S.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
}

// The process id keeps test runs going on at the same time from sharing a file.
std::string TempPath(const std::string& Name) {
  return ::testing::TempDir() + "zk_stream_" + std::to_string(::getpid()) + "_" + Name;
}

// Catches E and classes derived from it; any other exception escapes and fails the test. The
// fallback text matches no expected message, so a missing throw shows up in the comparison.
template <class E>
std::string MessageOf(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const E& e) {
    return e.what();
  }
  return "<no exception>";
}

}  // namespace

TEST(MemoryStream, WritesGrowTheStreamAndReadsStopAtTheEnd) {
  TMemoryStream s;
  WriteText(s, "hello");
  EXPECT_EQ(s.GetSize(), 5);
  EXPECT_EQ(s.GetPosition(), 5);
  s.SetPosition(1);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  EXPECT_EQ(s.Read(buf, 8), 0);
  EXPECT_EQ(s.Read(buf, -3), 0);
}

TEST(MemoryStream, SeekFollowsEachOrigin) {
  struct Case {
    TSeekOrigin Origin;
    int64_t Offset;
    int64_t Expected;
  };
  const Case cases[] = {
      {soBeginning, 3, 3}, {soCurrent, -2, 2}, {soEnd, -1, 9}, {soEnd, 5, 15}, {soBeginning, 0, 0},
  };
  TMemoryStream s;
  WriteText(s, "0123456789");
  s.SetPosition(4);
  for (const Case& c : cases) {
    // Earlier cases move the position. Without this reset the soCurrent case would start at 3 and
    // give 1, not 2.
    if (c.Origin == soCurrent) s.SetPosition(4);
    EXPECT_EQ(s.Seek(c.Offset, c.Origin), c.Expected);
    EXPECT_EQ(s.GetPosition(), c.Expected);
  }
}

TEST(MemoryStream, SeekingBeforeTheStartIsRefused) {
  TMemoryStream s;
  WriteText(s, "abc");
  EXPECT_EQ(MessageOf<EStreamError>([&] { s.Seek(-1, soBeginning); }), "Invalid stream position");
  EXPECT_EQ(MessageOf<EStreamError>([&] { s.Seek(-4, soEnd); }), "Invalid stream position");
  EXPECT_THROW(s.Seek(INT64_MAX, soEnd), EStreamError);  // would overflow
  // The refused seeks must leave the position where WriteText put it.
  EXPECT_EQ(s.GetPosition(), 3);
}

TEST(MemoryStream, WritingPastTheEndFillsTheGapWithZeros) {
  TMemoryStream s;
  WriteText(s, "ab");
  // Seeking past the end moves only the position, here to 4. The write then puts 'z' at index 4
  // and the two skipped bytes become zeros, giving size 5.
  s.Seek(2, soEnd);
  WriteText(s, "z");
  EXPECT_EQ(Text(s), std::string("ab\0\0z", 5));
}

TEST(MemoryStream, ReadBufferAndWriteBufferInsistOnTheWholeCount) {
  TMemoryStream s;
  WriteText(s, "abc");
  s.SetPosition(1);
  char buf[4];
  // Only two bytes remain after position 1, so a request for three must throw rather than return a
  // short count.
  EXPECT_EQ(MessageOf<EReadError>([&] { s.ReadBuffer(buf, 3); }), "Stream read error");

  const char data[] = "xyz";
  TReadOnlyMemoryStream view(data, 3);
  EXPECT_EQ(MessageOf<EWriteError>([&] { view.WriteBuffer("q", 1); }), "Stream write error");
}

TEST(MemoryStream, SetSizeGrowsWithZerosAndShrinksKeepingThePositionInside) {
  TMemoryStream s;
  WriteText(s, "abcdef");
  s.SetSize(3);
  EXPECT_EQ(Text(s), "abc");
  // The position was 6 and is pulled back to the new end.
  EXPECT_EQ(s.GetPosition(), 3);
  s.SetPosition(1);
  s.SetSize(5);
  EXPECT_EQ(Text(s), std::string("abc\0\0", 5));
  EXPECT_EQ(s.GetPosition(), 1);
  EXPECT_THROW(s.SetSize(-1), EStreamError);
}

TEST(MemoryStream, AbsurdSizesRaiseOutOfMemoryInsteadOfAllocating) {
  TMemoryStream s;
  EXPECT_EQ(MessageOf<EOutOfMemory>([&] { s.SetSize(int64_t{1} << 50); }),
            "Out of memory while expanding memory stream");
  // The seek itself succeeds because it allocates nothing; the write is what fails, and the size
  // stays 0.
  s.Seek(int64_t{1} << 50, soBeginning);
  EXPECT_THROW(WriteText(s, "x"), EOutOfMemory);
  EXPECT_EQ(s.GetSize(), 0);
}

TEST(MemoryStream, ClearEmptiesTheStream) {
  TMemoryStream s;
  WriteText(s, "abc");
  s.Clear();
  EXPECT_EQ(s.GetSize(), 0);
  EXPECT_EQ(s.GetPosition(), 0);
  EXPECT_EQ(s.GetMemory(), nullptr);
}

TEST(MemoryStream, CopyFromTakesTheWholeSourceForCountZeroElseFromItsPosition) {
  TMemoryStream src;
  WriteText(src, "0123456789");

  TMemoryStream all;
  // src stands at its end after the write, so getting 10 bytes shows that count 0 rewinds the
  // source first.
  EXPECT_EQ(all.CopyFrom(src, 0), 10);
  EXPECT_EQ(Text(all), "0123456789");

  src.SetPosition(6);
  TMemoryStream part;
  EXPECT_EQ(part.CopyFrom(src, 3), 3);
  EXPECT_EQ(Text(part), "678");

  src.SetPosition(8);
  TMemoryStream tooMuch;
  EXPECT_THROW(tooMuch.CopyFrom(src, 5), EReadError);
}

TEST(MemoryStream, SaveToStreamWritesEverythingAndLoadFromStreamReplaces) {
  TMemoryStream a;
  WriteText(a, "payload");
  a.SetPosition(3);
  TMemoryStream b;
  WriteText(b, ">>");
  // Saving ignores a's position of 3, but writes at b's current position, after ">>".
  a.SaveToStream(b);
  EXPECT_EQ(Text(b), ">>payload");

  TMemoryStream c;
  WriteText(c, "old content");
  c.LoadFromStream(b);
  EXPECT_EQ(Text(c), ">>payload");
  EXPECT_EQ(c.GetPosition(), 0);

  c.LoadFromStream(c);  // itself: keeps the content
  EXPECT_EQ(Text(c), ">>payload");
}

TEST(ReadOnlyMemoryStream, ReadsBorrowedBytesAndRefusesChanges) {
  const TBytes bytes = {1, 2, 3, 4};
  TReadOnlyMemoryStream view(bytes);
  EXPECT_EQ(view.GetSize(), 4);
  // The view points at the caller's bytes without copying, so they must outlive it.
  EXPECT_EQ(view.GetMemory(), bytes.data());
  uint8_t out[4];
  view.ReadBuffer(out, 4);
  EXPECT_EQ(out[3], 4);
  EXPECT_EQ(view.Write(out, 1), 0);
  EXPECT_THROW(view.SetSize(1), EStreamError);

  // A null pointer gives an empty stream even with a nonzero size.
  TReadOnlyMemoryStream empty(nullptr, 10);
  EXPECT_EQ(empty.GetSize(), 0);
}

TEST(BytesStream, GivesBackItsContent) {
  TBytesStream s(TBytes{9, 8});
  s.Seek(0, soEnd);
  uint8_t b = 7;
  s.WriteBuffer(&b, 1);
  EXPECT_EQ(s.GetBytes(), (TBytes{9, 8, 7}));
}

TEST(StringStream, StoresTextAsUtf8) {
  TStringStream s(u"Zoë 中");
  EXPECT_EQ(Text(s), "Zo\xC3\xAB \xE4\xB8\xAD");
  EXPECT_EQ(s.GetDataString(), u"Zoë 中");
  s.Seek(0, soEnd);
  s.WriteString(u"!");
  EXPECT_EQ(s.GetDataString(), u"Zoë 中!");
  s.SetPosition(0);
  // The count is in bytes: 'Z' and 'o' take one each and 'ë' two, so four bytes yield three
  // characters. A count ending inside a character would split it.
  EXPECT_EQ(s.ReadString(4), u"Zoë");
  EXPECT_EQ(s.ReadString(100), u" 中!");
}

TEST(StringStream, MalformedBytesDecodeAsReplacementCharacters) {
  // The literal is split because "\xFFb" would read 'b' as another hex digit.
  TStringStream s(std::string("a\xFF" "b"));
  EXPECT_EQ(s.GetDataString(), u"a\uFFFDb");
}

TEST(FileStream, WritesAndReadsBackAFile) {
  const UnicodeString path = U(TempPath("rw.bin"));
  {
    // Each block closes its stream before the next one opens the same path.
    TFileStream f(path, fmCreate);
    WriteText(f, "file data");
    EXPECT_EQ(f.GetSize(), 9);
  }
  {
    TFileStream f(path, fmOpenRead);
    EXPECT_EQ(f.GetSize(), 9);
    f.SetPosition(5);
    char buf[4];
    f.ReadBuffer(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "data");
    EXPECT_THROW(WriteText(f, "x"), EWriteError);
  }
  {
    TFileStream f(path, fmOpenReadWrite);
    f.SetSize(4);
    EXPECT_EQ(f.GetSize(), 4);
  }
  std::remove(UTF8Encode(path).c_str());
}

TEST(FileStream, OpeningFailuresNameTheFile) {
  const UnicodeString missing = U(TempPath("missing/none.bin"));
  // The parent directory does not exist, so opening and creating fail with the same system error.
  EXPECT_EQ(MessageOf<EFOpenError>([&] { TFileStream f(missing, fmOpenRead); }),
            "Cannot open file \"" + UTF8Encode(missing) + "\". No such file or directory");
  EXPECT_EQ(MessageOf<EFCreateError>([&] { TFileStream f(missing, fmCreate); }),
            "Cannot create file \"" + UTF8Encode(missing) + "\". No such file or directory");
  // Create failures are open failures too, for callers that catch those.
  EXPECT_THROW(TFileStream(missing, fmCreate), EFOpenError);
  EXPECT_THROW(TFileStream(U(::testing::TempDir()), fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(u"", fmOpenRead), EFOpenError);
}

TEST(MemoryStream, SavesToAndLoadsFromFiles) {
  const UnicodeString path = U(TempPath("mem.bin"));
  TStringStream a(u"saved text");
  a.SaveToFile(path);
  TMemoryStream b;
  b.LoadFromFile(path);
  EXPECT_EQ(Text(b), "saved text");
  std::remove(UTF8Encode(path).c_str());
  EXPECT_THROW(b.LoadFromFile(path), EFOpenError);
  // A failed load must leave the old content, so the file has to be opened before anything is
  // replaced.
  EXPECT_EQ(Text(b), "saved text");
}

TEST(Stream, ReadAllBytesReadsFromTheStart) {
  TStringStream s(u"abc");
  s.SetPosition(2);
  EXPECT_EQ(s.ReadAllBytes(), (TBytes{'a', 'b', 'c'}));
  // Reading starts at 0 despite the position of 2, and ends at the end of the stream without
  // restoring it.
  EXPECT_EQ(s.GetPosition(), 3);
}
