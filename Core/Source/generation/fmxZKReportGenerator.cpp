// The generator component: texts, variables, properties, Execute in the
// caller's thread or a worker thread, the run itself (DoExecute), the
// completion event and the waiting on destruction.
#include "generation/fmxZKReportGenerator.h"

#include <map>
#include <mutex>
#include <typeinfo>

#include "expressions/fmxZKReportExprCalculator.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGeneratorInternal.h"
#include "localization/fmxZKReportLocalize.h"
#include "rtl/PropertyStream.h"
#include "rtl/SysUtils.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

// ---- shared helpers -------------------------------------------------------------------

namespace zkgen {

// Characters below 0x80 take the plain LowerCase path. A single character from 0x80 up sends the
// whole string through AnsiLowerCase, because LowerCase changes ASCII letters only.
UnicodeString LowerName(const UnicodeString& S) {
  for (Char c : S)
    if (c >= 0x80) return AnsiLowerCase(S);
  return LowerCase(S);
}

// The exact comparison comes first, so names spelled alike need no lowered copies. Otherwise both
// sides are lowered, and "Total" and "TOTAL" count as the same name.
bool SameName(const UnicodeString& A, const UnicodeString& B) {
  if (A == B) return true;
  return LowerName(A) == LowerName(B);
}

// Replaces every %s in one pass from left to right. With Param = Qty, the text Unknown field "%s"
// becomes Unknown field "Qty". Param is not scanned again, so a %s inside it stays as it is. A %
// not followed by s, or at the very end, is copied, and there is no escape: %%s gives % and then
// Param.
UnicodeString ReplacePercentS(const UnicodeString& S, const UnicodeString& Param) {
  UnicodeString r;
  r.reserve(S.size() + Param.size());
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == u'%' && i + 1 < S.size() && S[i + 1] == u's') {
      r += Param;
      ++i;
    } else {
      r += S[i];
    }
  }
  return r;
}

// Call this only while an exception is being handled: it rethrows the current exception to sort it
// by type, and a bare throw with none active ends the program. No exception leaves it for the
// types caught here, so the caller gets two filled strings even for a thrown object of an unknown
// type.
void DescribeCurrentException(UnicodeString& ClassName, UnicodeString& Message) {
  try {
    throw;
  } catch (const Exception& E) {
    ClassName = UTF8ToString(E.ClassName());
    Message = E.Message();
  } catch (const std::exception& E) {
    ClassName = UTF8ToString(typeid(E).name());
    Message = UTF8ToString(E.what());
  } catch (...) {
    ClassName = u"unknown";
    Message = u"Unknown exception";
  }
}

}  // namespace zkgen

// ---- texts ---------------------------------------------------------------------------

namespace {

// Name is the published property name under which a text is streamed. Default is both the initial
// text and the value compared against when deciding whether to store it.
struct TTextInfo {
  const char16_t* Name;
  const char16_t* Default;
};

// Indexed directly by TZKReportGeneratorTextItem, so the rows must stay in the order of that
// enumeration. A row added, moved or dropped here needs the same change there and in
// ZKReportGeneratorTextCount. Changing a Name changes what streams contain.
const TTextInfo TextInfos[ZKReportGeneratorTextCount] = {
    {u"ErrorUnknownVariable", u"Unknown variable \"%s\""},
    {u"ErrorInvalidVariableValue", u"Invalid value in variable \"%s\""},
    {u"ErrorUnknownTableGenerationRule", u"Unknown rule \"%s\""},
    {u"ErrorUnknownField", u"Unknown field \"%s\""},
    {u"ErrorInvalidFieldValue", u"Invalid or unsupported value in field \"%s\""},
    {u"ErrorUnsupportedFieldType", u"Type of field \"%s\" is not supported"},
    {u"ErrorFieldTypeOrFormat", u"Wrong type or format in %s"},
    {u"ErrorInExpression", u"Error in expression"},
    {u"ZKF", u"zkf"},
    {u"TrueText", u"true"},
    {u"FalseText", u"false"},
    {u"InvalidFunctionResult", u"\u2013"},
};

bool ValidTextItem(TZKReportGeneratorTextItem Item) {
  return static_cast<int>(Item) < ZKReportGeneratorTextCount;
}

// Guards the accessors below before they index FTexts or TextInfos. Valid items end at
// ZKReportGeneratorTextCount - 1; the count itself already raises EListError with that number in
// the message.
void CheckTextItem(TZKReportGeneratorTextItem Item) {
  if (!ValidTextItem(Item))
    throw EListError(u"List index out of bounds (" + IntToStr(static_cast<int32_t>(Item)) + u")");
}

}  // namespace

