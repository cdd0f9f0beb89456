#pragma once

// A lock behind an interface. Use in the order MutexCreate, MutexInit, then pairs of MutexLock and
// MutexUnlock, and finally MutexDestroy or destruction.
class Mutex
{
public:
  virtual bool MutexCreate() = 0;
  virtual bool MutexInit() = 0;
  virtual bool MutexLock() = 0;
  virtual bool MutexUnlock() = 0;
  virtual bool MutexDestroy() = 0;
  virtual ~Mutex() {}
};
