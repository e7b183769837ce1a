// Threads and the main-thread queue.
//
// The main thread is the thread that loaded the library (recorded while the
// library starts) unless the host names another one with SetMainThread. Calls
// that other threads hand to it with TThread::Synchronize or TThread::Queue
// wait in one process-wide queue until the main thread runs CheckSynchronize,
// typically from its event loop. A worker that synchronizes while the main
// thread never runs CheckSynchronize waits for ever.
//
// A TThread is created suspended: derive from it, override Execute, then call
// Start. An exception that escapes Execute (or the termination handler) ends
// the thread, never the process; it is kept as FatalException.
//
// Destroying a thread object that is still running first asks it to stop
// (Terminate) and waits for it. The derived part of the object is already gone
// at that point, so a derived class whose Execute uses its own members calls
// Terminate and WaitFor in its own destructor.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "rtl/Component.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

// The main thread, and a way for the host to choose it (the calling thread by
// default).
std::thread::id MainThreadID();
void SetMainThread(std::thread::id Id = std::this_thread::get_id());

// Runs, in the main thread, the calls queued by other threads: first waits up
// to TimeoutMs milliseconds for one when the queue is empty, then runs every
// call queued at that moment. True when it ran at least one. Called from any
// other thread it runs nothing and returns false. An exception of a call that
// was handed over with Queue propagates from here (the calls behind it stay
// queued); one of a Synchronize call goes back to the waiting thread.
bool CheckSynchronize(int TimeoutMs = 0);

class TThread : public TObject {
  ZK_CLASS(TThread, TObject)

  TThread();
  ~TThread() override;

  // Starts the thread; EThread when it was started before or cannot be started.
  void Start();
  // Asks Execute to stop: sets Terminated, which Execute is expected to check.
  void Terminate() noexcept { FTerminated = true; }
  // Waits until Execute and the termination handler have finished and
  // returns ReturnValue. In the main thread it keeps running CheckSynchronize
  // meanwhile, so that a thread synchronizing with it cannot deadlock. Raises
  // EThread for a thread that frees itself or that has not been started.
  uint32_t WaitFor();

  bool GetTerminated() const noexcept { return FTerminated; }
  bool GetStarted() const noexcept { return FStarted; }
  // True once Execute and the termination handler have finished.
  bool GetFinished() const;
  // A thread that frees itself deletes its object when it has finished
  // (after OnTerminate); nobody may use the object after Start then.
  bool GetFreeOnTerminate() const noexcept { return FFreeOnTerminate; }
  void SetFreeOnTerminate(bool Value) noexcept { FFreeOnTerminate = Value; }
  uint32_t GetReturnValue() const noexcept { return FReturnValue; }
  std::thread::id GetThreadID() const;
  // The exception that ended Execute (or OnTerminate), null when none; the
  // message in UTF-16 for convenience ("" when none or not a std::exception).
  std::exception_ptr GetFatalException() const;
  UnicodeString GetFatalExceptionMessage() const;

  // Called after Execute, in the main thread (through Synchronize), with
  // this thread as Sender.
  TNotifyEvent OnTerminate;

  // From another thread: queues Method for the main thread and waits until it
  // has run there; an exception of Method is raised again here. From the main
  // thread: runs Method at once.
  static void Synchronize(const std::function<void()>& Method);
  // Like Synchronize without waiting; from the main thread Method runs at once.
  static void Queue(std::function<void()> Method);
  static bool CurrentThreadIsMain();

 protected:
  // The thread's work. Return to end the thread; check GetTerminated().
  virtual void Execute() = 0;
  // Fires OnTerminate in the main thread; runs in this thread after Execute.
  virtual void DoTerminate();
  bool Terminated() const noexcept { return FTerminated; }
  void SetReturnValue(uint32_t Value) noexcept { FReturnValue = Value; }

 private:
  static void Run(TThread* Self);

  std::thread FThread;
  mutable std::mutex FLock;
  std::condition_variable FFinishedSignal;
  bool FFinished = false;
  bool FStarted = false;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFreeOnTerminate{false};
  std::atomic<uint32_t> FReturnValue{0};
  std::exception_ptr FFatalException;
};

}  // namespace zk