TZKReportGeneratorTexts::TZKReportGeneratorTexts() {
  for (int i = 0; i < ZKReportGeneratorTextCount; ++i) FTexts[i] = TextInfos[i].Default;
}

const UnicodeString& TZKReportGeneratorTexts::GetText(TZKReportGeneratorTextItem Item) const {
  CheckTextItem(Item);
  return FTexts[Item];
}

void TZKReportGeneratorTexts::SetText(TZKReportGeneratorTextItem Item, const UnicodeString& Value) {
  CheckTextItem(Item);
  FTexts[Item] = Value;
}

UnicodeString TZKReportGeneratorTexts::GetInitialText(TZKReportGeneratorTextItem Item) {
  CheckTextItem(Item);
  return TextInfos[Item].Default;
}

// True only for a text that differs from its built-in default, so setting a text back to the
// default makes it unstored again.
bool TZKReportGeneratorTexts::StoreText(TZKReportGeneratorTextItem Item) const {
  return GetText(Item) != GetInitialText(Item);
}

UnicodeString TZKReportGeneratorTexts::GetPropertyName(TZKReportGeneratorTextItem Item) {
  CheckTextItem(Item);
  return TextInfos[Item].Name;
}

// Copies the texts only from an object of the same class; another source is left to the base
// class. Assigning an object to itself changes nothing.
void TZKReportGeneratorTexts::Assign(TPersistent* Source) {
  if (auto* src = ObjectAs<TZKReportGeneratorTexts>(Source)) {
    if (src == this) return;
    for (int i = 0; i < ZKReportGeneratorTextCount; ++i) FTexts[i] = src->FTexts[i];
    return;
  }
  TPersistent::Assign(Source);
}

// Stream order: the table's, except that ErrorInExpression comes last.
ZK_PUBLISHED_PROPERTIES(TZKReportGeneratorTexts, P) {
  // Item is captured by value because the getter and setter are kept in the property table and run
  // long after the loop variable is gone. P is captured by reference, which is enough since
  // declare is used only within this function.
  auto declare = [&P](TZKReportGeneratorTextItem Item) {
    P.String(
         TZKReportGeneratorTexts::GetPropertyName(Item),
         [Item](TZKReportGeneratorTexts& T) { return T.GetText(Item); },
         [Item](TZKReportGeneratorTexts& T, const UnicodeString& V) { T.SetText(Item, V); })
        .Default(TZKReportGeneratorTexts::GetInitialText(Item));
  };
  for (int i = 0; i < ZKReportGeneratorTextCount; ++i)
    if (i != zkrgtiErrorInExpression) declare(static_cast<TZKReportGeneratorTextItem>(i));
  declare(zkrgtiErrorInExpression);
}

// ---- the component ----------------------------------------------------------------------

ZK_PUBLISHED_PROPERTIES(TCustomZKReportGenerator, P) {
  using G = TCustomZKReportGenerator;
  P.Object(u"Texts", [](G& Gen) -> TPersistent* { return Gen.GetTexts(); });
  P.Object(u"Variables", [](G& Gen) -> TPersistent* { return Gen.GetVariables(); });
  // The default is an opaque red, alpha FF and red FF. It is written as int64_t because 0xFFFF0000
  // does not fit a signed 32-bit integer. A stream default only decides what is written, so it has
  // to match the value a new generator starts with.
  P.Color(
       u"ErrorColor", [](G& Gen) { return Gen.GetErrorColor(); },
       [](G& Gen, TAlphaColor V) { Gen.SetErrorColor(V); })
      .Default(int64_t{0xFFFF0000});
  // The set is streamed as a bit mask with the names in bit order: bit 0 for the first, bit 1 for
  // the second. The default 3 means both, and V & 3u drops bits that have no name.
  P.Set(
       u"SynchronizedEvents", [](G& Gen) { return Gen.GetSynchronizedEvents().Bits(); },
       [](G& Gen, uint32_t V) { Gen.SetSynchronizedEvents(TZKReportGeneratorEventIds::FromBits(V & 3u)); },
       {u"zkrgeOnDataQueryProgress", u"zkrgeOnError"})
      .Default(3);
  P.String(
       u"Language", [](G& Gen) { return Gen.GetLanguage(); },
       [](G& Gen, const UnicodeString& V) { Gen.SetLanguage(V); })
      .NoDefault()
      // Only a registered language is stored: an empty name would not read back.
      .Stored([](G& Gen) {
        const int32_t Index = Gen.GetLanguageIndex();
        return Index >= 0 && Index < ZKA_GetLanguageCount();
      });
}

