/*
 * Callers load a library first, then look up its procedures by name and cast the addresses.
 */
#pragma once

#include <string>

// An opened shared library.
class DynamicModule
{
public:
  virtual bool load(const std::string& moduleName) = 0;
  virtual bool unload() = 0;
  virtual bool isLoaded() const = 0;
  virtual void* getProcedureAddress(const std::string& procName) const = 0;
  virtual ~DynamicModule() = default;
};
