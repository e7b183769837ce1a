/*
 * Checks how threads start, stop, keep their exceptions and hand calls to the main thread.
 * TLambdaThread runs a body supplied by the test, which then waits with WaitFor, PumpUntil or a
 * bare polling loop. The choice matters: the first two run the calls queued for the main thread,
 * while polling leaves them waiting. A worker inside Synchronize stays blocked until the main
 * thread runs its call, so polling for the end of such a worker would hang.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Thread.h"

using namespace zk;

namespace {

// A thread whose body is a function given by the test.
class TLambdaThread : public TThread {
  ZK_CLASS(TLambdaThread, TThread)

  explicit TLambdaThread(std::function<void(TLambdaThread&)> Body) : FBody(std::move(Body)) {}
  // The thread has to be stopped here, while FBody and the override of Execute still exist; by the
  // time the base destructor runs they are gone. A thread that never started is skipped because
  // WaitFor would raise, and so is one that frees itself.
  ~TLambdaThread() override {
    if (Destroyed) *Destroyed = true;
    if (GetStarted() && !GetFreeOnTerminate()) {
      Terminate();
      WaitFor();
    }
  }
  using TThread::SetReturnValue;
  using TThread::Terminated;
  // Optional flag owned by the test; it must outlive the thread, since the destructor sets it.
  std::atomic<bool>* Destroyed = nullptr;

 protected:
  void Execute() override { FBody(*this); }

 private:
  std::function<void(TLambdaThread&)> FBody;
};

// Runs the main-thread queue until Done is true or a generous deadline passes.
bool PumpUntil(const std::function<bool()>& Done) {
  // The steady clock ignores changes of the system time. On timeout the caller gets false, so the
  // test fails rather than hangs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    CheckSynchronize(5);
  }
  return true;
}

}  // namespace

TEST(Thread, TheTestThreadIsTheMainThread) {
  EXPECT_TRUE(TThread::CurrentThreadIsMain());
  EXPECT_EQ(MainThreadID(), std::this_thread::get_id());
  // Starts as true, so a body that never ran would fail the check too.
  std::atomic<bool> workerIsMain{true};
  TLambdaThread t([&](TLambdaThread&) { workerIsMain = TThread::CurrentThreadIsMain(); });
  t.Start();
  t.WaitFor();
  EXPECT_FALSE(workerIsMain);
}

TEST(Thread, IsCreatedSuspendedAndRunsAfterStart) {
  std::atomic<int> runs{0};
  TLambdaThread t([&](TLambdaThread& self) {
    ++runs;
    self.SetReturnValue(42);
  });
  EXPECT_FALSE(t.GetStarted());
  EXPECT_FALSE(t.GetFinished());
  EXPECT_EQ(runs, 0);
  t.Start();
  EXPECT_EQ(t.WaitFor(), 42u);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(t.GetFinished());
  EXPECT_EQ(t.GetFatalException(), nullptr);
  // A thread object runs once; even after finishing it cannot be started again.
  EXPECT_THROW(t.Start(), EThread);
}

TEST(Thread, MisusedWaitForRaises) {
  TLambdaThread idle([](TLambdaThread&) {});
  EXPECT_THROW(idle.WaitFor(), EThread);
  // Waiting on an object that may delete itself is refused as well. The thread was never started,
  // so its destructor neither stops nor waits.
  idle.SetFreeOnTerminate(true);
  EXPECT_THROW(idle.WaitFor(), EThread);
}

TEST(Thread, ExceptionInExecuteIsKeptNotFatal) {
  struct Case {
    std::function<void()> Throw;
    UnicodeString Message;
  };
  // The thrown int carries no text: the exception is kept, but its message is empty.
  const Case cases[] = {
      {[] { throw EConvertError(u"bad value"); }, u"bad value"},
      {[] { throw std::runtime_error("runtime"); }, u"runtime"},
      {[] { throw 7; }, u""},
  };
  for (const Case& c : cases) {
    TLambdaThread t([&](TLambdaThread&) { c.Throw(); });
    t.Start();
    t.WaitFor();
    EXPECT_NE(t.GetFatalException(), nullptr);
    EXPECT_EQ(t.GetFatalExceptionMessage(), c.Message);
  }
}

TEST(Thread, SynchronizeRunsInTheMainThreadAndWaits) {
  // Plain variables are enough here, because the worker stands still while the main thread writes
  // them.
  std::thread::id ranIn;
  std::atomic<bool> afterCall{false};
  int value = 0;
  TLambdaThread t([&](TLambdaThread&) {
    TThread::Synchronize([&] {
      ranIn = std::this_thread::get_id();
      value = 5;
    });
    afterCall = value == 5;  // the call has run when Synchronize returns
  });
  t.Start();
  t.WaitFor();  // runs the queue while waiting
  EXPECT_EQ(ranIn, std::this_thread::get_id());
  EXPECT_TRUE(afterCall);
}

TEST(Thread, SynchronizeFromTheMainThreadRunsAtOnce) {
  int calls = 0;
  // The main thread would wait for itself if this were queued, so the call runs directly. Nothing
  // is left in the queue, and an exception goes straight to the caller.
  TThread::Synchronize([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  TThread::Queue([&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(CheckSynchronize(0));
  EXPECT_THROW(TThread::Synchronize([] { throw EAbort(u"stop"); }), EAbort);
}

TEST(Thread, ExceptionOfASynchronizedCallReachesTheWorker) {
  UnicodeString caught;
  TLambdaThread t([&](TLambdaThread&) {
    try {
      // The exception is raised in the main thread but carried back to the waiting worker. WaitFor
      // does not raise it, and since the body catches it, no fatal exception is recorded.
      TThread::Synchronize([] { throw EConvertError(u"in main"); });
    } catch (const EConvertError& e) {
      caught = e.Message();
    }
  });
  t.Start();
  t.WaitFor();
  EXPECT_EQ(caught, u"in main");
  EXPECT_EQ(t.GetFatalException(), nullptr);
}

TEST(Thread, QueuedCallsWaitForCheckSynchronize) {
  std::atomic<bool> queued{false};
  std::vector<int> order;
  TLambdaThread t([&](TLambdaThread&) {
    TThread::Queue([&] { order.push_back(1); });
    TThread::Queue([&] { order.push_back(2); });
    queued = true;
  });
  // The end is awaited by polling, because WaitFor would run the queued calls before the check
  // that none has run.
  t.Start();
  while (!queued) std::this_thread::yield();
  while (!t.GetFinished()) std::this_thread::yield();
  EXPECT_TRUE(order.empty());  // nothing runs until the main thread asks
  EXPECT_TRUE(CheckSynchronize(0));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(CheckSynchronize(1));
  t.WaitFor();
}

TEST(Thread, FailingQueuedCallLeavesTheRestForLater) {
  std::atomic<bool> queued{false};
  int ran = 0;
  TLambdaThread t([&](TLambdaThread&) {
    TThread::Queue([] { throw EAbort(u"queued failure"); });
    TThread::Queue([&] { ++ran; });
    queued = true;
  });
  t.Start();
  while (!queued) std::this_thread::yield();
  // The failing call leaves the queue and its exception reaches whoever runs the queue; the second
  // call stays for the next round.
  EXPECT_THROW(CheckSynchronize(0), EAbort);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(CheckSynchronize(0));
  EXPECT_EQ(ran, 1);
  t.WaitFor();
}

TEST(Thread, CheckSynchronizeElsewhereRunsNothing) {
  std::atomic<bool> result{true};
  int ran = 0;
  TThread::Queue([&] { ++ran; });  // main thread: runs at once
  EXPECT_EQ(ran, 1);
  TLambdaThread queuer([&](TLambdaThread&) { TThread::Queue([&] { ++ran; }); });
  queuer.Start();
  while (!queuer.GetFinished()) std::this_thread::yield();
  // Another worker gets false and must leave the queued call alone, so ran stays at 1 until the
  // main thread asks.
  TLambdaThread other([&](TLambdaThread&) { result = CheckSynchronize(0); });
  other.Start();
  while (!other.GetFinished()) std::this_thread::yield();
  EXPECT_FALSE(result);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(CheckSynchronize(0));
  EXPECT_EQ(ran, 2);
  queuer.WaitFor();
  other.WaitFor();
}

TEST(Thread, OnTerminateRunsInTheMainThreadWithTheThreadAsSender) {
  std::thread::id ranIn;
  TObject* sender = nullptr;
  TLambdaThread t([](TLambdaThread&) {});
  t.OnTerminate = [&](TObject* Sender) {
    ranIn = std::this_thread::get_id();
    sender = Sender;
  };
  t.Start();
  t.WaitFor();
  EXPECT_EQ(ranIn, std::this_thread::get_id());
  EXPECT_EQ(sender, &t);
}

TEST(Thread, FailingOnTerminateIsKeptAsFatalException) {
  TLambdaThread t([](TLambdaThread&) {});
  t.OnTerminate = [](TObject*) { throw EAbort(u"handler"); };
  t.Start();
  // The handler's exception does not escape from WaitFor; it is kept like one from the body.
  t.WaitFor();
  EXPECT_EQ(t.GetFatalExceptionMessage(), u"handler");
}

TEST(Thread, FreeOnTerminateThreadDeletesItselfAfterOnTerminate) {
  std::atomic<bool> destroyed{false};
  std::atomic<bool> destroyedBeforeHandler{true};
  auto* t = new TLambdaThread([](TLambdaThread&) {});
  // Everything is set before Start, since afterwards the object may be deleted at any moment.
  t->Destroyed = &destroyed;
  t->SetFreeOnTerminate(true);
  t->OnTerminate = [&](TObject*) { destroyedBeforeHandler = destroyed.load(); };
  t->Start();
  t = nullptr;  // not ours any more
  // The handler runs in the main thread, so the queue has to be served before the thread can
  // delete itself.
  EXPECT_TRUE(PumpUntil([&] { return destroyed.load(); }));
  EXPECT_FALSE(destroyedBeforeHandler);
}

TEST(Thread, DestroyingARunningThreadStopsAndWaitsForIt) {
  std::atomic<bool> started{false}, stopped{false};
  {
    TLambdaThread t([&](TLambdaThread& self) {
      // Tells the test that the body is running, so the destructor meets a live thread rather than
      // one still starting.
      started = true;
      while (!self.Terminated()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      TThread::Synchronize([] {});  // the destroying main thread keeps the queue going
      stopped = true;
    });
    t.Start();
    while (!started) std::this_thread::yield();
  }
  EXPECT_TRUE(stopped);
}

TEST(Thread, HostCanNameTheMainThread) {
  const std::thread::id original = MainThreadID();
  std::atomic<bool> workerIsMain{false};
  std::thread worker([&] {
    // Without an argument the calling thread becomes the main thread.
    SetMainThread();
    workerIsMain = TThread::CurrentThreadIsMain();
  });
  worker.join();
  EXPECT_TRUE(workerIsMain);
  EXPECT_FALSE(TThread::CurrentThreadIsMain());
  EXPECT_FALSE(CheckSynchronize(0));
  // Later tests rely on this thread serving the queue, and the worker named above has already
  // ended.
  SetMainThread(original);
  EXPECT_TRUE(TThread::CurrentThreadIsMain());
}
