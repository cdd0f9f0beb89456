/*
 * Declares the general property types: constrained numbers, lists, a set, a map, a path, colours,
 * materials, vectors and a matrix. Each value type wraps one private member, which is read through
 * a getter and changed through notifying setters or Paste(), while Copy() returns a new heap
 * object for the caller to own. In the list types setSize() changes the length without
 * notification. The constraint types instead hold a pointer to a bounds record, which may be
 * shared or owned.
 */
#pragma once

#include <boost/dynamic_bitset.hpp>
#include <boost/filesystem/path.hpp>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MatMatrix4D.h"
#include "MatVector3.h"
#include "MatVisualMaterial.h"
#include "PropertyStandard.h"

namespace matApp {

/// An integer with optional bounds and step. A record marked deletable belongs to the property;
/// copies of the property get their own copy of such a record.
class PropertyIntegerConstraint : public PropertyInteger {
  KV_MAT_TYPE_HEADER()
  struct Constraints {
    // These three have no initialisers, so a record made with plain new holds unset numbers until
    // they are filled in; a braced list such as {0, 100, 1, false} sets them at once.
    long LowerBound, UpperBound, StepSize;
    // True means the record came from new and belongs to the one property it is handed to; giving
    // it to two properties would free it twice.
    bool candelete = false;
  };
  PropertyIntegerConstraint() = default;
  // Copying is written by hand because the default would copy the raw pointer, and two destructors
  // would then delete the same deletable record.
  PropertyIntegerConstraint(const PropertyIntegerConstraint& other);
  PropertyIntegerConstraint& operator=(const PropertyIntegerConstraint& other);
  ~PropertyIntegerConstraint() override;
  // Takes over a deletable record despite the const pointer. Null removes the constraints. The
  // current value is not compared with the new bounds.
  void setConstraints(const Constraints* c);
  // Null when no record is set. A deletable record is good only until it is replaced or the
  // property is destroyed.
  const Constraints* getConstraints() const { return _ConstStruct; }
  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertyIntegerConstraintItem";
  }

 protected:
  // Protected so that PropertyPercent can point it at its static record in its constructor.
  const Constraints* _ConstStruct = nullptr;
};

// Starts out with the shared 0 to 100 record. setConstraints() can still put another in its place,
// and the static one is then simply left alone.
class PropertyPercent : public PropertyIntegerConstraint {
  KV_MAT_TYPE_HEADER()
  PropertyPercent();
  static const Constraints percent;
};

class PropertyIntegerList : public PropertyLists {
  KV_MAT_TYPE_HEADER()
  void setValue(long value);
  void setValues(const std::vector<long>& values);
  // Refers to the live list, so later changes show through it; copy the vector to keep a snapshot.
  const std::vector<long>& getValues() const { return _lValueList; }
  // A negative size counts as 0, which also keeps the cast to size_t from giving a huge length.
  // Growing appends zeros: {5} with size 3 becomes {5, 0, 0}.
  void setSize(int size) override { _lValueList.resize(std::size_t(size < 0 ? 0 : size), 0); }
  int getSize() const override { return int(_lValueList.size()); }
  // Counts a fixed 8 bytes per element, whatever sizeof(long) is on the platform, so 3 elements
  // give 24.
  std::size_t getMemSize() const override { return 8 * _lValueList.size(); }
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyIntegerListItem"; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::vector<long> _lValueList;
};

// Keeps distinct integers in ascending order, as std::set does: 3, 1, 3 is held as 1, 3. It
// derives from Property directly, not from PropertyLists.
class PropertyIntegerSet : public Property {
  KV_MAT_TYPE_HEADER()
  void setValue(long value);
  void setValues(const std::set<long>& values);
  const std::set<long>& getValues() const { return _lValueSet; }
  std::size_t getMemSize() const override { return 8 * _lValueSet.size(); }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::set<long> _lValueSet;
};

