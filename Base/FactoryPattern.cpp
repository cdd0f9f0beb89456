/*
 * Looks up producers by name and passes their products on as untyped pointers, which ProduceScript
 * turns back into text. The singleton is created by the first Instance() call and lives until
 * Destruct().
 */
#include "FactoryPattern.h"

#include <set>

namespace Viraz {

FactoryPattern::~FactoryPattern() {
  // One producer may be stored under several names; it is deleted once.
  std::set<ProducerInterface*> owned;
  for (auto& entry : _mpcProducers) owned.insert(entry.second);
  for (ProducerInterface* p : owned) delete p;
}

void FactoryPattern::add_a_producer(const char* name, ProducerInterface* producer) {
  _mpcProducers[std::string(name)] = producer;
}

void* FactoryPattern::Produce(const char* name) const {
  auto it = _mpcProducers.find(std::string(name));
  // A name stored with a null producer yields null here, although has_producer() answers true for
  // it.
  if (it == _mpcProducers.end() || !it->second) return nullptr;
  return it->second->Produce();
}

bool FactoryPattern::has_producer(const char* name) const {
  return _mpcProducers.find(std::string(name)) != _mpcProducers.end();
}

std::list<std::string> FactoryPattern::get_producers() const {
  std::list<std::string> names;
  for (const auto& entry : _mpcProducers) names.push_back(entry.first);
  return names;
}

DemoFactorySingleton* DemoFactorySingleton::_pcSingleton = nullptr;

DemoFactorySingleton& DemoFactorySingleton::Instance() {
  if (!_pcSingleton) _pcSingleton = new DemoFactorySingleton();
  return *_pcSingleton;
}

void DemoFactorySingleton::Destruct() {
  // References obtained from Instance() dangle after this; the next Instance() call starts with an
  // empty factory.
  delete _pcSingleton;
  _pcSingleton = nullptr;
}

const char* DemoFactorySingleton::ProduceScript(const char* name) const {
  // The cast is valid only if the producer's product really is a C string, as ScriptProducer's is.
  auto* text = static_cast<const char*>(Produce(name));
  return text ? text : "";
}

}  // namespace Viraz
