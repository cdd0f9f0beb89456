/*
 * Keeps producers in a map by name and hands out, as an untyped pointer, whatever the producer
 * found under a name returns. The script singleton reads that pointer as text, so a producer added
 * to it must return a const char*. An unknown name gives null from Produce() and an empty string
 * from ProduceScript().
 */
#include "MatBaseFactory.h"

namespace matBase {

Factory::~Factory() {
  for (auto& entry : _mpcProducers) delete entry.second;
  _mpcProducers.clear();
}

void Factory::AddProducer(const char* name, AbstractProducer* producer) {
  _mpcProducers[std::string(name)] = producer;
}

void* Factory::Produce(const char* name) const {
  auto it = _mpcProducers.find(std::string(name));
  if (it == _mpcProducers.end()) return nullptr;
  return it->second->Produce();
}

bool Factory::CanProduce(const char* name) const {
  return _mpcProducers.find(std::string(name)) != _mpcProducers.end();
}

std::list<std::string> Factory::CanProduce() const {
  std::list<std::string> names;
  for (const auto& entry : _mpcProducers) names.push_back(entry.first);
  return names;
}

ScriptFactorySingleton* ScriptFactorySingleton::_pcSingleton = nullptr;

ScriptFactorySingleton& ScriptFactorySingleton::Instance() {
  if (!_pcSingleton) _pcSingleton = new ScriptFactorySingleton;
  return *_pcSingleton;
}

void ScriptFactorySingleton::Destruct() {
  // Resetting the pointer lets a later Instance() build a new, empty factory; references obtained
  // earlier are dead.
  delete _pcSingleton;
  _pcSingleton = nullptr;
}

const char* ScriptFactorySingleton::ProduceScript(const char* name) const {
  const char* script = static_cast<const char*>(Produce(name));
  return script ? script : "";
}

}  // namespace matBase
