/*
 * Keeps a POSIX mutex in heap storage whose pointer doubles as the state: MutexCreate supplies the
 * storage, MutexInit makes it lockable, and MutexDestroy ends both.
 */
#include "BMutex.h"

BMutex::~BMutex()
{
  MutexDestroy();
}

bool BMutex::MutexCreate()
{
  if (mpMutex == nullptr)
  {
    mpMutex = new pthread_mutex_t;
  }
  return true;
}

bool BMutex::MutexInit()
{
  if (mpMutex == nullptr)
  {
    return false;
  }
  pthread_mutex_init(mpMutex, nullptr);
  return true;
}

bool BMutex::MutexLock()
{
  if (mpMutex == nullptr)
  {
    return false;
  }
  pthread_mutex_lock(mpMutex);
  return true;
}

bool BMutex::MutexUnlock()
{
  if (mpMutex == nullptr)
  {
    return false;
  }
  pthread_mutex_unlock(mpMutex);
  return true;
}

bool BMutex::MutexDestroy()
{
  if (mpMutex != nullptr)
  {
    pthread_mutex_destroy(mpMutex);
    delete mpMutex;
    // Marks the storage as gone, so the destructor's call after an explicit MutexDestroy frees
    // nothing twice.
    mpMutex = nullptr;
  }
  return true;
}
