/*
 * Declares the value types from which a material property is built, all direct subclasses of
 * Property. They share one pattern: setValue notifies, setValueNoEvent where it exists writes
 * silently, the path methods exchange the value as a boost::any, and Copy and Paste duplicate it.
 * getEditorName gives the class name of the matching editor as text, so no GUI header is needed
 * here. Code that uses a silent setter must itself bring dependent state up to date, since no
 * listener hears of the change.
 */
#pragma once

#include <Eigen/Dense>
#include <string>
#include <vector>

#include "Enumeration.h"
#include "Property.h"
#include "PropertyMacros.h"

namespace matApp {

/// A plain floating-point parameter.
class PropertyFloat : public Property {
  KV_MAT_TYPE_HEADER()
  PropertyFloat() = default;
  // Takes the number and the cell type; the rest of the base starts fresh, so the new object is
  // not tied to the other one's place.
  PropertyFloat(const PropertyFloat& other);
  PropertyFloat& operator=(const PropertyFloat& other);

  void setValue(double value);
  // Writes the number without aboutToSetValue and hasSetValue. Use it while loading or setting up,
  // when a reaction to each single step would see a half-changed property.
  void setValueNoEvent(double value) { _dValue = value; }
  double getValue() const { return _dValue; }

  std::size_t getMemSize() const override { return 8; }
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyFloatItem"; }
  void setPathValue(const ObjectIdentifier& path, const boost::any& value) override;
  boost::any getPathValue(const ObjectIdentifier& path) const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 protected:
  // Protected, so a derived class can write it directly, and then has to notify by itself.
  double _dValue = 0.0;
};

/// The header-row value of a material property: a number or a table, as the cell type says.
class PropertySeparatorVariant : public Property {
  // The number, the integer and the tables live side by side in separate fields. The setters below
  // fill their own field and do not switch the cell type, so the caller sets that separately.
  KV_MAT_TYPE_HEADER()
  PropertySeparatorVariant() = default;
  PropertySeparatorVariant(const PropertySeparatorVariant& other);
  PropertySeparatorVariant& operator=(const PropertySeparatorVariant& other);

  // With the long overload below, a plain int argument is ambiguous and does not compile: write
  // 1.0 for the number or 1L for the integer.
  void setValue(double value);
  void setValueNoEvent(double value) { _dValue = value; }
  double getFloatValue() const { return _dValue; }
  void setValue(long value);
  long getIntValue() const { return static_cast<long>(_lValue); }
  void setValue(const Eigen::MatrixXd& table);
  void setValue(const std::vector<Eigen::MatrixXd>& tables);
  // Sets keys and tables under one notification, where two separate setters would announce a state
  // in which they do not match.
  void setTableValues(const std::vector<double>& keys, const std::vector<Eigen::MatrixXd>& tables);
  // This and the two getters below return references into the property. They show later changes
  // and must not outlive it.
  const Eigen::MatrixXd& getTableValue() const { return _table; }
  const std::vector<double>& getTableKeys() const { return _tableKeys; }
  const std::vector<Eigen::MatrixXd>& getTables() const { return _tables; }

  std::size_t getMemSize() const override { return 8; }
  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertySeparatorVariantItem";
  }
  void setPathValue(const ObjectIdentifier& path, const boost::any& value) override;
  boost::any getPathValue(const ObjectIdentifier& path) const override;
  /// A detached copy with the number, the integer, the cell type and all table values.
  Property* Copy() const override;
  /// Takes over the number, the integer and the table values (notified).
  void Paste(const Property& from) override;

 private:
  // Kept apart from the number: getPathValue reports this integer, while getFloatValue reads the
  // double.
  std::int64_t _lValue = 0;
  double _dValue = 0.0;
  Eigen::MatrixXd _table;
  // Replaced together with the tables by setTableValues; the setter that takes only tables leaves
  // these keys alone.
  std::vector<double> _tableKeys;
  std::vector<Eigen::MatrixXd> _tables;
};

