#pragma once

#include "DataVariantFactory.h"
#include "TypeConverter.h"

#include <map>
#include <string>
#include <typeinfo>

// The one variant factory of the process. Every value kind is registered under two names: the
// run-time type name of its held type (what a typed DataVariant construction looks up) and its
// readable type name (what stored texts carry, "int", "vector<string>", "Filename").
//
// instance() makes the factory on first use; after destroy() it is gone for good, and both
// instance() and a second destroy() throw std::logic_error.
class DataVariantFactoryImp : public DataVariantFactory
{
public:
  typedef DataValueWrapper* (*Creator)(const void* value);

  static DataVariantFactoryImp* instance();
  static void destroy();

  DataValueWrapper* createWrapper(const void* value, const std::string& type,
                                  bool strict) override;

  // Adds the pair unless the name is taken; the first registration of a name wins.
  void registerType(std::string name, Creator creator);

  // Registers W::createWrapper under the run-time and the readable name of W's held type.
  template <typename W>
  void registerType();

protected:
  DataVariantFactoryImp();
  ~DataVariantFactoryImp() override;

  void initializeMaps();

private:
  std::map<std::string, Creator> mCreators;

  static DataVariantFactoryImp* spInstance;
  static bool mDestroyed;
};

template <typename W>
void DataVariantFactoryImp::registerType()
{
  typedef typename W::HeldType Held;
  registerType(typeid(Held).name(), &W::createWrapper);
  registerType(TypeConverter::toString<Held>(), &W::createWrapper);
}
