#pragma once

#include "PlugInArgList.h"

#include <vector>

class QDataStream;

// An ordered list of plug-in arguments (entries may be null), owning what it holds: its
// destructor destroys every argument still in it. At most 65,535 entries.
class PlugInArgListImp : public PlugInArgList
{
public:
  PlugInArgListImp();
  ~PlugInArgListImp() override;

  void emptyList() override;
  bool addArg(PlugInArg& arg) override;
  bool getArg(const std::string& name, PlugInArg*& pArg) const override;
  bool getArg(int index, PlugInArg*& pArg) const override;
  uint16_t getCount() const override;
  // Appends the other list's arguments themselves (no copies): afterwards one of the two lists
  // must be emptied before both are destroyed.
  bool catenateLists(const PlugInArgList& other) override;

  bool updateSettings(QDataStream& stream) const;
  static PlugInArgListImp* fromSettings(QDataStream& stream);

private:
  PlugInArgListImp(const PlugInArgListImp&) = delete;
  PlugInArgListImp& operator=(const PlugInArgListImp&) = delete;

  bool addNull();

  std::vector<PlugInArg*> mArgs;
};
