// Pieces of the DocX (Office Open XML) export that items use as well as the
// writer: text for XML, the drawing markup of pictures, the saving data with
// its picture and object counters and the relation catalogues, and the hook
// interface of items that write themselves.
//
// Pictures of a document part are numbered by the saving data's picture
// counter: the n-th picture is the media part "img<n>.<ext>" (ext from the
// graphic handler). Each part of the package has a relation catalogue whose
// image list holds those names in order; the relationship id of the k-th
// image of a catalogue is "prId<k>". AddGraphic keeps the picture's bytes for
// the package under its name (in the folder "media" of the main part).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fmx/Types.h"
#include "rtl/Stream.h"
#include "rtl/UString.h"
#include "scrivane/Graphic.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {

class TCustomZKData;
class TZKStyle;

// S as XML character data or attribute text in UTF-8: & < > " and ' are
// escaped, characters XML cannot hold (controls other than tab, line feed
// and carriage return, U+FFFE, U+FFFF) are dropped.
std::string ZK_MakeOOXMLStrW(const UnicodeString& S);
// The same text appended to Out.
void ZK_AppendOOXMLStrW(std::string& Out, UnicodeStringView S);
// The most bytes one UTF-16 unit becomes ("&quot;").
constexpr size_t kZKOOXMLMaxBytesPerUnit = 6;
// The same text for S[I..End) written at Out, which has room for
// kZKOOXMLMaxBytesPerUnit bytes per unit and 4 more: a surrogate pair whose
// first half comes before End is taken whole. Answers the end of what was
// written; I becomes the index after the last unit taken.
char* ZK_PutOOXMLStrW(char* Out, UnicodeStringView S, size_t& I, size_t End);

// Writes the w:drawing element of a picture:
//  - PartName: the picture's name, already made XML text (ZK_MakeOOXMLStrW);
//  - RelId: the relationship id of its media part;
//  - Title, Description: its title and description (alternative text);
//  - WidthEMU, HeightEMU: its display size;
//  - VAlign: zkvaLeft and zkvaRight float the picture at that side of the
//    column with the text wrapped around it; the other values place it in
//    the line;
//  - VSpacingEMU, HSpacingEMU: the distance from the text above and below,
//    left and right;
//  - ObjectId: the drawing object's number (unique within the document);
//  - BorderWidthEMU, BorderColor: a frame around the picture (none when the
//    width is 0 or the colour is 0);
//  - VShiftEMU: a vertical offset of a floating picture from its paragraph;
//  - PaddingEMU: extra room around the picture inside its frame.
void ZK_SaveDocXImage(TStream& Stream, const std::string& PartName, const std::string& RelId,
                      const UnicodeString& Title, const UnicodeString& Description, int64_t WidthEMU,
                      int64_t HeightEMU, TZKVAlign VAlign, int64_t VSpacingEMU, int64_t HSpacingEMU, int ObjectId,
                      int64_t BorderWidthEMU, TAlphaColor BorderColor, int64_t VShiftEMU, int64_t PaddingEMU);

// The relationships of one part of the package.
class TZKDocXRelationCatalog {
 public:
  // Media part names of the pictures of the part, in the order they were added.
  std::vector<std::string>& GetImages() { return FImages; }
  const std::vector<std::string>& GetImages() const { return FImages; }
  // "prId<k>" for the k-th image (1-based).
  static std::string ImageRelId(size_t K) { return "prId" + std::to_string(K); }

 private:
  std::vector<std::string> FImages;
};

// What a DocX export knows while it writes.
class TZKDocXSavingData {
 public:
  explicit TZKDocXSavingData(TZKStyle* AStyle) : FStyle(AStyle) {}
  TZKStyle* GetStyle() const { return FStyle; }

  // Pictures written so far (the number in their media names).
  int GetPictureCounter() const { return FPictureCounter; }
  void SetPictureCounter(int V) { FPictureCounter = V; }
  // Drawing objects written so far (their ids in the document).
  int GetObjectCounter() const { return FObjectCounter; }
  void SetObjectCounter(int V) { FObjectCounter = V; }
  // The id of the next drawing object, unique in the document: Identifier
  // (the host's) where it is a positive whole number that no drawing has
  // yet, otherwise the first number after the object counter that none has.
  // The counter moves to the id given out. Items that write drawings take
  // their ids here.
  int ClaimObjectId(const UnicodeString& Identifier);

  // The relation catalogue of the part being written.
  TZKDocXRelationCatalog* GetCurCatalog() { return &FCatalog; }
  // Keeps a copy of the picture's bytes for the media part Name (UTF-8).
  void AddGraphic(const std::string& Name, const TZKGraphicFM& Graphic);
  // The media parts kept so far: name, bytes.
  const std::vector<std::pair<std::string, std::vector<uint8_t>>>& GetMedia() const { return FMedia; }

 private:
  TZKStyle* FStyle;
  int FPictureCounter = 0;
  int FObjectCounter = 0;
  std::set<int> FObjectIds;
  TZKDocXRelationCatalog FCatalog;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> FMedia;
};

// Items that write themselves in DocX implement this next to their item
// class. The writer puts each such item in a run of its own: the run
// properties are the item's hidden flag and GetAdditionalOOXMLRunProperties,
// the run's content is what SaveOOXML writes (a w:drawing, for example).
class IZKOOXMLItemExport {
 public:
  virtual ~IZKOOXMLItemExport() = default;
  virtual void SaveOOXML(TStream& Stream, TCustomZKData* ZKData, int ItemNo, TZKDocXSavingData& SavingData,
                         bool HiddenParent) = 0;
  // Run property elements to add (8-bit text, UTF-8 XML); empty by default.
  virtual std::string GetAdditionalOOXMLRunProperties(TCustomZKData* ZKData, int ItemNo,
                                                      TZKDocXSavingData& SavingData) {
    return std::string();
  }
};

}  // namespace zk
