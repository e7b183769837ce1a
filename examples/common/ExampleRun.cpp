/*
 * Drives a report generation for the example programs: it shows progress on stdout, runs the
 * generator on a worker thread, saves the document by file extension and turns generator errors
 * into text. The progress bar and the error log work by installing lambdas in the generator's
 * event fields, so both have to be attached before the run and outlive it. The wait for a worker
 * run borrows OnGenerated and puts the earlier handler back.
 */
#include "common/ExampleRun.h"

#include <unistd.h>

#include <cstdio>

#include "expressions/fmxZKReportErrors.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "rtl/Thread.h"
#include "scrivane/DocumentFiles.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

namespace zkexample {

using namespace zk;

// ---- progress bar ---------------------------------------------------------------------------

TProgressBar::TProgressBar(std::string Label, int Width)
    : FLabel(std::move(Label)), FWidth(Width < 5 ? 5 : Width), FTerminal(isatty(fileno(stdout)) != 0) {}

// Both handlers capture this, and OuterQuery is copied into the second one. An equal query text is
// what marks a record as an outer one, so OuterQuery must match the text the generator reports
// exactly.
void TProgressBar::Attach(TCustomZKReportGenerator& Gen, const UnicodeString& OuterQuery) {
  Gen.OnDataQueryProgress = [this](TCustomZKReportGenerator*, TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                   TZKReportProgressStep Step, int32_t Level, int32_t Percent, bool&) {
    OnProgress(Step, Level, Percent);
  };
  Gen.OnProcessRecord = [this, OuterQuery](TCustomZKReportGenerator*, const UnicodeString& DataQuery,
                                           TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                           TZKReportGenerationSession*, int32_t, TZKReportQueryProcessor*) {
    if (DataQuery == OuterQuery) NextOuterRecord();
  };
}

void TProgressBar::NextOuterRecord() { FInner = false; }

// Only the outer query moves the bar. FInner is set when a query below level 1 starts and cleared
// when it finishes or when the next outer record begins; until then, applying steps are ignored.
void TProgressBar::OnProgress(TZKReportProgressStep Step, int32_t Level, int32_t Percent) {
  switch (Step) {
    case zkrpsExecutingQuery:
      if (Level <= 1) {
        FOpen = true;
        FInner = false;
        if (FOutput) std::printf("%s: running the data query...\n", FLabel.c_str());
      } else {
        FInner = true;
      }
      break;
    case zkrpsApplying:
      if (!FOpen || FInner) break;
      // A negative percentage means the progress is unknown: the bar keeps its last value and only
      // the spinner turns. Known values below the one shown are dropped, so the bar doesn't run
      // backwards.
      if (Percent < 0) Draw(FShown < 0 ? 0 : FShown, true);
      else if (Percent >= FShown) Draw(Percent, false);
      break;
    case zkrpsFinished:
      if (FInner) FInner = false;
      else if (FOpen) Draw(100, false);
      break;
  }
  if (FOutput) std::fflush(stdout);
}

// Redraws only when the percentage changed or is unknown, so repeated equal values cost no output.
// With FWidth 20 and 45 per cent, filled is 9: nine '#' and eleven '-'.
void TProgressBar::Draw(int Percent, bool Unknown) {
  if (Percent > 100) Percent = 100;
  const bool changed = Percent != FShown || Unknown;
  FShown = Percent;
  if (!changed) return;
  ++FDrawCount;
  if (!FOutput) return;
  const int filled = Percent * FWidth / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(FWidth - filled), '-');
  if (Unknown) {
    static const char spin[] = "|/-\\";
    // The spinner takes the first empty cell; on a full bar that index would be past the end, so
    // it takes the last cell.
    bar[static_cast<size_t>(filled < FWidth ? filled : FWidth - 1)] = spin[FSpinner++ % 4];
  }
  if (FTerminal) std::printf("\r%s [%s] %3d%%", FLabel.c_str(), bar.c_str(), Percent);
  else std::printf("%s [%s] %3d%%\n", FLabel.c_str(), bar.c_str(), Percent);
}

void TProgressBar::Finish(bool Success) {
  if (FFinished) return;
  FFinished = true;
  if (Success && FOpen) Draw(100, false);
  // Terminal drawing uses "\r" and leaves the cursor on the bar's line, hence the closing newline.
  if (FOutput && FTerminal && FDrawCount > 0) std::printf("\n");
  if (FOutput) std::fflush(stdout);
}

