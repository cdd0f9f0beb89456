/*
 * Tests who owns the producers held by a factory and what lookups give for known, unknown and null
 * entries. A producer that counts its own destruction makes the ownership visible, and the counts
 * are read after the factory's scope has ended. The singleton test ends by destroying the shared
 * instance, so that no registration leaks into later tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "FactoryPattern.h"

namespace {
struct CountingProducer : Viraz::ProducerInterface {
  // The counter is held by pointer and must outlive the producer, whose destructor writes to it.
  CountingProducer(int* d, const char* t) : deaths(d), text(t) {}
  ~CountingProducer() override { ++*deaths; }
  void* Produce() const override { return const_cast<char*>(text); }
  int* deaths;
  const char* text;
};
}  // namespace

TEST(Factory, RegistersProducesAndListsInOrder) {
  int deaths = 0;
  auto* first = new CountingProducer(&deaths, "first");
  {
    Viraz::FactoryPattern f;
    EXPECT_TRUE(f.get_producers().empty());
    f.add_a_producer("zeta", new CountingProducer(&deaths, "z"));
    f.add_a_producer("alpha", first);
    EXPECT_EQ(f.get_producers(), (std::list<std::string>{"alpha", "zeta"}));
    EXPECT_STREQ(static_cast<const char*>(f.Produce("alpha")), "first");
    EXPECT_EQ(f.Produce("beta"), nullptr);
    EXPECT_FALSE(f.has_producer("beta"));

    // A replaced producer is dropped but left to its caller.
    f.add_a_producer("alpha", new CountingProducer(&deaths, "second"));
    EXPECT_STREQ(static_cast<const char*>(f.Produce("alpha")), "second");

    f.add_a_producer("empty", nullptr);
    // A null producer counts as registered, so has_producer tells it from an unknown name while
    // Produce gives nullptr for both.
    EXPECT_TRUE(f.has_producer("empty"));
    EXPECT_EQ(f.Produce("empty"), nullptr);

    // One producer under two names is deleted once.
    auto* shared = new CountingProducer(&deaths, "shared");
    f.add_a_producer("one", shared);
    f.add_a_producer("two", shared);
    EXPECT_THROW(f.Produce(nullptr), std::logic_error);
  }
  // Five producers were made; the replaced one is still alive, and the one under two names counts
  // once.
  EXPECT_EQ(deaths, 3);  // zeta, second, shared
  delete first;
  EXPECT_EQ(deaths, 4);
}

TEST(Factory, DemoSingletonProducesScripts) {
  Viraz::DemoFactorySingleton& f = Viraz::DemoFactorySingleton::Instance();
  EXPECT_EQ(&f, &Viraz::DemoFactorySingleton::Instance());
  const char* none = f.ProduceScript("missing");
  ASSERT_NE(none, nullptr);
  EXPECT_STREQ(none, "");
  static const char kScript[] = "print('hello')";
  f.add_a_producer("hello", new Viraz::ScriptProducer(kScript));
  // Compares addresses, not text: the producer hands back the very array it was given, which is
  // static and so outlives it.
  EXPECT_EQ(f.ProduceScript("hello"), kScript);
  Viraz::DemoFactorySingleton::Destruct();
  // Instance() after Destruct() builds a new factory without the old entries, which the last line
  // then removes again.
  EXPECT_FALSE(Viraz::DemoFactorySingleton::Instance().has_producer("hello"));
  Viraz::DemoFactorySingleton::Destruct();
}
