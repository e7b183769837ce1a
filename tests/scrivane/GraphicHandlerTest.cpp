// The graphic handler: picture kinds from their bytes, sizes from their
// headers, damaged headers, and the pictures it makes.
#include "scrivane/GraphicHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Stream.h"

namespace zk {
namespace {

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A missing file is
// reported but does not stop the test: the caller goes on with an empty vector.
std::vector<uint8_t> Fixture(const std::string& Name) {
  std::ifstream f(std::string(ZK_FIXTURES) + "/" + Name, std::ios::binary);
  EXPECT_TRUE(f.good()) << Name;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

struct FixtureCase {
  const char* File;
  TZKGraphicType Type;
  int32_t Width, Height;
  const char16_t* Ext;
};

class GraphicFixtureTest : public ::testing::TestWithParam<FixtureCase> {};

// Takes one picture through all the ways in: the size from raw bytes, the kind from a stream,
// loading, and cloning. The answers must agree with each other and with the table row.
TEST_P(GraphicFixtureTest, KindAndSizeComeFromTheHeader) {
  const FixtureCase& c = GetParam();
  const std::vector<uint8_t> bytes = Fixture(c.File);
  TZKGraphicInfo info;
  ASSERT_TRUE(TZKGraphicHandler::GetGraphicInfo(bytes, info));
  EXPECT_EQ(info.Type, c.Type);
  EXPECT_EQ(info.Width, c.Width);
  EXPECT_EQ(info.Height, c.Height);

  TBytesStream s(bytes);
  s.SetPosition(0);
  EXPECT_EQ(TZKGraphicHandler::GetStreamGraphicType(s), c.Type);
  EXPECT_EQ(s.GetPosition(), 0);  // the position is kept

  // Loads from the same stream without a rewind, which works only because the kind check above
  // left the position at 0.
  std::unique_ptr<TZKGraphicFM> g = TZKGraphicHandler::LoadFromStream(s);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetGraphicType(), c.Type);
  EXPECT_EQ(g->GetWidth(), c.Width);
  EXPECT_EQ(g->GetHeight(), c.Height);
  EXPECT_EQ(g->GetEncodedBytes(), bytes);  // the encoded bytes are kept
  EXPECT_EQ(TZKGraphicHandler::GetGraphicExt(*g), c.Ext);
  std::unique_ptr<TZKGraphicFM> copy = TZKGraphicHandler::Clone(*g);
  EXPECT_EQ(copy->GetEncodedBytes(), bytes);
  EXPECT_EQ(copy->GetWidth(), c.Width);
}

// Each row is one run of the test above. The same six file names are listed again in
// EveryCutOfAHeaderIsSafe, so a new fixture has to be added in both places.
INSTANTIATE_TEST_SUITE_P(Fixtures, GraphicFixtureTest,
                         ::testing::Values(FixtureCase{"pic_3x2.png", zkgkPNG, 3, 2, u"png"},
                                           FixtureCase{"pic_5x4.jpg", zkgkJPEG, 5, 4, u"jpg"},
                                           FixtureCase{"pic_7x3.gif", zkgkGIF, 7, 3, u"gif"},
                                           FixtureCase{"pic_4x6.bmp", zkgkBitmap, 4, 6, u"bmp"},
                                           FixtureCase{"pic_2x9.tif", zkgkTIFF, 2, 9, u"tif"},
                                           FixtureCase{"pic_16_32.ico", zkgkIcon, 32, 32, u"ico"}));

TEST(GraphicHandlerTest, UnknownBytesAreNoPicture) {
  // "GIF8" is a signature cut short. The last string starts like a BMP, but its info header size
  // at offset 14 is 7, less than the 12 bytes of the smallest such header. Its length of 18 is
  // passed explicitly, as the first zero byte would otherwise end it.
  for (const std::string& s : {std::string(), std::string("GIF8"), std::string("hello world, not a picture"),
                               std::string("BM\x10\0\0\0\0\0\0\0\0\0\0\0\x07\0\0\0", 18)}) {
    TStringStream st(s);
    st.SetPosition(0);
    EXPECT_EQ(TZKGraphicHandler::GetStreamGraphicType(st), zkgkNone) << s;
    // Pins zkgkNone to the number 11, so that a renumbering of the kinds is noticed.
    EXPECT_EQ(TZKGraphicHandler::GetStreamGraphicType(st), 11);
    EXPECT_EQ(TZKGraphicHandler::LoadFromStream(st), nullptr);
  }
}

TEST(GraphicHandlerTest, EveryCutOfAHeaderIsSafe) {
  // Each prefix of each fixture: the kind may still be known, the size is
  // either the true one or unknown, and nothing reads outside the bytes.
  for (const char* name : {"pic_3x2.png", "pic_5x4.jpg", "pic_7x3.gif", "pic_4x6.bmp", "pic_2x9.tif", "pic_16_32.ico"}) {
    const std::vector<uint8_t> full = Fixture(name);
    TZKGraphicInfo whole;
    TZKGraphicHandler::GetGraphicInfo(full, whole);
    for (size_t n = 0; n < full.size(); ++n) {
      std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
      // A fresh info for each prefix, so that a size found in one prefix cannot be mistaken for a
      // result of the next.
      TZKGraphicInfo info;
      // The answer is not checked, because a prefix shorter than the signature may rightly be
      // unknown.
      TZKGraphicHandler::GetGraphicInfo(cut, info);
      if (info.HasSize()) {
        EXPECT_EQ(info.Width, whole.Width) << name << " " << n;
        EXPECT_EQ(info.Height, whole.Height) << name << " " << n;
      }
    }
  }
}

TEST(GraphicHandlerTest, DamagedHeadersGiveNoSize) {
  struct Case {
    const char* What;
    std::string Bytes;
  };
  const std::string png = "\x89PNG\r\n\x1A\n";
  // The explicit lengths keep the embedded zero bytes. A PNG case is the 8-byte signature plus 16
  // bytes: chunk length, chunk type, width and height, four each. In the BMP case the height bytes
  // 00 00 00 80 are -2^31, whose positive counterpart does not fit into 32 bits. The second TIFF
  // claims 65535 entries with no byte behind the count.
  const Case cases[] = {
      {"PNG whose first chunk is not IHDR", png + std::string("\0\0\0\x0D" "IDAT\0\0\0\1\0\0\0\1", 16)},
      {"PNG of width 0", png + std::string("\0\0\0\x0D" "IHDR\0\0\0\0\0\0\0\1", 16)},
      {"PNG of width 2^31", png + std::string("\0\0\0\x0D" "IHDR\x80\0\0\0\0\0\0\1", 16)},
      {"JPEG whose segment length runs past the end", std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6)},
      {"JPEG with a segment length below 2", std::string("\xFF\xD8\xFF\xE0\0\1\xFF\xC0", 8)},
      {"JPEG scan without frame header", std::string("\xFF\xD8\xFF\xDA\0\2", 6)},
      {"BMP of height -2^31", std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\1\0\0\0\0\0\0\x80", 26)},
      {"TIFF whose directory lies past the end", std::string("II*\0\xFF\xFF\0\0", 8)},
      {"TIFF whose entries run past the end", std::string("MM\0*\0\0\0\x08\xFF\xFF", 10)},
      {"icon with more entries than bytes", std::string("\0\0\1\0\x09\0\x10\x10", 8)},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> b(c.Bytes.begin(), c.Bytes.end());
    TZKGraphicInfo info;
    // The leading bytes still identify the kind, so the answer is true; only the size stays
    // unknown. That alone is enough for CreateFromBytes to refuse the picture.
    EXPECT_TRUE(TZKGraphicHandler::GetGraphicInfo(b, info)) << c.What;
    EXPECT_FALSE(info.HasSize()) << c.What;
    EXPECT_EQ(TZKGraphicHandler::CreateFromBytes(b), nullptr) << c.What;
  }
}

TEST(GraphicHandlerTest, BigEndianTiffAndTopDownBitmap) {
  // A big-endian TIFF with LONG sizes, and a BMP stored top-down (negative height).
  const std::string tiff("MM\0*\0\0\0\x08\0\2" "\x01\x00\0\4\0\0\0\1\0\0\x01\x2C" "\x01\x01\0\3\0\0\0\1\0\x64\0\0", 34);
  TZKGraphicInfo info;
  ASSERT_TRUE(TZKGraphicHandler::GetGraphicInfo(std::vector<uint8_t>(tiff.begin(), tiff.end()), info));
  EXPECT_EQ(info.Width, 300);
  EXPECT_EQ(info.Height, 100);

  std::vector<uint8_t> bmp = Fixture("pic_4x6.bmp");
  // The height is a little-endian 32-bit number at offset 22, here 0xFFFFFFFA. Its sign only tells
  // the row order, so the reported height is 6.
  bmp[22] = 0xFA, bmp[23] = 0xFF, bmp[24] = 0xFF, bmp[25] = 0xFF;  // height -6
  ASSERT_TRUE(TZKGraphicHandler::GetGraphicInfo(bmp, info));
  EXPECT_EQ(info.Width, 4);
  EXPECT_EQ(info.Height, 6);
}

TEST(GraphicHandlerTest, CreateGraphicByTypeMakesEmptyPicturesOfEachKind) {
  // The kinds that can be made are 0 to 6; the checks below the loop take the neighbours -1 and 7
  // on either side.
  for (int t = 0; t <= 6; ++t) {
    std::unique_ptr<TZKGraphicFM> g = TZKGraphicHandler::CreateGraphicByType(t);
    ASSERT_TRUE(g) << t;
    EXPECT_EQ(g->GetGraphicType(), t);
    EXPECT_TRUE(g->IsEmpty());
  }
  EXPECT_EQ(TZKGraphicHandler::CreateGraphicByType(zkgkNone), nullptr);
  EXPECT_EQ(TZKGraphicHandler::CreateGraphicByType(-1), nullptr);
  EXPECT_EQ(TZKGraphicHandler::CreateGraphicByType(7), nullptr);
}

TEST(GraphicHandlerTest, LoadingChecksTheKind) {
  std::unique_ptr<TZKGraphicFM> jpeg = TZKGraphicHandler::CreateGraphicByType(zkgkJPEG);
  TBytesStream good(Fixture("pic_5x4.jpg"));
  good.SetPosition(0);
  TZKGraphicHandler::LoadGraphicFromStream(*jpeg, good);
  EXPECT_EQ(jpeg->GetWidth(), 5);

  TBytesStream png(Fixture("pic_3x2.png"));
  png.SetPosition(0);
  try {
    TZKGraphicHandler::LoadGraphicFromStream(*jpeg, png);
    // FAIL returns from the test and does not throw, so it cannot end up in the handler below.
    FAIL() << "a PNG loaded into a JPEG picture";
  } catch (const EScrivaneError& E) {
    // The message names the kind of the picture being loaded into, not the kind of the data.
    EXPECT_EQ(E.Message(), u"Invalid JPEG picture data");
  }
  EXPECT_EQ(jpeg->GetWidth(), 5);  // left as it was
}

TEST(GraphicHandlerTest, StoredBytesKeepTheirStoredSize) {
  // A stored size wins over the header: the file is 3 by 2, the picture answers 30 by 20. A stored
  // size of 0 by 0 falls back to the header.
  std::unique_ptr<TZKGraphicFM> g = TZKGraphicHandler::CreateFromStoredBytes(zkgkPNG, Fixture("pic_3x2.png"), 30, 20);
  EXPECT_EQ(g->GetWidth(), 30);
  EXPECT_EQ(g->GetHeight(), 20);
  g = TZKGraphicHandler::CreateFromStoredBytes(zkgkPNG, Fixture("pic_3x2.png"), 0, 0);
  EXPECT_EQ(g->GetWidth(), 3);
  // The stored kind must match the bytes; PNG data under the GIF kind is an error, not a silent
  // change of kind.
  EXPECT_THROW(TZKGraphicHandler::CreateFromStoredBytes(zkgkGIF, Fixture("pic_3x2.png"), 0, 0), EScrivaneError);
}

TEST(GraphicHandlerTest, NamesAndMimeTypes) {
  EXPECT_EQ(TZKGraphicHandler::GetMimeType(zkgkPNG), "image/png");
  EXPECT_EQ(TZKGraphicHandler::GetMimeType(zkgkJPEG), "image/jpeg");
  // An unknown kind still gets usable answers: the general binary MIME type and the extension
  // "bin".
  EXPECT_EQ(TZKGraphicHandler::GetMimeType(zkgkNone), "application/octet-stream");
  EXPECT_EQ(TZKGraphicHandler::GetGraphicExt(zkgkNone), u"bin");
  EXPECT_EQ(TZKGraphicHandler::GetKindName(zkgkBitmap), u"bitmap");
}

}  // namespace
}  // namespace zk