/// The unit selector of a value. It records the unit positions before and after each change of
/// its index, so that its material property can convert its value.
class PropertyUnitEnum : public Property {
  KV_MAT_TYPE_HEADER()
  PropertyUnitEnum() = default;
  // Takes the list of texts and the selection together, which is how Copy makes its duplicate.
  // Explicit, so an Enumeration does not turn into a property unnoticed.
  explicit PropertyUnitEnum(const Enumeration& e) : _enum(e) {}
  PropertyUnitEnum(const PropertyUnitEnum& other);
  PropertyUnitEnum& operator=(const PropertyUnitEnum& other);

  void setEnums(const char** list);
  // A literal 0 fits this overload and the text one equally well and does not compile; pass 0L or
  // a long.
  void setValue(long index);
  void setValue(const char* text);
  // Still records the positions before and after, but tells no listener, so the caller has to
  // convert the value that belongs to this unit.
  void setValueNoEvent(long index);
  void setValue(const Enumeration& e);
  long getValue() const { return _enum.getInt(); }
  bool isValue(const char* text) const { return _enum.isValue(text); }
  bool isPartOf(const char* text) const { return _enum.contains(text); }
  bool isValid() const { return _enum.isValid(); }
  /// Throws std::runtime_error "Cannot get value from invalid enumeration" when invalid.
  const char* getValueAsString() const;
  // Returned by value: changing the result does not change the selector.
  Enumeration getEnum() const { return _enum; }
  std::vector<std::string> getEnumVector() const { return _enum.getEnumVector(); }
  const char** getEnums() const { return _enum.getEnums(); }

  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertyUnitEnumItem";
  }
  void setPathValue(const ObjectIdentifier& path, const boost::any& value) override;
  boost::any getPathValue(const ObjectIdentifier& path) const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  // Runs change between two readings of the index and stores both positions. It is a template
  // defined in the source file, so it can be used only there.
  template <typename F>
  void changeIndex(bool notify, F change);
  Enumeration _enum;
};

/// A check box: the suppression switch of a material property, or any yes/no value.
class PropertyCheckbox : public Property {
  KV_MAT_TYPE_HEADER()
  PropertyCheckbox() = default;
  PropertyCheckbox(const PropertyCheckbox& other);
  PropertyCheckbox& operator=(const PropertyCheckbox& other);

  // The only notified setter takes a bool, and a pointer converts to bool without a word:
  // setValue("false") would compile and store true.
  void setValue(bool value);
  void setValueNoEvent(bool value) { _bValue = value; }
  bool getValue() const { return _bValue; }
  // The returned texts are literals, so the pointer stays valid without the property.
  const char* getValueInString() const { return _bValue ? "true" : "false"; }

  std::size_t getMemSize() const override { return 1; }
  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertyCheckboxItem";
  }
  void setPathValue(const ObjectIdentifier& path, const boost::any& value) override;
  boost::any getPathValue(const ObjectIdentifier& path) const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  // Starts unchecked, which for a suppression switch means that the property is in use.
  bool _bValue = false;
};

/// A labelled sub-heading row among a material property's values.
class PropertySubSeparator : public Property {
  KV_MAT_TYPE_HEADER()
  PropertySubSeparator() = default;
  PropertySubSeparator(const PropertySubSeparator& other);
  PropertySubSeparator& operator=(const PropertySubSeparator& other);

  // A null text is ignored, where the std::string overload could not even be given one.
  void setValue(const char* text);
  void setValue(const std::string& text);
  void setValueNoEvent(const std::string& text) { _sLabel = text; }
  // A literal 0 lands here, since int matches exactly, and not in the const char* overload.
  void setValue(int subIndex);
  // Points into the label, so the pointer is good only until the label changes or the property
  // goes away. Copy the text to keep it.
  const char* getValue() const { return _sLabel.c_str(); }
  int getSubIndex() const { return _iSubIndex; }

  std::size_t getMemSize() const override { return _sLabel.size(); }
  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertySubSeparatorItem";
  }
  // Offers no paths, as a heading has no value to be set from outside; setPathValue accordingly
  // stores nothing.
  void getPaths(std::vector<ObjectIdentifier>&) const override {}
  void setPathValue(const ObjectIdentifier& path, const boost::any& value) override;
  boost::any getPathValue(const ObjectIdentifier& path) const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::string _sLabel;
  // -1 until setValue(int) gives the row an index.
  int _iSubIndex = -1;
};

