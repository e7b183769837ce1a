/*
 * Exercises TStringList through its public interface, first in memory and then through TWriter and
 * TReader. The in-memory tests fill a list, change it and mostly compare the whole contents with
 * an expected vector, so a wrong order or a stray line shows up as well as a wrong count.
 * Table-driven tests loop over cases under SCOPED_TRACE, which names the failing row. The
 * streaming tests turn a list, or a holder publishing several lists, into bytes and read them
 * back, or feed hand-built bytes to the reader to check its errors.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/PropertyStream.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"

using namespace zk;

namespace {

std::vector<UnicodeString> Lines(const TStrings& S) { return S.ToStringArray(); }

// Goes through Add, so a sorted list chooses each position itself and applies its duplicates mode;
// the final order may then differ from Items.
void Fill(TStrings& S, std::initializer_list<const char16_t*> Items) {
  for (const char16_t* i : Items) S.Add(i);
}

// Counts how many of its instances are alive.
class TTracked : public TObject {
 public:
  // The counter belongs to the test and must outlive the instance, because the destructor still
  // writes through this pointer.
  explicit TTracked(int* Alive) : FAlive(Alive) { ++*FAlive; }
  ~TTracked() override { --*FAlive; }

 private:
  int* FAlive;
};

// The caller names E and the compiler deduces F. Only E is caught: another exception type escapes
// and fails the test through the framework. A call that raises nothing is recorded as a non-fatal
// failure, so a loop over cases carries on.
template <class E, class F>
void ExpectError(F&& Call, const UnicodeString& Message) {
  try {
    Call();
    ADD_FAILURE() << "no error, expected " << ToUtf8(Message);
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), Message);
  }
}

}  // namespace

TEST(StringList, KeepsLinesWithTheirObjects) {
  TStringList list;
  TObject a, b;
  EXPECT_EQ(list.Add(u"one"), 0);
  EXPECT_EQ(list.AddObject(u"three", &b), 1);
  // Inserting at 1 pushes "three" to 2, and the insertion at 0 then shifts everything once more.
  // The objects must travel with their lines, which puts a at 2 and b at 3.
  list.InsertObject(1, u"two", &a);
  list.Insert(0, u"zero");
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"zero", u"one", u"two", u"three"}));
  EXPECT_EQ(list.GetObjects(2), &a);
  EXPECT_EQ(list.GetObjects(3), &b);
  EXPECT_EQ(list.GetObjects(0), nullptr);
  EXPECT_EQ(list.IndexOfObject(&b), 3);
  // Text and object of an entry are set separately, and neither call may disturb the other half.
  list.SetStrings(0, u"nil");
  list.SetObjects(0, &a);
  EXPECT_EQ(list[0], u"nil");
  EXPECT_EQ(list.GetObjects(0), &a);
  list.Delete(1);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.IndexOf(u"TWO"), 1);  // case-insensitive by default
  // Exchange swaps whole entries: "three" arrives at 0 together with its object.
  list.Exchange(0, 2);
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"three", u"two", u"nil"}));
  EXPECT_EQ(list.GetObjects(0), &b);
  // The target index counts in the list after the line has been taken out: three, two, nil becomes
  // two, nil, three.
  list.Move(0, 2);
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"two", u"nil", u"three"}));
  EXPECT_EQ(list.GetObjects(2), &b);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, ChecksEveryIndex) {
  TStringList list;
  Fill(list, {u"a", u"b"});
  struct Case {
    const char* What;
    std::function<void()> Call;
    int Index;
  };
  // The list holds two lines, so 2 is the first index that cannot be read. Insert is tried with 3,
  // which leaves the place after the last line out of this test. The calls share one list, so a
  // call that changed it would upset the cases after it.
  const std::vector<Case> cases = {
      {"Strings", [&] { list.GetStrings(2); }, 2},     {"Strings", [&] { list.GetStrings(-1); }, -1},
      {"Objects", [&] { list.GetObjects(5); }, 5},     {"SetStrings", [&] { list.SetStrings(2, u"x"); }, 2},
      {"SetObjects", [&] { list.SetObjects(-2, nullptr); }, -2}, {"Insert", [&] { list.Insert(3, u"x"); }, 3},
      {"Delete", [&] { list.Delete(2); }, 2},          {"Exchange", [&] { list.Exchange(0, 9); }, 9},
      {"Move", [&] { list.Move(4, 0); }, 4},           {"Names", [&] { list.GetNames(2); }, 2},
      {"ValueFromIndex", [&] { list.GetValueFromIndex(7); }, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The message has to carry the offending index, whichever argument it came from: Exchange(0,
    // 9) reports 9 and Move(4, 0) reports 4.
    ExpectError<EStringListError>(c.Call, u"List index out of bounds (" + UTF8ToString(std::to_string(c.Index)) + u")");
  }
  // Indexes must be checked before anything is changed, so eleven refused calls leave both lines
  // as they were.
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"b"}));
}

TEST(StringList, SortedListAddsInOrderAndFindsByBinarySearch) {
  TStringList list;
  list.SetSorted(true);
  Fill(list, {u"pear", u"Apple", u"fig", u"banana"});
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"Apple", u"banana", u"fig", u"pear"}));
  int index = -1;
  EXPECT_TRUE(list.Find(u"FIG", index));
  EXPECT_EQ(index, 2);
  // On a miss Find still sets the index to the insertion point. "cherry" belongs after "banana" at
  // 1, hence 2; "zucchini" belongs after all four lines, hence 4, which is not a readable index.
  EXPECT_FALSE(list.Find(u"cherry", index));
  EXPECT_EQ(index, 2);  // where it would go
  EXPECT_FALSE(list.Find(u"zucchini", index));
  EXPECT_EQ(index, 4);
  EXPECT_EQ(list.IndexOf(u"apple"), 0);
  EXPECT_EQ(list.IndexOf(u"cherry"), -1);
}

TEST(StringList, DuplicatesInSortedList) {
  struct Case {
    TDuplicates Mode;
    int ExpectedIndex;
    int ExpectedCount;
    bool Raises;
  };
  // "B" equals the stored "b" because case is ignored. dupIgnore returns the existing index 1 and
  // keeps 3 lines; dupAccept inserts at 1, ahead of the equal line, and makes 4; dupError raises,
  // so its -1 is never compared.
  const Case cases[] = {{dupIgnore, 1, 3, false}, {dupAccept, 1, 4, false}, {dupError, -1, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Mode));
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.Mode);
    Fill(list, {u"a", u"b", u"c"});
    if (c.Raises) {
      ExpectError<EStringListError>([&] { list.Add(u"B"); }, u"String list does not allow duplicates");
    } else {
      EXPECT_EQ(list.Add(u"B"), c.ExpectedIndex);
    }
    EXPECT_EQ(list.GetCount(), c.ExpectedCount);
  }
  TStringList unsorted;  // an unsorted list takes anything
  unsorted.SetDuplicates(dupError);
  Fill(unsorted, {u"x", u"x"});
  EXPECT_EQ(unsorted.GetCount(), 2);
}

TEST(StringList, SortedListRefusesPositionalChanges) {
  TStringList list;
  list.SetSorted(true);
  Fill(list, {u"a", u"b", u"c"});
  // Replacing the text of a line counts as positional too, since the new text could break the
  // order.
  const UnicodeString msg = u"Operation not allowed on sorted list";
  ExpectError<EStringListError>([&] { list.Insert(0, u"z"); }, msg);
  ExpectError<EStringListError>([&] { list.InsertObject(0, u"z", nullptr); }, msg);
  ExpectError<EStringListError>([&] { list.SetStrings(0, u"z"); }, msg);
  ExpectError<EStringListError>([&] { list.Exchange(0, 2); }, msg);
  ExpectError<EStringListError>([&] { list.Move(0, 2); }, msg);
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"b", u"c"}));
  list.Delete(1);  // deleting keeps the order
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"c"}));
}

TEST(StringList, CaseModesFollowTheLocaleCollation) {
  TStringList list;
  Fill(list, {u"\u00e9t\u00e9", u"Stra\u00dfe", u"abc"});
  // Upper-case accented letters match the lower-case line, which folding ASCII letters alone could
  // not achieve.
  EXPECT_EQ(list.IndexOf(u"\u00c9T\u00c9"), 0);  // beyond ASCII
  EXPECT_EQ(list.IndexOf(u"ABC"), 2);
  // The mode takes effect on the lines already present; nothing has to be added again.
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(u"\u00c9T\u00c9"), -1);
  EXPECT_EQ(list.IndexOf(u"ABC"), -1);
  EXPECT_EQ(list.IndexOf(u"abc"), 2);
}

TEST(StringList, ChangingModesResorts) {
  TStringList list;
  Fill(list, {u"b", u"C", u"a"});
  // Turning sorting on orders the existing lines. Case is still ignored, so "C" comes last; by
  // code units it would come first.
  list.SetSorted(true);
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"b", u"C"}));
  // The order has to match the comparison in force, or Find could miss a line that is present.
  list.SetCaseSensitive(true);
  int index = -1;
  EXPECT_TRUE(list.Find(u"C", index));
  EXPECT_FALSE(list.Find(u"c", index));
  // With sorting off, insertion by position is allowed again.
  list.SetSorted(false);
  list.Insert(0, u"z");
  EXPECT_EQ(list[0], u"z");
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  // A line without a separator has neither name nor value, so "plain" cannot be found by name.
  // Only the first separator splits: "Eq=a=b" has the value "a=b".
  Fill(list, {u"Host=example", u"Port=8080", u"plain", u"Empty=", u"Eq=a=b"});
  EXPECT_EQ(list.GetNames(0), u"Host");
  EXPECT_EQ(list.GetNames(2), u"");
  EXPECT_EQ(list.GetValueFromIndex(1), u"8080");
  EXPECT_EQ(list.GetValueFromIndex(2), u"");
  EXPECT_EQ(list.GetValueFromIndex(4), u"a=b");
  EXPECT_EQ(list.GetValue(u"port"), u"8080");
  EXPECT_EQ(list.GetValue(u"plain"), u"");
  EXPECT_EQ(list.IndexOfName(u"EMPTY"), 3);
  EXPECT_EQ(list.IndexOfName(u"plain"), -1);

  // A known name is rewritten in place at index 1, while an unknown one is appended, here at index
  // 5.
  list.SetValue(u"Port", u"9090");
  EXPECT_EQ(list[1], u"Port=9090");
  list.SetValue(u"User", u"me");
  EXPECT_EQ(list[5], u"User=me");
  list.SetValue(u"host", u"");  // an empty value deletes the line
  EXPECT_EQ(list.IndexOfName(u"Host"), -1);
  EXPECT_EQ(list.GetCount(), 5);
  // An empty value for a name that does not exist must not add a line.
  list.SetValue(u"absent", u"");
  EXPECT_EQ(list.GetCount(), 5);
  // "Host" was deleted above, so index 0 is now the "Port" line; its name stays and only the value
  // changes.
  list.SetValueFromIndex(0, u"1");
  EXPECT_EQ(list[0], u"Port=1");

  // The separator is not stored with the lines but applied whenever a line is read or built. The
  // older "=" lines remain in the list, which is why the pair added after "key:value" lands at 6.
  list.SetNameValueSeparator(u':');
  list.Add(u"key:value");
  EXPECT_EQ(list.GetValue(u"KEY"), u"value");
  EXPECT_EQ(list.AddPair(u"k2", u"v2"), 6);
  EXPECT_EQ(list[6], u"k2:v2");
}

TEST(StringList, TextJoinsWithCrLfAndSplitsOnAnyLineBreak) {
  TStringList list;
  Fill(list, {u"a", u"", u"b"});
  // Every line gets a line break, the last one included. That keeps an empty list, which gives no
  // text, distinct from a list with one empty line.
  EXPECT_EQ(list.GetText(), u"a\r\n\r\nb\r\n");
  TStringList empty;
  EXPECT_EQ(empty.GetText(), u"");

  struct Case {
    const char16_t* Text;
    std::vector<UnicodeString> Lines;
  };
  // CR, LF and CR LF each count as one break, and a break at the very end starts no further line.
  // "\n\r" is two breaks with an empty line between them; "x\r\r\ny" is read as CR and then CR LF,
  // giving "x", "" and "y".
  const Case cases[] = {
      {u"", {}},
      {u"a", {u"a"}},
      {u"a\r\nb", {u"a", u"b"}},
      {u"a\nb\n", {u"a", u"b"}},
      {u"a\rb\r", {u"a", u"b"}},
      {u"a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
      {u"a\n\rb", {u"a", u"", u"b"}},
      {u"\n", {u""}},
      {u"\r\n\r\n", {u"", u""}},
      {u"x\r\r\ny", {u"x", u"", u"y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    // The same list serves all cases, so SetText must also drop the lines of the case before.
    list.SetText(c.Text);
    EXPECT_EQ(Lines(list), c.Lines);
  }
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  TStringList list;
  Fill(list, {u"plain", u"two words", u"a,b", u"say \"hi\"", u""});
  // Blanks, commas and quotes force quoting, and inner quotes are doubled. The empty last line is
  // simply nothing after the final comma.
  EXPECT_EQ(list.GetCommaText(), u"plain,\"two words\",\"a,b\",\"say \"\"hi\"\"\",");
  TStringList single;
  single.Add(u"");
  // A single empty line needs explicit quotes, because empty text reads back as no lines at all.
  EXPECT_EQ(single.GetCommaText(), u"\"\"");

  struct Case {
    const char16_t* Text;
    std::vector<UnicodeString> Lines;
  };
  // Outside quotes a blank separates items just as a comma does, but blanks around a comma belong
  // to that one separator: "  a , b " gives two items, not four. A trailing comma adds an empty
  // item, and a missing closing quote takes the rest of the text.
  const Case cases[] = {
      {u"", {}},
      {u"a,b,c", {u"a", u"b", u"c"}},
      {u"a b", {u"a", u"b"}},
      {u"  a , b ", {u"a", u"b"}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a", u""}},
      {u"\"two words\",x", {u"two words", u"x"}},
      {u"\"say \"\"hi\"\"\"", {u"say \"hi\""}},
      {u"\"\"", {u""}},
      {u"\"unterminated", {u"unterminated"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    list.SetCommaText(c.Text);
    EXPECT_EQ(Lines(list), c.Lines);
  }
  // Round trip.
  TStringList source, back;
  // These lines cover a blank, an empty line, a quote and plain text; they travel as "x
  // y",,"q""",z.
  Fill(source, {u"x y", u"", u"q\"", u"z"});
  back.SetCommaText(source.GetCommaText());
  EXPECT_EQ(Lines(back), Lines(source));
}

TEST(StringList, DelimitedTextWithOwnDelimiterAndStrictMode) {
  TStringList list;
  list.SetDelimiter(u';');
  list.SetQuoteChar(u'\'');
  // The quotes protect the ";" inside c;d, while the blank between a and b still separates. On
  // output only the line containing the delimiter is quoted.
  list.SetDelimitedText(u"a b;'c;d';e");
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"b", u"c;d", u"e"}));
  EXPECT_EQ(list.GetDelimitedText(), u"a;b;'c;d';e");
  // In strict mode blanks are content: they are kept at both ends on reading and no longer cause
  // quoting on writing.
  list.SetStrictDelimiter(true);
  list.SetDelimitedText(u" a b ;c");
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u" a b ", u"c"}));
  EXPECT_EQ(list.GetDelimitedText(), u" a b ;c");
}

TEST(StringList, AssignCopiesLinesObjectsAndModes) {
  TObject obj;
  TStringList source;
  source.SetSorted(true);
  source.SetCaseSensitive(true);
  source.SetDuplicates(dupAccept);
  source.SetNameValueSeparator(u':');
  source.AddObject(u"b", &obj);
  // The source is sorted, so "a" goes in front and moves "b" with its object to index 1.
  source.Add(u"a");
  TStringList target;
  Fill(target, {u"old"});
  target.Assign(&source);
  EXPECT_EQ(Lines(target), (std::vector<UnicodeString>{u"a", u"b"}));
  EXPECT_EQ(target.GetObjects(1), &obj);
  EXPECT_TRUE(target.GetSorted());
  EXPECT_TRUE(target.GetCaseSensitive());
  EXPECT_EQ(target.GetDuplicates(), dupAccept);
  EXPECT_EQ(target.GetNameValueSeparator(), u':');
  // Both lists now point to the same object, which lives on the stack, so neither of them may own
  // it.
  EXPECT_FALSE(target.GetOwnsObjects());
  target.Assign(&target);  // itself: unchanged
  EXPECT_EQ(target.GetCount(), 2);
  EXPECT_TRUE(target.Equals(&source));

  // The message names the class of the source and of the target, with "nil" standing in for a null
  // source.
  ExpectError<EConvertError>([&] { target.Assign(nullptr); }, u"Cannot assign a nil to a TStringList");
  TPersistent other;
  ExpectError<EConvertError>([&] { target.Assign(&other); }, u"Cannot assign a TPersistent to a TStringList");
}

TEST(StringList, AddStringsAppendsEvenFromItself) {
  TStringList list;
  Fill(list, {u"a", u"b"});
  // Appending grows the very list being read, so the number of lines to copy must be fixed
  // beforehand or the loop would never catch up with the end.
  list.AddStrings(&list);
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"b", u"a", u"b"}));
  list.AddStrings(nullptr);
  EXPECT_EQ(list.GetCount(), 4);
}

TEST(StringList, ChangeEventsWaitForTheOutermostEndUpdate) {
  TStringList list;
  int changes = 0, changings = 0;
  list.OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &list);
    ++changes;
  };
  list.OnChanging = [&](TObject*) { ++changings; };
  list.Add(u"a");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changings, 1);
  list.BeginUpdate();
  list.BeginUpdate();
  // Two changes inside nested updates are reported once: the inner EndUpdate fires nothing, and
  // the outer one takes the count from 1 to 2.
  list.Add(u"b");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 1);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(changings, 2);
  // The counter must stop at 0; at -1 the next BeginUpdate would only bring it back to 0.
  list.EndUpdate();  // unpaired: ignored
  EXPECT_EQ(list.GetUpdateCount(), 0);
  // Replacing all the lines is one change, however many lines come in.
  list.SetText(u"x\ny\nz");
  EXPECT_EQ(changes, 3);
}

TEST(StringList, OwningListFreesObjectsThatLeave) {
  int alive = 0;
  {
    // The argument makes the list own its objects.
    TStringList list(true);
    for (const char16_t* s : {u"a", u"b", u"c", u"d"}) list.AddObject(s, new TTracked(&alive));
    EXPECT_EQ(alive, 4);
    list.Delete(0);
    EXPECT_EQ(alive, 3);
    // One object is created and one freed, so the count stays at 3.
    list.SetObjects(0, new TTracked(&alive));  // the replaced object goes
    EXPECT_EQ(alive, 3);
    // Freeing the old object without comparing the pointers first would leave the entry dangling.
    list.SetObjects(0, list.GetObjects(0));  // the same object stays
    EXPECT_EQ(alive, 3);
    list.Clear();
    EXPECT_EQ(alive, 0);
    // Leaves one object behind for the list's destructor to free.
    list.AddObject(u"e", new TTracked(&alive));
  }
  EXPECT_EQ(alive, 0);

  // The unique_ptrs own these objects, so the plain list must free nothing, neither in Delete nor
  // in its destructor; otherwise they would be freed twice.
  std::vector<std::unique_ptr<TTracked>> store;
  for (int i = 0; i < 2; ++i) store.push_back(std::make_unique<TTracked>(&alive));
  {
    TStringList list;
    list.AddObject(u"a", store[0].get());
    list.AddObject(u"b", store[1].get());
    list.Delete(0);
  }
  EXPECT_EQ(alive, 2);
}

TEST(StringList, SortAndCustomSort) {
  TStringList list;
  Fill(list, {u"ccc", u"a", u"bb", u"B", u"dddd"});
  // The callback receives indexes, not texts, and the sign of its result decides. Lengths 3, 1, 2,
  // 1 and 4 leave "a" before "B", as they were added.
  list.CustomSort([](TStringList* L, int I1, int I2) {
    return static_cast<int>(L->GetStrings(I1).size()) - static_cast<int>(L->GetStrings(I2).size());
  });
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"B", u"bb", u"ccc", u"dddd"}));  // stable
  list.Sort();
  EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"B", u"bb", u"ccc", u"dddd"}));
  list.SetSorted(true);
  // This callback would reverse the list if it were used.
  list.CustomSort([](TStringList*, int I1, int I2) { return I2 - I1; });  // sorted: no effect
  EXPECT_EQ(list[0], u"a");

  TStringList many;
  for (int i = 0; i < 300; ++i) many.Add(UTF8ToString(std::to_string(i)));
  std::mt19937 rng(3);
  // The callback answers at random and so contradicts itself. The resulting order means nothing,
  // but the sort must end and keep each line exactly once, which the lookups below confirm.
  many.CustomSort([&rng](TStringList*, int, int) { return static_cast<int>(rng() % 3) - 1; });
  EXPECT_EQ(many.GetCount(), 300);
  many.SetSorted(true);
  for (int i = 0; i < 300; ++i) EXPECT_GE(many.IndexOf(UTF8ToString(std::to_string(i))), 0);
}

// ---- streaming through the defined property "Strings" ----------------------------

namespace {

// A settings object that publishes two string lists as nested objects.
class TSlHolder : public TPersistent {
  ZK_CLASS(TSlHolder, TPersistent)
  TSlHolder() { Sorted.SetSorted(true); }
  TStringList Lines;
  TStringList Sorted;
  TStringList LongName;  // published under a name longer than any value tag
  int32_t Width = 0;
};

ZK_PUBLISHED_PROPERTIES(TSlHolder, P) {
  // An object property has only a getter: the reader fills the list inside the holder instead of
  // replacing it.
  P.Object(u"Lines", [](TSlHolder& H) { return static_cast<TPersistent*>(&H.Lines); });
  // A Width equal to this default is left out of the stream, so an untouched holder writes no
  // properties.
  P.Integer(u"Width", [](TSlHolder& H) { return H.Width; }, [](TSlHolder& H, int32_t V) { H.Width = V; })
      .Default(0);
  P.Object(u"Sorted", [](TSlHolder& H) { return static_cast<TPersistent*>(&H.Sorted); });
  // With ".Strings" appended the stored name has 40 characters, and so a length byte of 40.
  P.Object(u"LinesPublishedUnderAVeryLongName",
           [](TSlHolder& H) { return static_cast<TPersistent*>(&H.LongName); });
}

TBytes Written(TPersistent& Obj) {
  TMemoryStream stream;
  TWriter writer(stream);
  writer.WriteProperties(&Obj);
  // The memory belongs to the stream, so the bytes are copied before it goes out of scope. The
  // writer is still alive here, so WriteProperties must already have put everything into the
  // stream.
  const auto* p = static_cast<const uint8_t*>(stream.GetMemory());
  return TBytes(p, p + stream.GetSize());
}

void ReadInto(const TBytes& Data, TPersistent& Obj) {
  TMemoryStream stream;
  stream.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
  // Writing left the position at the end, where the reader would find nothing.
  stream.SetPosition(0);
  TReader reader(stream);
  reader.ReadProperties(&Obj);
}

// The bytes of a property name as the stream stores it.
TBytes Name(const char* S) {
  // A length byte comes first and no terminator follows: "Lines.Strings" becomes 13 and then its
  // 13 characters. Longer names than 255 would not fit the byte.
  TBytes b{static_cast<uint8_t>(std::strlen(S))};
  for (const char* c = S; *c; ++c) b.push_back(static_cast<uint8_t>(*c));
  return b;
}

}  // namespace

TEST(StringListStreaming, NestedListsRoundTripWithTheirLines) {
  TSlHolder source;
  // Covers an empty line, leading blanks and text beyond ASCII, each of which must survive
  // unchanged.
  Fill(source.Lines, {u"first", u"", u"  indented", u"Grüße, 日本", u"last"});
  Fill(source.Sorted, {u"pear", u"apple"});
  Fill(source.LongName, {u"long"});
  source.Width = 7;
  TBytes data = Written(source);

  TSlHolder target;
  // Reading has to replace what the list held, not add to it.
  Fill(target.Lines, {u"old line that must go"});
  ReadInto(data, target);
  EXPECT_EQ(Lines(target.Lines), Lines(source.Lines));
  EXPECT_EQ(Lines(target.Sorted), (std::vector<UnicodeString>{u"apple", u"pear"}));
  EXPECT_EQ(Lines(target.LongName), (std::vector<UnicodeString>{u"long"}));
  EXPECT_EQ(target.Width, 7);
}

TEST(StringListStreaming, StoredAsPrefixedNameWithAListOfStrings) {
  TSlHolder source;
  Fill(source.Lines, {u"a", u"b"});
  // The nested list gets no block of its own; its property appears under the prefix "Lines." in
  // the holder's block. The other lists are empty and Width has its default, so nothing else is
  // written.
  TBytes expected = Name("Lines.Strings");
  expected.push_back(vaList);
  for (char c : {'a', 'b'}) {
    expected.push_back(vaUTF8String);
    // The length takes four bytes, lowest first, here 1 for a single character.
    for (uint8_t b : {1, 0, 0, 0}) expected.push_back(b);
    expected.push_back(static_cast<uint8_t>(c));
  }
  expected.push_back(vaNull);  // end of the list
  expected.push_back(vaNull);  // end of the properties block
  EXPECT_EQ(Written(source), expected);
}

TEST(StringListStreaming, ListWithoutLinesStoresNothing) {
  TSlHolder empty;
  EXPECT_EQ(Written(empty), (TBytes{vaNull}));

  TStringList direct;
  TMemoryStream stream;
  // The temporary writer is gone at the end of this statement. The one byte expected is the end
  // marker of the properties block.
  TWriter(stream).WriteProperties(&direct);
  EXPECT_EQ(stream.GetSize(), 1);
}

TEST(StringListStreaming, ListReadDirectlyReplacesItsLines) {
  TStringList source;
  Fill(source, {u"x", u"y", u"z"});
  TMemoryStream stream;
  TWriter(stream).WriteProperties(&source);
  stream.SetPosition(0);
  TStringList target;
  Fill(target, {u"gone"});
  TReader(stream).ReadProperties(&target);
  EXPECT_EQ(Lines(target), (std::vector<UnicodeString>{u"x", u"y", u"z"}));
}

TEST(StringListStreaming, MalformedStoredListsRaiseReadErrors) {
  struct TCase {
    const char* What;
    TBytes Tail;  // what follows the name "Lines.Strings"
    UnicodeString Message;
  };
  // The first two rows hold well-formed values of the wrong kind. In the third the bytes end
  // inside the open list. In the last a length of 50 faces only three remaining bytes, and the
  // different message shows that the length itself is refused.
  const std::vector<TCase> cases = {
      {"not a list", {vaInt8, 3, vaNull}, u"Invalid property value"},
      {"a number among the lines", {vaList, vaInt8, 3, vaNull, vaNull}, u"Invalid property value"},
      {"list never closed", {vaList, vaString, 1, 'a'}, u"Stream read error"},
      {"string longer than the stream", {vaList, vaUTF8String, 50, 0, 0, 0, 'a', vaNull, vaNull},
       u"Invalid stream format"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TBytes data = Name("Lines.Strings");
    data.insert(data.end(), c.Tail.begin(), c.Tail.end());
    TSlHolder target;
    try {
      ReadInto(data, target);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}