// FAlive is shared, not owned alone: a run, its thread and the event code keep their own copies,
// so they can still ask whether the generator exists after it has been destroyed.
TCustomZKReportGenerator::TCustomZKReportGenerator(TComponent* AOwner)
    : TComponent(AOwner),
      FVariables(std::make_unique<TStringList>(true)),
      FTexts(std::make_unique<TZKReportGeneratorTexts>()),
      FAlive(std::make_shared<std::atomic<bool>>(true)) {
  // A new generator speaks the default language of the registry.
  FLanguageIndex = ZKA_GetDefaultLanguageIndex();
}

TCustomZKReportGenerator::~TCustomZKReportGenerator() {
  // Whatever runs stops at its next step and fires no more events.
  FDestroying.store(true);
  FStopRequested.store(true);
  const std::thread::id self = std::this_thread::get_id();
  if (FRunThreadId.load() == self) {
    // Destroyed by a handler in the run's own thread: waiting would never
    // end; the run unwinds after the handler without touching this object.
  } else if (FCallbackThreadId.load() == self) {
    // Destroyed inside a main-thread call made for the run (a synchronized
    // event, or OnGenerated): the run is told that the generator is gone, the
    // worker waiting for this call is let go, and the destructor waits until
    // the worker has left the run, so that nothing of the host's is touched
    // after it returns.
    FAlive->store(false);
    AnswerPendingCall();
    if (std::shared_ptr<std::atomic<bool>> ended = FRunEnded) {
      while (!ended->load())
        if (!CheckSynchronize(10) && !TThread::CurrentThreadIsMain()) Sleep(1);
    }
  } else {
    // Destroyed from outside: the run stops at its next step; a call it
    // waits for is answered here (it may sit in a batch of main-thread calls
    // that is being run further up this thread's stack).
    AnswerPendingCall();
    Wait();
  }
  FAlive->store(false);
  // Freed by a handler in the middle of a scan of this thread: the scans
  // still unwinding count themselves off the field code cache, and the last
  // of them frees it.
  if (FFieldCodes && FFieldCodes->Depth > 0) {
    FFieldCodes->Orphaned = true;
    (void)FFieldCodes.release();
  }
  if (FDataProvider) {
    FDataProvider->RemoveFreeNotification(this);
    FDataProvider = nullptr;
  }
  ClearVariables();
}

// Two ids are needed because the completion handler may run in another thread than the run did,
// and DoExecute has already put FRunThreadId back by the time the handler is called.
bool TCustomZKReportGenerator::IsInsideRun() const {
  const std::thread::id self = std::this_thread::get_id();
  return FRunThreadId.load() == self || FCallbackThreadId.load() == self;
}

void TCustomZKReportGenerator::SetTexts(TZKReportGeneratorTexts* Value) { FTexts->Assign(Value); }

// Replaces the variables. Null and the generator's own list are ignored; clearing first would
// otherwise empty the source before it is copied.
void TCustomZKReportGenerator::SetVariables(TStrings* Value) {
  if (!Value || Value == FVariables.get()) return;
  ClearVariables();
  auto* owning = ObjectAs<TStringList>(Value);
  // FVariables owns its objects. If the source list owns them too, both would delete the same
  // object, so only the strings are copied. From a list that does not own them, the objects are
  // taken over and are deleted with FVariables.
  const bool keepObjects = !(owning && owning->GetOwnsObjects());
  for (int i = 0; i < Value->GetCount(); ++i)
    FVariables->AddObject(Value->GetStrings(i), keepObjects ? Value->GetObjects(i) : nullptr);
}

void TCustomZKReportGenerator::ClearVariables() { FVariables->Clear(); }

// The free notification is moved from the old provider to the new one, so that Notification can
// drop the pointer when the provider is destroyed first.
void TCustomZKReportGenerator::SetDataProvider(TZKReportDataProvider* Value) {
  if (Value == FDataProvider) return;
  if (FDataProvider) FDataProvider->RemoveFreeNotification(this);
  FDataProvider = Value;
  if (FDataProvider) FDataProvider->FreeNotification(this);
}

