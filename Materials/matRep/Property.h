#pragma once

#include <boost/any.hpp>
#include <bitset>
#include <cstddef>
#include <string>
#include <vector>

#include "MatBaseClass.h"
#include "MatTypes.h"
#include "ObjectIdentifier.h"

namespace matApp {

class PropertyContainer;

/// The abstract base of every typed value that a material property exposes. A notified change
/// calls the container's onBeforeChange, stores the value, calls the container's onChanged and
/// sets the touched bit; the NoEvent setters only store.
class Property : public matBase::Persistence {
 public:
  enum Status { Touched = 0, ReadOnly = 2, InvalidValue = 30 };

  Property();
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;
  ~Property() override;

  matBase::Type getTypeId() const override;
  std::size_t getMemSize() const override { return 16; }
  virtual const char* getEditorName() const { return ""; }
  virtual void setPathValue(const ObjectIdentifier& path, const boost::any& value);
  virtual boost::any getPathValue(const ObjectIdentifier& path) const;
  virtual ObjectIdentifier canonicalPath(const ObjectIdentifier& path) const { return path; }
  virtual void getPaths(std::vector<ObjectIdentifier>& paths) const;
  virtual Property* Copy() const = 0;
  virtual void Paste(const Property& from) = 0;
  virtual void verifyPath(const ObjectIdentifier&) const {}

  static matBase::Type getClassTypeId();
  static void init();
  static void* create() { return nullptr; }

  const char* getName() const;
  short getType() const;
  const char* getTooltip() const;
  void setContainer(PropertyContainer* container) { father = container; }
  PropertyContainer* getContainer() const { return father; }
  void touch();
  kvMat::MatPropertyType getMatPropType() const { return matPropType; }
  void setMatPropType(kvMat::MatPropertyType kind) { matPropType = kind; }
  int getMatObjId() const { return matObjId; }
  void setMatObjId(int id) { matObjId = id; }
  kvMat::SeparatorVariantType getCellType() const { return cellType; }
  void setCellType(kvMat::SeparatorVariantType type);
  void setCellTypeNoEvent(kvMat::SeparatorVariantType type) { cellType = type; }
  void setIndexFromTo(int from, int to) {
    indexFrom = from;
    indexTo = to;
  }
  int getIndexFrom() const { return indexFrom; }
  int getIndexTo() const { return indexTo; }
  void setReadOnly(bool readOnly);

  std::bitset<32> StatusBits;

 protected:
  void aboutToSetValue();
  void hasSetValue();
  /// Copies the cell type of another property (the value types' assignments use it).
  void copyCellType(const Property& other) { cellType = other.cellType; }

 private:
  static matBase::Type classTypeId;

  PropertyContainer* father = nullptr;
  kvMat::MatPropertyType matPropType{};
  int matObjId = -1;
  int indexFrom = -1;
  int indexTo = -1;
  kvMat::SeparatorVariantType cellType = static_cast<kvMat::SeparatorVariantType>(0);
};

/// The abstract base of the list-valued properties.
class PropertyLists : public Property {
 public:
  matBase::Type getTypeId() const override;
  virtual void setSize(int size) = 0;
  virtual int getSize() const = 0;

  static matBase::Type getClassTypeId();
  static void init();
  static void* create() { return nullptr; }

 private:
  static matBase::Type classTypeId;
};

}  // namespace matApp