// The double counterpart of PropertyIntegerConstraint, with the same ownership rule: a deletable
// record is cloned on copy and freed with its property.
class PropertyFloatConstraint : public PropertyFloat {
  KV_MAT_TYPE_HEADER()
  struct Constraints {
    double LowerBound, UpperBound, StepSize;
    bool candelete = false;
  };
  PropertyFloatConstraint() = default;
  PropertyFloatConstraint(const PropertyFloatConstraint& other);
  PropertyFloatConstraint& operator=(const PropertyFloatConstraint& other);
  ~PropertyFloatConstraint() override;
  void setConstraints(const Constraints* c);
  const Constraints* getConstraints() const { return _ConstStruct; }
  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertyFloatConstraintItem";
  }

 protected:
  const Constraints* _ConstStruct = nullptr;
};

// Points at a static record from construction on, so its instances share the same bounds until
// setConstraints() gives one of them another.
class PropertyPrecision : public PropertyFloatConstraint {
  KV_MAT_TYPE_HEADER()
  PropertyPrecision();
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyPrecisionItem"; }
  static const Constraints precision;
};

class PropertyFloatList : public PropertyLists {
  KV_MAT_TYPE_HEADER()
  void setValue(double value);
  void setValues(const std::vector<double>& values);
  const std::vector<double>& getValues() const { return _lValueList; }
  // Keeps the leading elements and fills new ones with 0.0; a size of -2 empties the list.
  void setSize(int size) override { _lValueList.resize(std::size_t(size < 0 ? 0 : size), 0.0); }
  int getSize() const override { return int(_lValueList.size()); }
  std::size_t getMemSize() const override { return 8 * _lValueList.size(); }
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyFloatListItem"; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::vector<double> _lValueList;
};

// Takes its storage and setters from PropertyString; only the type identity and the editor differ.
class PropertyFont : public PropertyString {
  KV_MAT_TYPE_HEADER()
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyFontItem"; }
};

class PropertyStringList : public PropertyLists {
  KV_MAT_TYPE_HEADER()
  void setValue(const std::string& value);
  void setValues(const std::vector<std::string>& values);
  void setValues(const std::list<std::string>& values);
  const std::vector<std::string>& getValues() const { return _lValueList; }
  // Slots gained by growing hold default-constructed strings; a negative size clears the list.
  void setSize(int size) override { _lValueList.resize(std::size_t(size < 0 ? 0 : size)); }
  int getSize() const override { return int(_lValueList.size()); }
  std::size_t getMemSize() const override;
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyStringListItem"; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::vector<std::string> _lValueList;
};

// Text pairs sorted by key, with each key held once. Looking up a missing key through operator[]
// does not add it.
class PropertyMap : public Property {
  KV_MAT_TYPE_HEADER()
  void setValue(const std::string& key, const std::string& value);
  void setValues(const std::map<std::string, std::string>& values);
  const std::map<std::string, std::string>& getValues() const { return _lValueList; }
  // For a key that is present, the reference points into the map, so setValues() or Paste() may
  // end its validity.
  const std::string& operator[](const std::string& key) const;
  virtual int getSize() const { return int(_lValueList.size()); }
  std::size_t getMemSize() const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::map<std::string, std::string> _lValueList;
};

class PropertyPath : public Property {
  KV_MAT_TYPE_HEADER()
  void setValue(const boost::filesystem::path& path);
  /// A null text throws std::logic_error after onBeforeChange; the path stays.
  void setValue(const char* text);
  // Returns a copy, so the caller's path is not affected by later changes.
  boost::filesystem::path getValue() const { return _cValue; }
  std::size_t getMemSize() const override { return _cValue.string().size(); }
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyPathItem"; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  boost::filesystem::path _cValue;
};