void TCustomZKReportGenerator::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && FDataProvider && AComponent == static_cast<TComponent*>(FDataProvider))
    FDataProvider = nullptr;
}

UnicodeString TCustomZKReportGenerator::GetLanguage() const {
  return ZKA_GetLanguageName(const_cast<TCustomZKReportGenerator*>(this));
}

void TCustomZKReportGenerator::SetLanguage(const UnicodeString& Value) { ZKA_SwitchLanguage(Value, this); }

// ---- Execute ---------------------------------------------------------------------------

bool TCustomZKReportGenerator::Execute(TCustomScrivane* Control, bool UseThread) {
  if (!Control) return false;
  return Execute(Control->GetZKData(), UseThread);
}

bool TCustomZKReportGenerator::Execute(TCustomZKData* ZKData, bool UseThread) {
  if (FGenerating.load() || !ZKData) return false;
  FGenerating.store(true);
  FStopRequested.store(false);
  FRunEnded.reset();
  if (UseThread) {
    try {
      FRunEnded = std::make_shared<std::atomic<bool>>(false);
      auto thread = std::make_unique<TZKReportGeneratorThread>(this, ZKData);
      TZKReportGeneratorThread* t = thread.get();
      t->Run();
      thread.release();  // frees itself when it has finished
    } catch (...) {
      // The thread could not start: nothing runs, so nothing is reported.
      FGenerating.store(false);
      return false;
    }
    return true;
  }
  bool r = false;
  try {
    r = DoExecute(ZKData);
  } catch (const TZKGeneratorFreedSignal&) {
    return false;  // a handler destroyed the generator
  }
  std::shared_ptr<std::atomic<bool>> alive = FAlive;
  try {
    DoOnGenerated(r);
  } catch (const TZKGeneratorFreedSignal&) {
    return r;
  } catch (...) {
    // An exception of the completion handler does not reach the caller.
    if (alive->load()) FGenerating.store(false);
  }
  return r;
}

// Calls the completion handler and then ends the generating state. FGenerating stays true during
// the handler, so Execute called from inside it returns false, and Wait in another thread does not
// return before the handler is done.
void TCustomZKReportGenerator::DoOnGenerated(bool Res) {
  if (OnGenerated) {
    // The handler is called through a copy: it may reassign OnGenerated or destroy the generator,
    // and either would destroy the function object while it is executing.
    TZKReportGeneratedEvent handler = OnGenerated;
    const std::thread::id previous = FCallbackThreadId.exchange(std::this_thread::get_id());
    std::shared_ptr<std::atomic<bool>> alive = FAlive;
    try {
      handler(this, Res);
    } catch (...) {
      if (alive->load()) {
        FCallbackThreadId.store(previous);
        FGenerating.store(false);
      }
      throw;
    }
    // The handler destroyed the generator. The signal carries that to the callers, which then
    // leave without touching a member.
    if (!alive->load()) throw TZKGeneratorFreedSignal{};
    FCallbackThreadId.store(previous);
  }
  FGenerating.store(false);
}

// Entry from the thread's OnTerminate. It reads FResult, which the worker stored before it ended,
// and lets no exception out into the thread's termination code.
void TCustomZKReportGenerator::DoThreadTerminate() {
  try {
    DoOnGenerated(FResult.load());
  } catch (const TZKGeneratorFreedSignal&) {
  } catch (...) {
  }
}

void TCustomZKReportGenerator::Wait() {
  // CheckSynchronize returns as soon as a call has been queued (or after
  // 10 ms), so each marshalled event and the completion event run as soon
  // as the worker hands them over.
  while (FGenerating.load())
    if (!CheckSynchronize(10) && !TThread::CurrentThreadIsMain()) Sleep(1);
}

// ---- the worker thread ---------------------------------------------------------------------

TZKReportGeneratorThread::TZKReportGeneratorThread(TCustomZKReportGenerator* AGenerator, TCustomZKData* AZKData)
    : FGenerator(AGenerator), FZKData(AZKData), FGeneratorAlive(AGenerator->FAlive), FRunEnded(AGenerator->FRunEnded) {
  SetFreeOnTerminate(true);
  TCustomZKReportGenerator* gen = AGenerator;
  std::shared_ptr<std::atomic<bool>> alive = FGeneratorAlive;
  OnTerminate = [gen, alive](TObject*) {
    if (alive->load()) gen->DoThreadTerminate();
  };
}

