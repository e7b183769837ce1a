// Error reporting and progress: the OnError and OnDataQueryProgress events
// (called directly, or handed to the main thread in a threaded run), the
// error texts placed in the report, and the per-record progress rule.
#include "generation/fmxZKReportFieldInsert.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "scrivane/ZKData.h"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace zk {

// One event call handed to the main thread, shared by the worker that waits
// for it and the main thread that runs it. Whoever claims it first answers
// it: the queued call, or the destructor of the generator.
struct TCustomZKReportGenerator::TZKEventCall {
  std::mutex Lock;
  std::condition_variable Signal;
  bool Claimed = false;
  bool Done = false;
  std::exception_ptr Error;

  bool Claim() {
    std::lock_guard<std::mutex> lock(Lock);
    if (Claimed) return false;
    Claimed = true;
    return true;
  }
  void Finish(std::exception_ptr E = nullptr) {
    {
      std::lock_guard<std::mutex> lock(Lock);
      if (Done) return;
      Error = E;
      Done = true;
    }
    Signal.notify_all();
  }
  void WaitDone() {
    std::unique_lock<std::mutex> lock(Lock);
    Signal.wait(lock, [this] { return Done; });
  }
};

void TCustomZKReportGenerator::MarshalEvent() {
  auto call = std::make_shared<TZKEventCall>();
  {
    std::lock_guard<std::mutex> lock(FCallLock);
    FPendingCall = call;
  }
  TCustomZKReportGenerator* self = this;
  TThread::Queue([self, call] {
    // Answered by the destructor already: the generator may be gone.
    if (!call->Claim()) return;
    std::exception_ptr error;
    try {
      self->CallEvent();
    } catch (...) {
      error = std::current_exception();
    }
    call->Finish(error);
  });
  call->WaitDone();
  // A destructor that answered the call may be waiting for this thread to
  // leave the run; the generator object itself is still whole until then.
  {
    std::lock_guard<std::mutex> lock(FCallLock);
    if (FPendingCall == call) FPendingCall.reset();
  }
  if (call->Error) std::rethrow_exception(call->Error);
}

void TCustomZKReportGenerator::AnswerPendingCall() {
  std::shared_ptr<TZKEventCall> call;
  {
    std::lock_guard<std::mutex> lock(FCallLock);
    call = FPendingCall;
  }
  if (!call) return;
  if (call->Claim()) {
    // Not run yet: answered here, with the run stopped.
    FEventData.Proceed = false;  // read by the worker after Finish
    call->Finish();
  } else if (FCallbackThreadId.load() == std::this_thread::get_id()) {
    // Being run further up this thread's stack (the handler destroys the
    // generator): the worker goes on now and sees that the generator is gone.
    call->Finish();
  }
  // Otherwise another thread runs it and answers it when done.
}

// Handing over needs both the event to be listed in FSynchronizedEvents and a worker thread to
// exist. In a run without a thread the handler is called directly, whatever the set contains.
bool TCustomZKReportGenerator::ShouldSyncronizeEvent(TZKReportGeneratorEventId EventId) const {
  return FSynchronizedEvents.Contains(EventId) && FThread.load() != nullptr;
}

void TCustomZKReportGenerator::CallEvent() {
  // Runs in the main thread while the worker waits in Synchronize.
  const std::thread::id previous = FCallbackThreadId.exchange(std::this_thread::get_id());
  std::shared_ptr<std::atomic<bool>> alive = FAlive;
  TZKReportGeneratorEventData data = FEventData;
  bool proceed = data.Proceed;
  struct TRestore {
    TCustomZKReportGenerator* Gen;
    std::shared_ptr<std::atomic<bool>>& Alive;
    std::thread::id Previous;
    ~TRestore() {
      if (Alive->load()) Gen->FCallbackThreadId.store(Previous);
    }
  } restore{this, alive, previous};
  if (FDestroying.load()) {
    // The generator started to be destroyed while the call was on its way:
    // the handler is not called any more.
    FEventData.Proceed = false;
    return;
  }
  if (data.EventID == zkrgeOnError) {
    TZKReportGeneratorErrorEvent handler = OnError;
    if (handler) handler(this, data.ErrorCode, data.ErrorMessage, data.RelatedObject, proceed);
  } else {
    TZKDataQueryProgressEvent handler = OnDataQueryProgress;
    if (handler) handler(this, data.Rule, data.Cell, data.Step, data.Level, data.Percent, proceed);
  }
  if (alive->load()) FEventData.Proceed = proceed;
}

