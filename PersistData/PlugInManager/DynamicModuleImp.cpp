#include "DynamicModuleImp.h"

#include "MessageResource.h"

#include "PlugInManagerServicesImp.h"
#include "PlugInModuleFile.h"

#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include <dlfcn.h>

namespace
{
const char* const sOpenErrorKey = "9EB8716F-6B0F-4716-8E7F-89CB97590B5D";
const char* const sOpenErrorText = "Error opening dynamic shared object in the PlugIns folder:\n";
} // namespace

DynamicModuleImp::DynamicModuleImp() :
  mpLibHandle(nullptr)
{
}

DynamicModuleImp::DynamicModuleImp(const std::string& moduleName) :
  mpLibHandle(nullptr)
{
  load(moduleName);
}

DynamicModuleImp::~DynamicModuleImp() = default;

bool DynamicModuleImp::load(const std::string& moduleName)
{
  if (mpLibHandle != nullptr)
  {
    // One library per module object: a second name must not look as if it had been opened.
    return moduleName.empty() ||
           QFileInfo(QString::fromStdString(moduleName)).canonicalFilePath().toStdString() == mModuleName;
  }

  std::string errorText;
  if (!moduleName.empty())
  {
    std::string reason;
    std::string path;
    if (PlugInModuleFile::isAcceptable(moduleName, PlugInManagerServicesImp::getPlugInDirectory(), reason, path))
    {
      // The file that was checked is the one opened, by the absolute path it was found at: a
      // name without a folder would otherwise send the loader through its library search path
      // to another file of that name, and a link re-pointed after the check to another file.
      mpLibHandle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
      if (mpLibHandle != nullptr)
      {
        mModuleName = path;
        return true;
      }
      const char* pError = ::dlerror();
      if (pError != nullptr)
      {
        errorText = pError;
      }
    }
    else
    {
      errorText = reason;
    }
  }
  else
  {
    const char* pError = ::dlerror();
    if (pError != nullptr)
    {
      errorText = pError;
    }
  }

  reportPlugInError(sOpenErrorKey, sOpenErrorText + errorText, moduleName);
  return false;
}

bool DynamicModuleImp::unload()
{
  mpLibHandle = nullptr;
  mModuleName.clear();
  return true;
}

bool DynamicModuleImp::isLoaded() const
{
  return mpLibHandle != nullptr;
}

void* DynamicModuleImp::getProcedureAddress(const std::string& procName) const
{
  if (mpLibHandle == nullptr)
  {
    return nullptr;
  }
  return ::dlsym(mpLibHandle, procName.c_str());
}

void DynamicModuleImp::reportPlugInError(const std::string& key, const std::string& message, const std::string& fileName)
{
  MessageResource pMessage("PlugInError", "app", key, std::string());
  if (pMessage.get() != nullptr)
  {
    pMessage.get()->addProperty("message", message);
    pMessage.get()->addProperty("filename", fileName);
    pMessage.get()->finalize();
  }
}
