#include "rtl/Thread.h"

#include <chrono>
#include <deque>
#include <memory>
#include <system_error>

namespace zk {

namespace {

// One call handed to the main thread.
struct TSyncEntry {
  std::function<void()> Method;
  bool Waits = false;  // Synchronize (someone waits) or Queue (nobody does)
  std::mutex Lock;
  std::condition_variable DoneSignal;
  bool Done = false;
  std::exception_ptr Error;
};

struct TSyncState {
  std::mutex Lock;
  std::condition_variable Signal;  // a call was queued, or a thread finished
  std::deque<std::shared_ptr<TSyncEntry>> Calls;
  bool Wake = false;
  std::thread::id Main;
};

// Created on first use and never destroyed: worker threads may still be
// waiting in it while the process runs its static destructors.
TSyncState& Sync() {
  static TSyncState* state = new TSyncState;
  return *state;
}

// Records the thread that loads the library as the main thread, unless the
// host named one before.
const bool MainThreadRecorded = [] {
  std::lock_guard<std::mutex> lock(Sync().Lock);
  if (Sync().Main == std::thread::id()) Sync().Main = std::this_thread::get_id();
  return true;
}();

// Lets a main thread that waits in CheckSynchronize look again.
void WakeMainThread() {
  {
    std::lock_guard<std::mutex> lock(Sync().Lock);
    Sync().Wake = true;
  }
  Sync().Signal.notify_all();
}

void FinishEntry(TSyncEntry& Entry) {
  {
    std::lock_guard<std::mutex> lock(Entry.Lock);
    Entry.Done = true;
  }
  Entry.DoneSignal.notify_all();
}

}  // namespace

std::thread::id MainThreadID() {
  std::lock_guard<std::mutex> lock(Sync().Lock);
  if (Sync().Main == std::thread::id()) Sync().Main = std::this_thread::get_id();
  return Sync().Main;
}

void SetMainThread(std::thread::id Id) {
  std::lock_guard<std::mutex> lock(Sync().Lock);
  Sync().Main = Id;
}

bool TThread::CurrentThreadIsMain() { return MainThreadID() == std::this_thread::get_id(); }

bool CheckSynchronize(int TimeoutMs) {
  if (!TThread::CurrentThreadIsMain()) return false;
  TSyncState& sync = Sync();
  std::deque<std::shared_ptr<TSyncEntry>> batch;
  {
    std::unique_lock<std::mutex> lock(sync.Lock);
    if (sync.Calls.empty() && TimeoutMs > 0)
      sync.Signal.wait_for(lock, std::chrono::milliseconds(TimeoutMs),
                           [&] { return !sync.Calls.empty() || sync.Wake; });
    sync.Wake = false;
    batch.swap(sync.Calls);
  }
  if (batch.empty()) return false;
  for (size_t i = 0; i < batch.size(); ++i) {
    TSyncEntry& entry = *batch[i];
    if (entry.Waits) {
      try {
        entry.Method();
      } catch (...) {
        entry.Error = std::current_exception();
      }
      FinishEntry(entry);
      continue;
    }
    try {
      entry.Method();
    } catch (...) {
      // The calls behind the failing one run at the next CheckSynchronize.
      std::lock_guard<std::mutex> lock(sync.Lock);
      sync.Calls.insert(sync.Calls.begin(), batch.begin() + static_cast<std::ptrdiff_t>(i) + 1, batch.end());
      throw;
    }
  }
  return true;
}

void TThread::Synchronize(const std::function<void()>& Method) {
  if (!Method) return;
  if (CurrentThreadIsMain()) {
    Method();
    return;
  }
  auto entry = std::make_shared<TSyncEntry>();
  entry->Method = Method;
  entry->Waits = true;
  {
    std::lock_guard<std::mutex> lock(Sync().Lock);
    Sync().Calls.push_back(entry);
  }
  Sync().Signal.notify_all();
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(entry->Lock);
    entry->DoneSignal.wait(lock, [&] { return entry->Done; });
    // Taken out of the entry, so that the exception object is released by
    // this thread only (the main thread may drop its hold on the entry at any
    // moment now).
    error = std::move(entry->Error);
    entry->Error = nullptr;
  }
  if (error) std::rethrow_exception(error);
}

void TThread::Queue(std::function<void()> Method) {
  if (!Method) return;
  if (CurrentThreadIsMain()) {
    Method();
    return;
  }
  auto entry = std::make_shared<TSyncEntry>();
  entry->Method = std::move(Method);
  {
    std::lock_guard<std::mutex> lock(Sync().Lock);
    Sync().Calls.push_back(std::move(entry));
  }
  Sync().Signal.notify_all();
}

// ---- TThread ------------------------------------------------------------------

TThread::TThread() = default;

TThread::~TThread() {
  if (!FThread.joinable()) return;
  if (FThread.get_id() == std::this_thread::get_id()) {
    // The thread frees itself at its very end: nothing of it runs after this.
    FThread.detach();
    return;
  }
  Terminate();
  if (CurrentThreadIsMain()) {
    for (;;) {
      if (GetFinished()) break;
      try {
        CheckSynchronize(10);
      } catch (...) {
        // A queued call failed; a destructor has nobody to tell.
      }
    }
  }
  FThread.join();
}

void TThread::Start() {
  std::lock_guard<std::mutex> lock(FLock);
  if (FStarted) throw EThread(u"Cannot start a thread that was started before");
  try {
    FThread = std::thread(&TThread::Run, this);
  } catch (const std::system_error& e) {
    throw EThread(u"Cannot create a thread: " + UTF8ToString(e.what()));
  }
  FStarted = true;
}

void TThread::Run(TThread* Self) {
  // Wait until Start has recorded the thread object.
  { std::lock_guard<std::mutex> gate(Self->FLock); }
  std::exception_ptr fatal;
  try {
    Self->Execute();
  } catch (...) {
    fatal = std::current_exception();
  }
  try {
    Self->DoTerminate();
  } catch (...) {
    if (!fatal) fatal = std::current_exception();
  }
  const bool freeSelf = Self->FFreeOnTerminate;
  {
    std::lock_guard<std::mutex> lock(Self->FLock);
    Self->FFatalException = fatal;
    Self->FFinished = true;
    Self->FFinishedSignal.notify_all();
  }
  WakeMainThread();
  if (freeSelf) delete Self;  // a thread that frees itself is its own owner
}

void TThread::DoTerminate() {
  if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

bool TThread::GetFinished() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FFinished;
}

uint32_t TThread::WaitFor() {
  if (FFreeOnTerminate) throw EThread(u"Cannot wait for a thread that frees itself");
  if (!FStarted) throw EThread(u"Cannot wait for a thread that was not started");
  if (GetThreadID() == std::this_thread::get_id()) throw EThread(u"A thread cannot wait for itself");
  if (CurrentThreadIsMain()) {
    while (!GetFinished()) CheckSynchronize(10);
  } else {
    std::unique_lock<std::mutex> lock(FLock);
    FFinishedSignal.wait(lock, [this] { return FFinished; });
  }
  return FReturnValue;
}

std::thread::id TThread::GetThreadID() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FThread.get_id();
}

std::exception_ptr TThread::GetFatalException() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FFatalException;
}

UnicodeString TThread::GetFatalExceptionMessage() const {
  std::exception_ptr e = GetFatalException();
  if (!e) return UnicodeString();
  try {
    std::rethrow_exception(e);
  } catch (const Exception& ex) {
    return ex.Message();
  } catch (const std::exception& ex) {
    return UTF8ToString(ex.what());
  } catch (...) {
    return UnicodeString();
  }
}

}  // namespace zk
