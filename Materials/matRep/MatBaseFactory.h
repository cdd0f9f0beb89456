#pragma once

#include <list>
#include <map>
#include <string>

namespace matBase {

class AbstractProducer {
 public:
  virtual ~AbstractProducer() = default;
  virtual void* Produce() const = 0;
};

/// Producers by name; the factory owns the producers it holds.
class Factory {
 public:
  Factory() = default;
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;
  virtual ~Factory();

  /// Stores the producer under the name; one stored before under that name leaves the factory
  /// (it is not deleted here).
  void AddProducer(const char* name, AbstractProducer* producer);
  void* Produce(const char* name) const;
  bool CanProduce(const char* name) const;
  std::list<std::string> CanProduce() const;

 protected:
  std::map<const std::string, AbstractProducer*> _mpcProducers;
};

class ScriptFactorySingleton : public Factory {
 public:
  static ScriptFactorySingleton& Instance();
  static void Destruct();
  const char* ProduceScript(const char* name) const;

 private:
  static ScriptFactorySingleton* _pcSingleton;
};

class ScriptProducer : public AbstractProducer {
 public:
  explicit ScriptProducer(const char* script) : mScript(script) {}
  void* Produce() const override { return const_cast<char*>(mScript); }

 private:
  const char* mScript;
};

}  // namespace matBase
