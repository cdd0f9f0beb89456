#pragma once

#include <pthread.h>

#include "Mutex.h"

// A default (not recursive) POSIX mutex: locking it twice from one thread deadlocks.
//
// The operations answer true; the results of the POSIX calls are not examined. Locking,
// unlocking or initialising before MutexCreate (or after MutexDestroy) does nothing and answers
// false rather than touching storage that does not exist.
class BMutex : public Mutex
{
public:
  BMutex() = default;
  ~BMutex() override;

  BMutex(const BMutex&) = delete;
  BMutex& operator=(const BMutex&) = delete;

  // Allocates the storage, uninitialised. Storage that exists already is kept.
  bool MutexCreate() override;
  bool MutexInit() override;
  bool MutexLock() override;
  bool MutexUnlock() override;
  // Destroys the mutex and frees its storage; without storage nothing happens.
  bool MutexDestroy() override;

private:
  pthread_mutex_t* mpMutex = nullptr;
};