// ---- running -----------------------------------------------------------------------------------

bool RunInWorkerThread(TCustomZKReportGenerator& Gen, TCustomScrivane& Doc) {
  bool done = false;
  bool result = false;
  TZKReportGeneratedEvent previous = Gen.OnGenerated;
  Gen.OnGenerated = [&](TObject* Sender, bool Res) {
    // The caller's handler runs first, so it has returned before the wait below ends.
    if (previous) previous(Sender, Res);
    result = Res;
    done = true;
  };
  // The installed lambda refers to locals of this call, so it must be removed on every way out, an
  // exception included. Being declared after previous, this guard is destroyed while previous
  // still exists.
  struct TRestore {
    TCustomZKReportGenerator& G;
    TZKReportGeneratedEvent& P;
    ~TRestore() { G.OnGenerated = P; }
  } restore{Gen, previous};
  if (!Gen.Execute(&Doc, true)) return false;
  // The host's main loop: the worker hands its progress and error events to
  // this thread and waits for them, and the completion event comes here too.
  while (!done) CheckSynchronize(50);
  return result;
}

// ---- saving ---------------------------------------------------------------------------------------

void SaveZKF(TCustomScrivane& Doc, const std::string& Path) { SaveZKFToFile(Doc, UTF8ToString(Path)); }

void SaveHTMLPage(TCustomScrivane& Doc, const std::string& Path, const std::string& Title) {
  SaveHTML(Doc, UTF8ToString(Path), UTF8ToString(Title), true);
}

void SaveDocX(TCustomScrivane& Doc, const std::string& Path) { SaveDocXToFile(*Doc.GetZKData(), UTF8ToString(Path)); }

namespace {
std::string LowerExtension(const std::string& Path) {
  const size_t dot = Path.find_last_of('.');
  const size_t slash = Path.find_last_of('/');
  // A dot in a folder name is no extension: "out.d/report" gives an empty string,
  // "out.d/Report.DOCX" gives ".docx".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  std::string ext = Path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}
}  // namespace

void SaveDocument(TCustomScrivane& Doc, const std::string& Path, const std::string& Title) {
  const std::string ext = LowerExtension(Path);
  if (ext == ".zkf") SaveZKF(Doc, Path);
  else if (ext == ".html" || ext == ".htm") SaveHTMLPage(Doc, Path, Title);
  else if (ext == ".docx") SaveDocX(Doc, Path);
  else
    throw Exception(u"Unknown output format \"" + UTF8ToString(ext) + u"\": use .docx, .html, .htm or .zkf");
}

// ---- errors ------------------------------------------------------------------------------------------

std::string DescribeError(TZKReportGeneratorError Code, const UnicodeString& RelatedText, TObject* RelatedObject) {
  UnicodeString group, message;
  ZKReportGetErrorString(Code, group, message, RelatedObject);
  // The message holds one "%s" for the related text and "%%" for a per-cent
  // sign; the related text is put in literally (it is template text).
  UnicodeString out;
  // One pass over the message only, so inserted text isn't scanned again: "100%% of %s" with
  // "a%sb" becomes "100% of a%sb".
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == u'%' && i + 1 < message.size() && message[i + 1] == u's') {
      out += RelatedText;
      ++i;
    } else if (message[i] == u'%' && i + 1 < message.size() && message[i + 1] == u'%') {
      out += u'%';
      ++i;
    } else {
      out += message[i];
    }
  }
  return UTF8Encode(group + u": " + out);
}

void TErrorLog::Attach(TCustomZKReportGenerator& Gen) {
  Gen.OnError = [this](TCustomZKReportGenerator* Sender, TZKReportGeneratorError Code, const UnicodeString& Text,
                       TObject* Obj, bool& Proceed) {
    ++FCount;
    std::string line = DescribeError(Code, Text, Obj);
    const bool queryFailed = Code == zkrgeQueryExecution || Code == zkrgeNoQueryProcessor;
    if (Code == zkrgeQueryExecution && !Sender->GetQueryErrorReason().empty())
      line += " (" + UTF8Encode(Sender->GetQueryErrorReason()) + ")";
    if (FOutput) std::printf("\n%s: %s\n", FLabel.c_str(), line.c_str());
    // Query failures stop the run, and FFatal keeps the first of them. For other errors Proceed
    // stays as the generator set it.
    if (queryFailed) {
      if (FFatal.empty()) FFatal = line;
      Proceed = false;
    }
  };
}

}  // namespace zkexample
