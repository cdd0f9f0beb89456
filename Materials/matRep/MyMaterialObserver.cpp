/*
 * Drops or swaps the material an observer follows and keeps its property set in step with
 * deletions. The destructor, attach, detach and the deletion slot let go of the material through
 * forgetMaterial, which cuts the document connections; the application connections are cut only in
 * the destructor.
 */
#include "MyMaterialObserver.h"

#include <sstream>

#include "MyMaterial.h"

namespace matApp {

MyMaterialObserver::~MyMaterialObserver() {
  connectApplicationCreatedDocument.disconnect();
  connectApplicationDeletedDocument.disconnect();
  forgetMaterial();
}

void MyMaterialObserver::forgetMaterial() {
  if (!_pcObservedMat) return;
  _pcObservedMat = nullptr;
  connectDocumentCreatedObject.disconnect();
  connectDocumentDeletedObject.disconnect();
  connectDocumentChangedObject.disconnect();
  connectDocumentRecomputedObject.disconnect();
  connectDocumentRecomputed.disconnect();
}

void MyMaterialObserver::attachDocument(kvMat::MyMaterial* material) {
  if (material == _pcObservedMat) return;
  forgetMaterial();
  _pcObservedMat = material;
}

void MyMaterialObserver::detachDocument() { forgetMaterial(); }

MyMaterialPropertyObserver::~MyMaterialPropertyObserver() { _setObserved.clear(); }

void MyMaterialPropertyObserver::slotDeletedDocument(const kvMat::MyMaterial& material) {
  if (&material != _pcObservedMat) return;
  forgetMaterial();
  // Emptied before cancelObservation, so that an override meets neither the material nor stale
  // property pointers.
  _setObserved.clear();
  cancelObservation();
}

void MyMaterialPropertyObserver::slotDeletedObject(const kvMat::MyMaterialProperty& property) {
  // The const_cast serves only to form the set's key; the property itself is not touched.
  _setObserved.erase(const_cast<kvMat::MyMaterialProperty*>(&property));
  if (_setObserved.empty()) cancelObservation();
}

MyMaterialT::MyMaterialT(kvMat::MyMaterial* material)
    : _strDocumentName(material->getName().toStdString()) {}

MyMaterialT& MyMaterialT::operator=(const kvMat::MyMaterial* material) {
  _strDocumentName = material->getName().toStdString();
  return *this;
}

std::string MyMaterialPropertyT::getObjectPython() const {
  std::ostringstream out;
  out << _strObjectName;
  return out.str();
}

}  // namespace matApp
