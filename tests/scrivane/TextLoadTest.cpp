// Loading documents: plain text with its encodings, format detection,
// registered loaders, and what a failed load leaves.
#include "scrivane/DocumentLoader.h"

#include <gtest/gtest.h>

#include "ScrivaneTestSupport.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

namespace zk {
namespace {

using test::Layout;

// Tests the way from raw bytes to a document: first the choice of encoding by ZKDecodeText, then
// loading, where the format is picked from an allowed set and a matching loader fills the
// document. Bytes builds input with zero bytes in it, which a std::string made from a plain
// literal would cut off at the first zero. The load tests start from a document that reads "old",
// so that a load that failed without touching it can be told from one that replaced it.
std::string Bytes(std::initializer_list<int> B) {
  std::string s;
  for (int b : B) s.push_back(static_cast<char>(b));
  return s;
}

// The length is passed on separately, so zero bytes inside the input are decoded and do not end
// it.
UnicodeString Decode(const std::string& B, TZKYesNoAuto Mode, uint32_t CodePage = 1252) {
  return ZKDecodeText(reinterpret_cast<const uint8_t*>(B.data()), B.size(), Mode, CodePage);
}

TEST(TextDecodeTest, ByteOrderMarksDecide) {
  // A mark outranks the requested mode, so UTF-8 is recognised though UTF-16 was asked for, and
  // the mark itself does not appear in the text. The literal is in two pieces because the c, a and
  // f after \xBF would be read as further hex digits.
  EXPECT_EQ(Decode("\xEF\xBB\xBF" "caf\xC3\xA9", zkynaYes), u"caf\u00E9");
  EXPECT_EQ(Decode(Bytes({0xFF, 0xFE, 'h', 0, 'i', 0}), zkynaNo), u"hi");
  EXPECT_EQ(Decode(Bytes({0xFE, 0xFF, 0, 'h', 0x20, 0xAC}), zkynaNo), u"h\u20AC");
}

TEST(TextDecodeTest, ModesWithoutAMark) {
  struct Case {
    std::string Bytes;
    TZKYesNoAuto Mode;
    UnicodeString Text;
  };
  // For 8-bit input, valid UTF-8 is tried before the code page: E9 followed by a space is not
  // valid, so 1252 decides and also turns 80 into the euro sign. In automatic mode the place of
  // the zero bytes gives the byte order.
  const Case cases[] = {
      {"caf\xC3\xA9", zkynaNo, u"caf\u00E9"},                    // valid UTF-8
      {"caf\xE9 \x80", zkynaNo, u"caf\u00E9 \u20AC"},            // not UTF-8: code page 1252
      {Bytes({'a', 0, 'b', 0}), zkynaYes, u"ab"},                // UTF-16 little endian
      {Bytes({'a', 0, 'b', 0}), zkynaAuto, u"ab"},               // looks like UTF-16
      {Bytes({0, 'a', 0, 'b'}), zkynaAuto, u"ab"},               // big endian
      {"abcd", zkynaAuto, u"abcd"},                              // no zero bytes: 8-bit
      {Bytes({'a', 0, 'b'}), zkynaYes, u"a\uFFFD"},              // a lone last byte
      {"", zkynaAuto, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.Bytes, c.Mode), c.Text) << c.Bytes;
  EXPECT_EQ(Decode("\xE9", zkynaNo, 28591), u"\u00E9");
  // The bytes C0 and C1 cannot occur in valid UTF-8, so the given code page is certain to be used.
  EXPECT_EQ(Decode("\xC0\xC1", zkynaNo, 1251), u"\u0410\u0411");  // another code page, through ICU
}

class TextLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Doc.SetStyle(Style.get());
    // With 0 spaces per tab, tabs become items of their own; a test that wants spaces changes this
    // before loading.
    Style->SetSpacesInTab(0);
    Doc.GetZKData()->AddNLW(u"old", 1, 0);
  }
  bool Load(const std::string& B, TZKLoadFormats Formats, TZKYesNoAuto Mode = zkynaAuto) {
    TBytesStream s(TBytes(B.begin(), B.end()));
    s.SetPosition(0);
    return LoadFromStreamEx(Doc, s, Mode, Formats, Color, Loaded);
  }
  // Style is declared before Doc and so is destroyed after it, because Doc is given just a plain
  // pointer to it.
  std::unique_ptr<TZKStyle> Style = test::MakeStyle();
  TCustomScrivane Doc;
  TAlphaColor Color = 0;
  // Starting from a format that most tests do not load makes it visible that a load has set the
  // result.
  TZKLoadFormat Loaded = zklfMarkdown;
};

TEST_F(TextLoadTest, LinesBecomeParagraphsAndTabsTabItems) {
  // All three kinds of line end occur here, and CR LF counts as one. The last line feed ends
  // "four" without adding an empty paragraph.
  ASSERT_TRUE(Load("one\r\ntwo\tcols\rthree\nfour\n", {zklfText}));
  EXPECT_EQ(Loaded, zklfText);
  EXPECT_EQ(Layout(*Doc.GetZKData()), "|one|two<tab>cols|three|four");
  EXPECT_EQ(Doc.GetZKData()->GetItemStyle(0), 0);
  EXPECT_EQ(Doc.GetZKData()->GetItemPara(0), 0);
  Style->SetSpacesInTab(2);
  ASSERT_TRUE(Load("a\tb", {zklfText}));
  EXPECT_EQ(Layout(*Doc.GetZKData()), "|a  b");
}