/// A list of bits. Setting a bit past the end is refused (std::out_of_range, nothing changes).
class PropertyBoolList : public PropertyLists {
  KV_MAT_TYPE_HEADER()
  void set1Value(int index, bool value);
  void setValues(const boost::dynamic_bitset<unsigned long>& values);
  void setValue(bool value);
  const boost::dynamic_bitset<unsigned long>& getValues() const { return _lValueList; }
  // Bits gained by growing are false; a negative size empties the list.
  void setSize(int size) override { _lValueList.resize(std::size_t(size < 0 ? 0 : size), false); }
  int getSize() const override { return int(_lValueList.size()); }
  // Counts one per bit, not per byte: 10 bits give 10.
  std::size_t getMemSize() const override { return _lValueList.size(); }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  boost::dynamic_bitset<unsigned long> _lValueList;
};

class PropertyColor : public Property {
  KV_MAT_TYPE_HEADER()
  void setValue(const Color& color);
  // Leaving out a puts 0 in the fourth component: setValue(1, 0, 0) stores Color(1, 0, 0, 0).
  void setValue(float r, float g, float b, float a = 0);
  void setValue(unsigned int packed);
  const Color& getValue() const { return _cCol; }
  std::size_t getMemSize() const override { return 16; }
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyColorItem"; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  Color _cCol;
};

// Holds the whole material as one value; the field setters let a caller change one part without
// reading the material and writing it back.
class PropertyMaterial : public Property {
  KV_MAT_TYPE_HEADER()
  void setValue(const Material& material);
  void setAmbientColor(const Color& c);
  void setDiffuseColor(const Color& c);
  void setSpecularColor(const Color& c);
  void setEmissiveColor(const Color& c);
  void setShininess(float v);
  void setTransparency(float v);
  const Material& getValue() const { return _cMat; }
  std::size_t getMemSize() const override { return 76; }
  const char* getEditorName() const override { return ""; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  Material _cMat;
};

class PropertyVector : public Property {
  KV_MAT_TYPE_HEADER()
  void setValue(const matBase::Vector3d& v);
  void setValue(double x, double y, double z);
  const matBase::Vector3d& getValue() const { return _cVec; }
  std::size_t getMemSize() const override { return 24; }
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyVectorItem"; }
  // Adds no paths, so the single components are not offered for addressing.
  void getPaths(std::vector<ObjectIdentifier>&) const override {}
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  matBase::Vector3d _cVec;
};

class PropertyVectorList : public PropertyLists {
  KV_MAT_TYPE_HEADER()
  void setValue(const matBase::Vector3d& v);
  void setValue(double x, double y, double z);
  void setValues(const std::vector<matBase::Vector3d>& values);
  const std::vector<matBase::Vector3d>& getValues() const { return _lValueList; }
  void setSize(int size) override { _lValueList.resize(std::size_t(size < 0 ? 0 : size)); }
  int getSize() const override { return int(_lValueList.size()); }
  // Uses the same 24 per vector as PropertyVector::getMemSize(), so 2 vectors give 48.
  std::size_t getMemSize() const override { return 24 * _lValueList.size(); }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::vector<matBase::Vector3d> _lValueList;
};

// Treats the matrix as one value. getValue() gives const access only, so changing a cell means
// copying the matrix, editing the copy and passing it to setValue().
class PropertyMatrix : public Property {
  KV_MAT_TYPE_HEADER()
  void setValue(const matBase::Matrix4D& m);
  const matBase::Matrix4D& getValue() const { return _cMat; }
  std::size_t getMemSize() const override { return 128; }
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyMatrixItem"; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  matBase::Matrix4D _cMat;
};

class PropertyUUID : public Property {
  KV_MAT_TYPE_HEADER()
  std::size_t getMemSize() const override { return 0; }
  // The class has no data member of its own to carry over, so a new object is enough.
  Property* Copy() const override { return new PropertyUUID; }
  void Paste(const Property&) override {
    // The source is neither cast nor read, so another property type does not throw here, unlike in
    // PropertyMatrix::Paste().
    aboutToSetValue();
    hasSetValue();
  }
};

}  // namespace matApp