void TZKReportGeneratorThread::Execute() {
  std::shared_ptr<std::atomic<bool>> alive = FGeneratorAlive;
  // Tells a destructor waiting for the run that this thread has left it.
  struct TEnded {
    std::shared_ptr<std::atomic<bool>> Flag;
    ~TEnded() {
      if (Flag) Flag->store(true);
    }
  } ended{FRunEnded};
  if (!alive->load()) return;
  FGenerator->FThread.store(this);
  try {
    bool r = FGenerator->DoExecute(FZKData);
    FGenerator->FResult.store(r);
    FGenerator->FThread.store(nullptr);
  } catch (const TZKGeneratorFreedSignal&) {
    // The generator is gone; its completion event will not be fired.
  } catch (...) {
    // DoExecute lets nothing else through; this is a last guard.
    if (alive->load()) {
      FGenerator->FResult.store(false);
      FGenerator->FThread.store(nullptr);
    }
  }
}

// ---- one run --------------------------------------------------------------------------------

namespace {

// The data providers in use by runs going on, with the thread of each run
// and how many runs of that thread use it (a handler may start a nested run
// with the same provider). A provider and its datasets are not made for two
// threads at once, so a run in another thread is refused.
struct TProviderUse {
  std::thread::id Thread;
  int Runs = 0;
};

std::mutex& ProviderUseLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::map<const void*, TProviderUse>& ProvidersInUse() {
  static auto* uses = new std::map<const void*, TProviderUse>;
  return *uses;
}

// Holds the claim of one run on its data provider; the claim touches only
// the table above, never the provider.
class TProviderClaim {
 public:
  bool Take(const void* Provider) {
    std::lock_guard<std::mutex> lock(ProviderUseLock());
    TProviderUse& use = ProvidersInUse()[Provider];
    if (use.Runs > 0 && use.Thread != std::this_thread::get_id()) return false;
    use.Thread = std::this_thread::get_id();
    ++use.Runs;
    FProvider = Provider;
    return true;
  }
  ~TProviderClaim() {
    if (!FProvider) return;
    std::lock_guard<std::mutex> lock(ProviderUseLock());
    auto it = ProvidersInUse().find(FProvider);
    if (it != ProvidersInUse().end() && --it->second.Runs <= 0) ProvidersInUse().erase(it);
  }

 private:
  const void* FProvider = nullptr;
};

// Everything a run changes in the document and must restore, and the objects
// it owns for the run; undone when the run ends, whichever way it ends.
struct TRunState {
  // Each flag below is set right after its change has been made, so a run that fails halfway
  // undoes only what it had really changed.
  TCustomZKData* ZKData = nullptr;
  TZKDataRootProperties* RootProperties = nullptr;
  TZKFOptions SavedOptions;
  bool OptionsChanged = false;
  TZKEditZKData* Edit = nullptr;
  int SavedUndoLimit = -1;
  bool UndoChanged = false;
  bool MarkersLocked = false;
  std::unique_ptr<TZKReportGenerationSession> Session;
  std::unique_ptr<TZKExpressionCalculator> Calculator;

  // The session and calculator go first, while the run's options are in force and the markers
  // still locked. Exceptions are swallowed step by step: one leaving a destructor during unwinding
  // would end the program, and a failed step must not keep the later ones from running.
  ~TRunState() {
    try {
      Session.reset();
    } catch (...) {
    }
    try {
      Calculator.reset();
    } catch (...) {
    }
    if (OptionsChanged) RootProperties->SetZKFOptions(SavedOptions);
    if (UndoChanged) {
      try {
        Edit->SetUndoLimit(SavedUndoLimit);
      } catch (...) {
      }
    }
    if (MarkersLocked) {
      try {
        ZKData->UnlockRecalcMarkers();
      } catch (...) {
      }
    }
  }
};

}  // namespace

