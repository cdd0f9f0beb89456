#pragma once

// Owning holders: a kvResource<T, Obj> obtains an object of type T when it is made and disposes
// of it when it is destroyed, unless ownership was given away first with release(). The kind
// Obj says how objects are obtained and disposed of; the holder keeps the arguments that the
// object was obtained with, because disposal needs them again.
//
//   FileResource file("/tmp/data.txt", "rt");
//   if (file.get() != nullptr) { ... fgets(buffer, size, file) ... }   // closed at scope end
//
//   FactoryResource<Filename> name;        // a new file-name object, deleted at scope end
//   Filename* kept = name.release();       // now the caller's

#include "ClassTypeNames.h"
#include "TypeConverter.h"

#include <cstdio>
#include <string>

template <typename T, typename Obj>
class kvResource
{
public:
  typedef typename Obj::Args Args;

  // Obtains an object for the arguments (which may give none).
  explicit kvResource(const Args& args)
    : mArgs(args), mOwns(true), mpObject(static_cast<T*>(Obj().obtain(mArgs)))
  {
  }

  // Adopts an existing object; nothing is obtained.
  kvResource(T* object, const Args& args) : mArgs(args), mOwns(true), mpObject(object) {}

  virtual ~kvResource()
  {
    try
    {
      destroyIfOwned();
    }
    catch (...)
    {
      // Disposal problems cannot be reported from a destructor; the object is given up.
    }
  }

  kvResource(const kvResource&) = delete;
  kvResource& operator=(const kvResource&) = delete;

  T* get() { return mpObject; }
  const T* get() const { return mpObject; }
  operator T*() { return mpObject; }
  T* operator->() { return mpObject; }

  // Gives ownership away: the object is returned and no longer disposed of; get() still
  // returns it.
  T* release()
  {
    mOwns = false;
    return mpObject;
  }

  // Disposes of the object when there is one and the holder owns it; harmless when repeated.
  void destroyIfOwned()
  {
    if (mpObject != nullptr && mOwns)
    {
      T* object = mpObject;
      mpObject = nullptr;
      mOwns = false;
      Obj().dispose(mArgs, object);
    }
  }

protected:
  const Args& getArgs() const { return mArgs; }

private:
  Args mArgs;
  bool mOwns;
  T* mpObject;
};

// Objects made by class name. The object factory of the application services makes them when
// there is one; the file-name and date objects are made through the conversion services of the
// value layer and dynamic objects directly, since this system has no object factory.
class FactoryObject
{
public:
  struct Args
  {
    std::string mType;
  };
  void* obtain(const Args& args) const;
  void dispose(const Args& args, void* object) const;
};

template <typename T>
class FactoryResource : public kvResource<T, FactoryObject>
{
public:
  FactoryResource() : kvResource<T, FactoryObject>(args()) {}
  explicit FactoryResource(T* object) : kvResource<T, FactoryObject>(object, args()) {}

private:
  static FactoryObject::Args args()
  {
    FactoryObject::Args result;
    result.mType = TypeConverter::toString<T>();
    return result;
  }
};

// C files: opened with fopen as named and closed with fclose; with deleteOnClose set, the file
// that was opened is removed once it is closed.
class FileObject
{
public:
  struct Args
  {
    std::string mFilename;
    std::string mMode;
    bool mDeleteOnClose = false;
  };
  FILE* obtain(const Args& args) const;
  void dispose(const Args& args, FILE* file) const;
};

class FileResource : public kvResource<FILE, FileObject>
{
public:
  FileResource(const std::string& filename, const std::string& mode, bool deleteOnClose = false)
    : kvResource<FILE, FileObject>(args(filename, mode, deleteOnClose))
  {
  }

private:
  static FileObject::Args args(const std::string& filename, const std::string& mode,
                               bool deleteOnClose)
  {
    FileObject::Args result;
    result.mFilename = filename;
    result.mMode = mode;
    result.mDeleteOnClose = deleteOnClose;
    return result;
  }
};
