/*
 * Declares the value types behind a curve-fit section: two that hold plain text and one that holds
 * an enumeration choice. The text types are written with notification through setValue() and
 * Paste(), or silently through setValueNoEvent(). Copy() hands back a new heap object that the
 * caller must take over.
 */
#pragma once

#include "PropertyStandard.h"

namespace matApp {

/// The heading text of a curve-fitting section: the name of the fitted model.
class PropertyCurveFitting : public Property {
  KV_MAT_TYPE_HEADER()
  void setValue(const char* text);
  void setValue(const std::string& text);
  // Writes the text without aboutToSetValue() and hasSetValue(), so code that relies on those
  // calls does not learn of the change.
  void setValueNoEvent(const std::string& text) { _sValue = text; }
  // The pointer belongs to the stored string and is good only until the next write or the end of
  // the property.
  const char* getValue() const { return _sValue.c_str(); }
  std::size_t getMemSize() const override { return _sValue.size(); }
  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertyCurveFittingItem";
  }
  // Adds nothing to the list, so a caller finds no sub-paths of this text to address.
  void getPaths(std::vector<ObjectIdentifier>&) const override {}
  // Only the path is checked here; the given value is ignored and the text stays as it was.
  void setPathValue(const ObjectIdentifier& path, const boost::any&) override { verifyPath(path); }
  boost::any getPathValue(const ObjectIdentifier&) const override { return _sValue; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::string _sValue;
};

/// The data-source text of one test kind of a curve fit ("Tabular").
class PropertyCFTestData : public Property {
  KV_MAT_TYPE_HEADER()
  void setValue(const char* text);
  void setValue(const std::string& text);
  void setValueNoEvent(const std::string& text) { _sValue = text; }
  const char* getValue() const { return _sValue.c_str(); }
  std::size_t getMemSize() const override { return _sValue.size(); }
  const char* getEditorName() const override {
    return "matGui::PropertyEditor::PropertyCFTestDataItem";
  }
  void setPathValue(const ObjectIdentifier& path, const boost::any&) override { verifyPath(path); }
  boost::any getPathValue(const ObjectIdentifier&) const override { return _sValue; }
  Property* Copy() const override;
  void Paste(const Property& from) override;

 private:
  std::string _sValue;
};

/// The error-norm choice of a curve fit; behaves as an option choice.
class PropertyCFEnum : public PropertyEnumeration {
  KV_MAT_TYPE_HEADER()
  PropertyCFEnum() { _editorName = "matGui::PropertyEditor::PropertyCFEnumItem"; }
  explicit PropertyCFEnum(const Enumeration& e) : PropertyEnumeration(e) {}
  PropertyCFEnum& operator=(const PropertyCFEnum& other) {
    PropertyEnumeration::operator=(other);
    return *this;
  }
  Property* Copy() const override { return new PropertyCFEnum(_enum); }
  void Paste(const Property& from) override;
};

}  // namespace matApp