bool TCustomZKReportGenerator::DoExecute(TCustomZKData* ZKData) {
  // Last of all, however the run ends: the text buffers it used are freed.
  struct TReleaseBuffers {
    ~TReleaseBuffers() { zkgen::TBorrowedText::ReleaseIdle(); }
  } releaseBuffers;
  std::shared_ptr<std::atomic<bool>> alive = FAlive;
  const std::thread::id previousRunThread = FRunThreadId.exchange(std::this_thread::get_id());
  bool result = false;
  bool failed = false;
  UnicodeString exceptionClass, exceptionMessage;
  try {
    TProviderClaim claim;
    if (FDataProvider && !claim.Take(FDataProvider))
      throw EComponentError(u"The data provider is in use by another generation");
    TRunState state;
    state.ZKData = ZKData;
    TCustomScrivane* control = ZKData->GetParentControl();
    state.RootProperties = ZKData->GetRootProperties();
    state.SavedOptions = state.RootProperties->GetZKFOptions();
    ZKData->LockRecalcMarkers();
    state.MarkersLocked = true;
    state.Session = std::make_unique<TZKReportGenerationSession>(this, ZKData);
    state.Calculator = std::make_unique<TZKExpressionCalculator>(
        state.Session.get(), this,
        [this](const UnicodeString& S, TObject* Session, Variant& V, int32_t& Error) {
          return GetIdentifierValue(S, Session, V, Error);
        },
        [this](const UnicodeString& Name, int32_t& ArgCount) { return FunctionInfoForExpr(Name, ArgCount); },
        [this](const UnicodeString& FunName, const TZKFunctionArguments& Args, Variant& Res, TObject* Session,
               int32_t& Error) { return CalculateFunctionForExpr(FunName, Args, Res, Session, Error); });
    state.Calculator->SetOnEvaluateVariant([this](const Variant& Val, bool& Res) { return EvaluateVariant(Val, Res); });
    FCalculator = state.Calculator.get();
    FGeneratedData = ZKData;
    struct TForget {
      TCustomZKReportGenerator* Gen;
      std::shared_ptr<std::atomic<bool>> Alive;
      ~TForget() {
        if (Alive->load()) {
          Gen->FCalculator = nullptr;
          Gen->FGeneratedData = nullptr;
        }
      }
    } forget{this, alive};

    // The storage options of page layout, styles and document properties are
    // off while document parts are copied.
    TZKFOptions options = state.SavedOptions;
    options.Exclude(zkfoSaveStyles).Exclude(zkfoSaveLayout).Exclude(zkfoLoadLayout).Exclude(zkfoSaveDocProperties);
    state.RootProperties->SetZKFOptions(options);
    state.OptionsChanged = true;
    if (auto* edit = ObjectAs<TZKEditZKData>(ZKData)) {
      state.Edit = edit;
      state.SavedUndoLimit = edit->GetUndoLimit();
      edit->SetUndoLimit(-1);
      state.UndoChanged = true;
      edit->ClearUndo();
    }

    TZKReportGenerationSession* session = state.Session.get();
    if (ZKData->GetFlags().Contains(zkdfRootData) && control && !ZKReportGetRootDataQuery(control).empty()) {
      result = ProcessMainDataQuery(control, session);
    } else {
      result = ExecuteScript(control ? ZKReportGetScript(control, zkrsOnStart) : nullptr, session);
      if (result) result = WalkItems(ZKData, session, 0);
      if (result) result = ExecuteScript(control ? ZKReportGetScript(control, zkrsOnEnd) : nullptr, session);
    }
  } catch (const TZKGeneratorFreedSignal&) {
    throw;  // nothing of the generator may be touched any more
  } catch (...) {
    failed = true;
    zkgen::DescribeCurrentException(exceptionClass, exceptionMessage);
  }
  if (failed) {
    result = false;
    TZKReportExceptionInfo info(exceptionClass, exceptionMessage);
    try {
      ShowError(zkrgeInternalError, &info, exceptionMessage);
    } catch (const TZKGeneratorFreedSignal&) {
      throw;
    } catch (...) {
      // A failing error handler changes nothing: the run has already failed.
    }
  }
  FRunThreadId.store(previousRunThread);
  return result;
}

// Visits the items from StartItemNo on, handing each to EnumItems with Session as the user data.
// ItemNo and the flags are references, so EnumItems steers the walk through them.
bool TCustomZKReportGenerator::WalkItems(TCustomZKData* ZKData, TZKReportGenerationSession* Session,
                                        int StartItemNo) {
  return ZKData->EnumItemsEx(
      [this](TCustomZKData* Data, int& ItemNo, void*& UserData, bool& Descend, bool& Continue, bool& ItemDeleted) {
        EnumItems(Data, ItemNo, UserData, Descend, Continue, ItemDeleted);
      },
      Session, StartItemNo);
}

}  // namespace zk