TEST_F(TextLoadTest, EmptyTextIsOneEmptyParagraph) {
  ASSERT_TRUE(Load("", {zklfText}));
  EXPECT_EQ(Layout(*Doc.GetZKData()), "|");
}

TEST_F(TextLoadTest, DetectionPrefersSignatures) {
  // A ZKF document among text, HTML, RTF, ZKF and DocX loads as ZKF.
  TCustomScrivane src;
  std::unique_ptr<TZKStyle> st = test::MakeStyle();
  src.SetStyle(st.get());
  src.GetZKData()->AddNLW(u"from zkf", 2, 0);
  // The background colour is not part of the text; it comes back through the Color argument of the
  // load, which is checked below.
  src.GetRootProperties()->SetBackgroundColor(0xFF010203);
  TBytesStream z;
  SaveZKFToStream(src, z);
  const TBytes zb = z.GetBytes();
  // The same bytes could be read as plain text, which is allowed too, so the signature has to win
  // over that fallback.
  ASSERT_TRUE(Load(std::string(zb.begin(), zb.end()), {zklfText, zklfHTML, zklfRTF, zklfZKF, zklfDocX}));
  EXPECT_EQ(Loaded, zklfZKF);
  EXPECT_EQ(Doc.GetZKData()->GetItemTextW(0), u"from zkf");
  EXPECT_EQ(Color, 0xFF010203u);
  // The same bytes with ZKF not allowed are text.
  ASSERT_TRUE(Load(std::string(zb.begin(), zb.end()), {zklfText}));
  EXPECT_EQ(Loaded, zklfText);
  EXPECT_EQ(Doc.GetZKData()->GetItemTextW(0), u"%ZKF 1");
}

TEST_F(TextLoadTest, RecognisedFormatsWithoutALoaderFail) {
  struct Case {
    std::string Bytes;
    TZKLoadFormat Format;
  };
  const Case cases[] = {{"{\\rtf1 hi}", zklfRTF}, {"<html><body>x</body></html>", zklfHTML},
                        {"  <!DOCTYPE html>", zklfHTML}, {Bytes({'P', 'K', 3, 4, 0}), zklfDocX}};
  for (const Case& c : cases) {
    // A registered reader brings its own (stricter) detector; these bytes
    // are only meant for the built-in signature checks.
    if (IsZKDocumentLoaderRegistered(c.Format)) continue;
    TZKLoadFormat f = zklfText;
    ASSERT_TRUE(DetectZKDocumentFormat(reinterpret_cast<const uint8_t*>(c.Bytes.data()), c.Bytes.size(),
                                       {zklfText, zklfHTML, zklfRTF, zklfDocX}, f));
    EXPECT_EQ(f, c.Format) << c.Bytes;
    // Recognising a format is not enough: without a loader the load reports false. It does not
    // fall back to plain text, although that is allowed, and the old content stays.
    EXPECT_FALSE(Load(c.Bytes, {zklfText, zklfHTML, zklfRTF, zklfDocX})) << c.Bytes;
    EXPECT_EQ(Doc.GetZKData()->GetItemTextW(0), u"old");
  }
  // Not allowed: nothing recognises it.
  EXPECT_FALSE(Load("plain", {zklfRTF}));
  EXPECT_EQ(Doc.GetZKData()->GetItemTextW(0), u"old");
}

TEST_F(TextLoadTest, RegisteredLoadersPlugIn) {
  int calls = 0;
  // The loader fills the document itself and hands the background back through the context, from
  // where it reaches Color.
  RegisterZKDocumentLoader(zklfMarkdown, [&](TCustomScrivane& C, TStream& S, TZKLoadContext& Ctx) {
    ++calls;
    C.Clear();
    C.GetZKData()->AddNLW(u"markdown", 0, 0);
    Ctx.Background = 0xFF0000FF;
    Ctx.HasBackground = true;
  });
  ASSERT_TRUE(Load("# title", {zklfMarkdown}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Loaded, zklfMarkdown);
  EXPECT_EQ(Color, 0xFF0000FFu);
  EXPECT_EQ(Doc.GetZKData()->GetItemTextW(0), u"markdown");
  // The registration would outlast this test, while the lambda refers to the local variable calls,
  // so it has to be taken out before the test ends.
  RegisterZKDocumentLoader(zklfMarkdown, nullptr);
  EXPECT_FALSE(IsZKDocumentLoaderRegistered(zklfMarkdown));
  EXPECT_FALSE(Load("# title", {zklfMarkdown}));
}

TEST_F(TextLoadTest, MalformedZKFRaisesAndChangesNothing) {
  // The first line marks the bytes as ZKF, so broken content raises an exception instead of
  // returning false, and the allowed text format is not tried in its place.
  EXPECT_THROW(Load("%ZKF 1\n0 5 0 0 1 \"\"\n", {zklfText, zklfZKF}), EReadError);
  EXPECT_EQ(Doc.GetZKData()->GetItemTextW(0), u"old");
}

}  // namespace
}  // namespace zk
