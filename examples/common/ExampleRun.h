// Running a generation the way an interactive host does, and saving what it
// produced.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "generation/fmxZKReportGenerator.h"

namespace zk {
class TCustomScrivane;
}

namespace zkexample {

// A text progress bar for one generation, fed by the generator's progress
// event (which a threaded run hands to the main thread).
//
// The progress events of a run come from every data query: the document's
// own, and the query() calls inside each record, which report on their own
// records with the same level. The bar follows the outermost query only: it
// opens on an "executing" step of level 1, and the events after an
// "executing" step of a deeper level belong to that inner query until its
// "finished" step, or until the next record of the outer query begins
// (NextOuterRecord), since an inner query without records reports nothing
// more.
class TProgressBar {
 public:
  // Label is printed before the bar; Width is the number of cells.
  explicit TProgressBar(std::string Label, int Width = 30);

  // Connects the bar to the generator's progress and record events.
  void Attach(zk::TCustomZKReportGenerator& Gen, const zk::UnicodeString& OuterQuery);
  // The progress event (main thread).
  void OnProgress(zk::TZKReportProgressStep Step, int32_t Level, int32_t Percent);
  // A record of the outer query begins (called from the generating thread).
  void NextOuterRecord();
  // Draws the bar at 100 % and ends its line.
  void Finish(bool Success);

  // What the bar showed last (for tests): -1 before the first update, else
  // the percentage; and how many times it was drawn.
  int GetShownPercent() const { return FShown; }
  int GetDrawCount() const { return FDrawCount; }
  // Lines are written only when Output is true (tests switch it off).
  void SetOutput(bool Value) { FOutput = Value; }

 private:
  void Draw(int Percent, bool Unknown);

  std::string FLabel;
  int FWidth;
  int FShown = -1;
  int FDrawCount = 0;
  int FSpinner = 0;
  bool FOpen = false;
  bool FFinished = false;
  bool FOutput = true;
  bool FTerminal = false;
  // Set while the events belong to an inner query; the generating thread
  // clears it through NextOuterRecord.
  std::atomic<bool> FInner{false};
};

// Runs Gen on Doc in a worker thread, as an interactive host does: Execute
// returns at once, and this thread runs the calls the worker hands to it
// (progress, errors, the completion event) until the run has ended. Answers
// the run's result.
bool RunInWorkerThread(zk::TCustomZKReportGenerator& Gen, zk::TCustomScrivane& Doc);

// Saves Doc in the native format, as an HTML page (pictures embedded) or as
// a DOCX document; each raises zk::Exception on failure, leaving a file
// that was at Path before as it was. SaveDocument picks
// the format by the extension of Path (".zkf", ".html"/".htm", ".docx").
void SaveZKF(zk::TCustomScrivane& Doc, const std::string& Path);
void SaveHTMLPage(zk::TCustomScrivane& Doc, const std::string& Path, const std::string& Title);
void SaveDocX(zk::TCustomScrivane& Doc, const std::string& Path);
void SaveDocument(zk::TCustomScrivane& Doc, const std::string& Path, const std::string& Title);

// A generator error as one line of text: its group, its message with the
// related text in place, in UTF-8. RelatedObject is what the error event
// gave (the failing calculator for expression errors).
std::string DescribeError(zk::TZKReportGeneratorError Code, const zk::UnicodeString& RelatedText,
                          zk::TObject* RelatedObject);

// The error handling of an example host. Attached to a generator, it prints
// every error as a line "<Label>: <group>: <message>", followed for a data
// query that could not run by the database's reason ("no such table:
// orders"). Such a failure stops the run: without its data the report would
// be a wrong one, so the host writes nothing and exits non-zero. Other errors
// (a bad field, a wrong format) let the run go on; the host writes the
// report with its error texts and exits non-zero as well.
class TErrorLog {
 public:
  explicit TErrorLog(std::string Label) : FLabel(std::move(Label)) {}

  // Sets Gen's error handler (called in the main thread for a threaded run).
  void Attach(zk::TCustomZKReportGenerator& Gen);

  // How many errors were reported.
  int GetCount() const { return FCount; }
  // The first error that stopped the run, as it was printed (empty when none).
  const std::string& GetFatal() const { return FFatal; }
  // Lines are written only when Output is true (tests switch it off).
  void SetOutput(bool Value) { FOutput = Value; }

 private:
  std::string FLabel;
  std::string FFatal;
  int FCount = 0;
  bool FOutput = true;
};

}  // namespace zkexample
