/*
 * Declares observers that follow one material and, in the derived class, a set of its properties,
 * plus two small links that hold names as text. An observer has to be told of deletions through
 * its slots, since it holds plain pointers and owns nothing it watches. The links keep no pointer,
 * so they stay valid after the material is gone.
 */
#pragma once

#include <boost/signals2/connection.hpp>
#include <set>
#include <string>

namespace kvMat {
class MyMaterial;
class MyMaterialProperty;
}  // namespace kvMat

namespace matApp {

class Property;

/// Follows one material; subclasses react through the hooks, which their owner calls.
class MyMaterialObserver {
 public:
  MyMaterialObserver() = default;
  // Sets the pointer alone; none of the connections below is made here.
  explicit MyMaterialObserver(kvMat::MyMaterial* material) : _pcObservedMat(material) {}
  MyMaterialObserver(const MyMaterialObserver&) = delete;
  MyMaterialObserver& operator=(const MyMaterialObserver&) = delete;
  virtual ~MyMaterialObserver();

  virtual void slotCreatedDocument(const kvMat::MyMaterial&) {}
  virtual void slotDeletedDocument(const kvMat::MyMaterial&) {}
  virtual void slotCreatedObject(const kvMat::MyMaterialProperty&) {}
  virtual void slotDeletedObject(const kvMat::MyMaterialProperty&) {}
  virtual void slotChangedObject(const kvMat::MyMaterialProperty&, const Property&) {}
  virtual void slotRecomputedObject(const kvMat::MyMaterialProperty&) {}
  virtual void slotRecomputedDocument(const kvMat::MyMaterial&) {}

  // Null before a material is attached and after it is detached or reported as deleted.
  kvMat::MyMaterial* getParentMat() const { return _pcObservedMat; }
  void attachDocument(kvMat::MyMaterial* material);
  void detachDocument();

 protected:
  void forgetMaterial();

  // Not owned. slotDeletedDocument of the derived class, or detachDocument, has to clear it before
  // the material is destroyed.
  kvMat::MyMaterial* _pcObservedMat = nullptr;
  // This connection and the next do not depend on the material followed, so they survive a switch
  // to another one.
  boost::signals2::connection connectApplicationCreatedDocument;
  boost::signals2::connection connectApplicationDeletedDocument;
  // The five document connections belong to the current material and are cut when it is let go.
  boost::signals2::connection connectDocumentCreatedObject;
  boost::signals2::connection connectDocumentDeletedObject;
  boost::signals2::connection connectDocumentChangedObject;
  boost::signals2::connection connectDocumentRecomputedObject;
  boost::signals2::connection connectDocumentRecomputed;
};

/// An observer that also keeps a set of properties of its material.
class MyMaterialPropertyObserver : public MyMaterialObserver {
 public:
  using const_iterator = std::set<kvMat::MyMaterialProperty*>::const_iterator;
  MyMaterialPropertyObserver() = default;
  ~MyMaterialPropertyObserver() override;

  void slotDeletedDocument(const kvMat::MyMaterial& material) override;
  void slotDeletedObject(const kvMat::MyMaterialProperty& property) override;
  // Called when the material is deleted or when a reported deletion leaves the set empty;
  // removeFromObservation does not call it.
  virtual void cancelObservation() {}

  // The order is that of the pointers, not that in which properties were added.
  const_iterator begin() const { return _setObserved.begin(); }
  const_iterator end() const { return _setObserved.end(); }
  // Adding a property twice keeps one entry.
  void addToObservation(kvMat::MyMaterialProperty* property) { _setObserved.insert(property); }
  void removeFromObservation(kvMat::MyMaterialProperty* property) { _setObserved.erase(property); }

 private:
  // Not owned; a deleted property must be reported through slotDeletedObject, or its pointer stays
  // here and dangles.
  std::set<kvMat::MyMaterialProperty*> _setObserved;
};

/// A link to a material by its name.
class MyMaterialT {
 public:
  MyMaterialT() = default;
  explicit MyMaterialT(kvMat::MyMaterial* material);
  explicit MyMaterialT(const std::string& name) : _strDocumentName(name) {}
  MyMaterialT& operator=(const MyMaterialT& other) = default;
  MyMaterialT& operator=(const kvMat::MyMaterial* material);
  MyMaterialT& operator=(const std::string& name) {
    _strDocumentName = name;
    return *this;
  }
  kvMat::MyMaterial* getParentMat() const { return nullptr; }
  std::string getDocumentName() const { return _strDocumentName; }

 private:
  std::string _strDocumentName;
};

/// A link to a property by the names of its material and of the property.
class MyMaterialPropertyT {
 public:
  MyMaterialPropertyT() = default;
  explicit MyMaterialPropertyT(kvMat::MyMaterialProperty*) {}
  MyMaterialPropertyT& operator=(const MyMaterialPropertyT& other) = default;
  MyMaterialPropertyT& operator=(const kvMat::MyMaterialProperty*) { return *this; }
  kvMat::MyMaterial* getParentMat() const { return nullptr; }
  kvMat::MyMaterialProperty* getObject() const { return nullptr; }
  std::string getDocumentName() const { return _strDocumentName; }
  std::string getObjectName() const { return _strObjectName; }
  std::string getObjectLabel() const { return _strObjectLabel; }
  std::string getDocumentPython() const { return std::string(); }
  std::string getObjectPython() const;

 private:
  std::string _strDocumentName;
  std::string _strObjectName;
  std::string _strObjectLabel;
};

}  // namespace matApp