/// An integer parameter.
class PropertyInteger : public Property {
  KV_MAT_TYPE_HEADER()
  PropertyInteger() = default;
  PropertyInteger(const PropertyInteger& other);
  PropertyInteger& operator=(const PropertyInteger& other);

  void setValue(long value);
  // No notification; whoever depends on the number has to be updated by the caller.
  void setValueNoEvent(long value) { _lValue = value; }
  long getValue() const { return static_cast<long>(_lValue); }

  std::size_t getMemSize() const override { return 8; }
  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertyIntegerItem";
  }
  void setPathValue(const ObjectIdentifier& path, const boost::any& value) override;
  boost::any getPathValue(const ObjectIdentifier& path) const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 protected:
  // Held in 64 bits whatever the size of long, which the getter and setters use.
  std::int64_t _lValue = 0;
};

/// An option choice of a material property.
class PropertyEnumeration : public Property {
  KV_MAT_TYPE_HEADER()
  PropertyEnumeration() : _editorName("matGui::PropertyEditor::PropertyEnumItem") {}
  explicit PropertyEnumeration(const Enumeration& e) : _enum(e) {}
  // Deleted, so an enumeration property cannot be passed by value; Copy is the way to get a second
  // one.
  PropertyEnumeration(const PropertyEnumeration&) = delete;
  PropertyEnumeration& operator=(const PropertyEnumeration& other);

  void setEnums(const char** list);
  void setValue(long index);
  void setValue(const char* text);
  // Changes the selection in silence and, unlike the unit selector, leaves no record of the old
  // position.
  void setValueNoEvent(long index) { _enum.setValue(index); }
  void setValue(const Enumeration& e);
  long getValue() const { return _enum.getInt(); }
  bool isValue(const char* text) const { return _enum.isValue(text); }
  bool isPartOf(const char* text) const { return _enum.contains(text); }
  bool isValid() const { return _enum.isValid(); }
  /// Throws the text "Cannot get value from invalid enumeration" when invalid.
  const char* getValueAsString() const;
  Enumeration getEnum() const { return _enum; }
  std::vector<std::string> getEnumVector() const { return _enum.getEnumVector(); }
  const char** getEnums() const { return _enum.getEnums(); }

  const char* getEditorName() const override { return _editorName.c_str(); }
  void setPathValue(const ObjectIdentifier& path, const boost::any& value) override;
  boost::any getPathValue(const ObjectIdentifier& path) const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 protected:
  Enumeration _enum;
  // Kept per object and not as a fixed text, so a derived class can name another editor for the
  // same kind of value.
  std::string _editorName;
};

/// An on/off parameter.
class PropertyBool : public Property {
  // Stores the same yes/no as PropertyCheckbox but with an editor of its own. Neither class
  // derives from the other, so pasting one into the other throws std::bad_cast.
  KV_MAT_TYPE_HEADER()
  PropertyBool() = default;
  PropertyBool(const PropertyBool& other);
  PropertyBool& operator=(const PropertyBool& other);

  void setValue(bool value);
  void setValueNoEvent(bool value) { _bValue = value; }
  bool getValue() const { return _bValue; }

  std::size_t getMemSize() const override { return 1; }
  const char* getEditorName() const override { return "matGui::PropertyEditor::PropertyBoolItem"; }
  void setPathValue(const ObjectIdentifier& path, const boost::any& value) override;
  boost::any getPathValue(const ObjectIdentifier& path) const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  bool _bValue = false;
};

/// A text parameter.
class PropertyString : public Property {
  KV_MAT_TYPE_HEADER()
  PropertyString() = default;

  void setValue(const char* text);
  void setValue(const std::string& text);
  // The pointer refers to the stored text and is invalid after the next change.
  const char* getValue() const { return _sValue.c_str(); }

  // Counts the characters without the terminating null, so an empty text gives 0.
  std::size_t getMemSize() const override { return _sValue.size(); }
  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertyStringItem";
  }
  void setPathValue(const ObjectIdentifier& path, const boost::any& value) override;
  boost::any getPathValue(const ObjectIdentifier& path) const override;
  Property* Copy() const override;
  void Paste(const Property& from) override;

 protected:
  std::string _sValue;
};

}  // namespace matApp
