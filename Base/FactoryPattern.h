#pragma once

#include <list>
#include <map>
#include <string>

namespace Viraz {

/// Makes something on request of a factory.
class ProducerInterface {
 public:
  virtual ~ProducerInterface() = default;
  virtual void* Produce() const = 0;
};

/// Produces a text it does not own.
class ScriptProducer : public ProducerInterface {
 public:
  explicit ScriptProducer(const char* text) : script(text) {}
  void* Produce() const override { return const_cast<char*>(script); }

 private:
  const char* script;
};

/// Producers registered under names; the factory owns the producers it holds.
class FactoryPattern {
 public:
  FactoryPattern() = default;
  virtual ~FactoryPattern();
  FactoryPattern(const FactoryPattern&) = delete;
  FactoryPattern& operator=(const FactoryPattern&) = delete;

  /// Stores the producer under the name. A producer already stored there is dropped from
  /// the factory but not deleted: its caller may still hold it.
  void add_a_producer(const char* name, ProducerInterface* producer);
  /// The named producer's product, or null when there is none.
  void* Produce(const char* name) const;
  bool has_producer(const char* name) const;
  /// The names of all producers in ascending order.
  std::list<std::string> get_producers() const;

 protected:
  std::map<const std::string, ProducerInterface*> _mpcProducers;
};

/// The process-wide factory of texts.
class DemoFactorySingleton : public FactoryPattern {
 public:
  static DemoFactorySingleton& Instance();
  static void Destruct();
  /// The named text, or "" when no producer is stored under the name.
  const char* ProduceScript(const char* name) const;

 private:
  DemoFactorySingleton() = default;
  static DemoFactorySingleton* _pcSingleton;
};

}  // namespace Viraz
