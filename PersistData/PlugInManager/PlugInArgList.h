#pragma once

#include <cstdint>
#include <string>

class PlugInArg;

// An ordered list of plug-in arguments, which it owns.
class PlugInArgList
{
public:
  virtual void emptyList() = 0;
  virtual bool addArg(PlugInArg& arg) = 0;
  virtual bool getArg(const std::string& name, PlugInArg*& pArg) const = 0;
  virtual bool getArg(int index, PlugInArg*& pArg) const = 0;
  virtual uint16_t getCount() const = 0;
  virtual bool catenateLists(const PlugInArgList& other) = 0;
  virtual ~PlugInArgList() {}
};