bool TCustomZKReportGenerator::ShowError(TZKReportGeneratorError ErrorCode, TObject* RelatedObject,
                                         const UnicodeString& RelatedText) {
  if (FStopRequested.load()) return false;
  if (!OnError) return true;
  bool proceed = true;
  if (ShouldSyncronizeEvent(zkrgeOnError)) {
    FEventData = TZKReportGeneratorEventData{};
    FEventData.EventID = zkrgeOnError;
    FEventData.ErrorCode = ErrorCode;
    FEventData.RelatedObject = RelatedObject;
    FEventData.ErrorMessage = RelatedText;
    FEventData.Proceed = true;
    CallHandler([this] { MarshalEvent(); });
    proceed = FEventData.Proceed;
  } else {
    TZKReportGeneratorErrorEvent handler = OnError;
    CallHandler([&] { handler(this, ErrorCode, RelatedText, RelatedObject, proceed); });
  }
  if (!proceed) FStopRequested.store(true);
  return proceed;
}

bool TCustomZKReportGenerator::ShowDataQueryProgress(TZKRowGenerationCustomRule* Rule, TZKReportTableCellData* Cell,
                                                     TZKReportProgressStep Step, int32_t Level, int32_t Percent) {
  // A stopped run still sends the closing events of its loops (their answer
  // no longer matters); a generator being destroyed sends nothing.
  if (FDestroying.load()) return false;
  const bool stopped = FStopRequested.load();
  if (!OnDataQueryProgress) return !stopped;
  bool proceed = true;
  if (ShouldSyncronizeEvent(zkrgeOnDataQueryProgress)) {
    FEventData = TZKReportGeneratorEventData{};
    FEventData.EventID = zkrgeOnDataQueryProgress;
    FEventData.Rule = Rule;
    FEventData.Cell = Cell;
    FEventData.Step = Step;
    FEventData.Level = Level;
    FEventData.Percent = Percent;
    FEventData.Proceed = true;
    CallHandler([this] { MarshalEvent(); });
    proceed = FEventData.Proceed;
  } else {
    TZKDataQueryProgressEvent handler = OnDataQueryProgress;
    CallHandler([&] { handler(this, Rule, Cell, Step, Level, Percent, proceed); });
  }
  if (stopped) return false;
  if (!proceed) FStopRequested.store(true);
  return proceed;
}

// The braces make the message stand out like a field code: "No field %s" with "x" gives "{No field
// x}".
UnicodeString TCustomZKReportGenerator::GetErrorText(const UnicodeString& ErrorTemplate,
                                                     const UnicodeString& Param) const {
  // The template is text of the host or a translation, never a format: only
  // "%s" has a meaning, every other "%" stays as it is.
  return u"{" + zkgen::ReplacePercentS(ErrorTemplate, Param) + u"}";
}

UnicodeString TCustomZKReportGenerator::GetErrorText(TZKReportGeneratorTextItem Template,
                                                     const UnicodeString& Param) const {
  return GetErrorText(FTexts->GetText(Template), Param);
}

// With document data, the message becomes text in the error colour; without it, the message goes
// into S. ItemNo and Offs are references, so the caller's position can move on with the insertion.
void TCustomZKReportGenerator::InsertErrorMsg(TCustomZKData* ZKData, int& ItemNo, int& Offs,
                                              const UnicodeString& ErrMsg, UnicodeString& S) {
  if (ZKData) {
    InsertSingleLineText(ZKData, ItemNo, Offs, ErrMsg, FErrorColor, 0);
    return;
  }
  // An error text in a data query text keeps that query from running.
  if (&S == FQueryText) ++FQueryErrorCount;
  // Offs is clamped to 1..size+1. For S "ab" and Offs 9 it becomes 3, and a message of 5
  // characters then leaves it at 8, just behind the insertion.
  if (Offs < 1) Offs = 1;
  if (static_cast<size_t>(Offs) > S.size() + 1) Offs = static_cast<int>(S.size()) + 1;
  S.insert(static_cast<size_t>(Offs - 1), ErrMsg);
  Offs += static_cast<int>(ErrMsg.size());
}

void TCustomZKReportGenerator::InsertErrorMsg(TZKReportFieldSite& Site, const UnicodeString& ErrMsg) {
  InsertErrorMsg(Site.ZKData, Site.ItemNo, Site.Offs, ErrMsg, Site.S);
}

bool TCustomZKReportGenerator::StepIt(TZKRowGenerationCustomRule* Rule, TZKReportTableCellData* Cell, int32_t Level,
                                      int32_t& LastPercent, int32_t& Countdown, int64_t RecNo, int64_t RecordCount,
                                      bool CountKnown) {
  (void)Rule;  // the rule is not passed with per-record progress
  if (FStopRequested.load()) return false;
  if (CountKnown) {
    if (RecordCount <= 0) return true;
    const int64_t p = RecNo * 100 / RecordCount;
    if (p > LastPercent) {
      const int32_t reported = LastPercent;
      LastPercent = static_cast<int32_t>(p);
      return ShowDataQueryProgress(nullptr, Cell, zkrpsApplying, Level, reported);
    }
    return true;
  }
  if (Countdown == 0) {
    Countdown = 1000;
    return ShowDataQueryProgress(nullptr, Cell, zkrpsApplying, Level, -1);
  }
  --Countdown;
  return true;
}

}  // namespace zk
