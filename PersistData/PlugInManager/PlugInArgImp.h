#pragma once

#include "DataVariant.h"
#include "PlugInArg.h"

#include <string>
#include <vector>

class QDataStream;

// A plug-in argument. Values set with deep copying are held in a DataVariant of the argument's
// type; others are the caller's objects. Changing the type converts a held value to the new
// type through its XML text, or drops it when it does not convert.
class PlugInArgImp : public PlugInArg
{
public:
  PlugInArgImp();
  PlugInArgImp(const std::string& type, const std::string& name);
  PlugInArgImp(const std::string& type, const std::string& name, const void* pDefaultValue);
  PlugInArgImp(const std::string& type, const std::string& name, const void* pDefaultValue,
               const void* pActualValue);
  ~PlugInArgImp() override;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;

  const std::string& getName() const override;
  const std::string& getType() const override;
  const void* getDefaultValue() const override;
  bool isDefaultSet() const override;
  const void* getActualValue() const override;
  bool isActualSet() const override;
  void setDefaultValue(const void* pValue, bool tryDeepCopy = true) override;
  void setActualValue(const void* pValue, bool tryDeepCopy = true) override;
  void setName(const std::string& name) override;
  bool setType(const std::string& type) override;
  void setDescription(const std::string& description) override;
  const std::string& getDescription() const override;

  static bool isArgType(const std::string& type);
  // The type names known to the process, in the order they became known. Empty until the first
  // argument is made.
  static const std::vector<std::string>& getArgTypes();
  static void initArgTypes();

  bool updateSettings(QDataStream& stream) const;
  // A new argument from its record, or null when the record cannot be read completely.
  static PlugInArgImp* fromSettings(QDataStream& stream);

private:
  PlugInArgImp(const PlugInArgImp&) = delete;
  PlugInArgImp& operator=(const PlugInArgImp&) = delete;

  struct ValueSlot
  {
    bool mSet = false;
    const void* mpValue = nullptr;
    DataVariant mHolder;
  };

  void setValue(ValueSlot& slot, const void* pValue, bool tryDeepCopy);
  void convertValue(ValueSlot& slot, const std::string& newType);
  static void writeValue(QDataStream& stream, const ValueSlot& slot, const std::string& type);
  static bool readValue(QDataStream& stream, ValueSlot& slot, const std::string& argType);
  static std::vector<std::string>& argTypes();

  std::string mType;
  std::string mName;
  ValueSlot mDefault;
  ValueSlot mActual;
  std::string mDescription;
};
