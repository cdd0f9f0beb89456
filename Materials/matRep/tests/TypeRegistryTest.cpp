/*
 * Checks the runtime type registry, XML attribute encoding and the factories that create objects
 * by name. The registry is global state, so the fixture tears it down and rebuilds it before each
 * of its tests; keys then start again at 0 for the bad type and grow in order of registration. The
 * factory test stands outside that fixture and tracks ownership by counting destroyed producers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "MatBaseClass.h"
#include "MatBaseFactory.h"

using matBase::BaseClass;
using matBase::Persistence;
using matBase::Type;

namespace {

class TypeRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Type::destruct();
    Type::init();
  }
  void TearDown() override { Type::destruct(); }
};

// Instantiation callback for the registry; the caller owns the int and has to cast back to int*
// before deleting it.
void* makeInt() { return new int(7); }

}  // namespace

TEST_F(TypeRegistryTest, FreshRegistryHoldsOnlyTheBadType) {
  EXPECT_EQ(Type::getNumTypes(), 1);
  EXPECT_EQ(Type::fromName("BadType").getKey(), 0u);
  EXPECT_EQ(Type::fromName("kvMat::Nothing").getKey(), 0u);
  EXPECT_EQ(Type::fromKey(1).getKey(), 0u);
  EXPECT_STREQ(Type::badType().getName(), "BadType");
}

TEST_F(TypeRegistryTest, BaseClassesChainAndDerivation) {
  // The order of these two calls fixes the keys 1 and 2 expected below, and the parent has to be
  // registered before its child can find it.
  BaseClass::init();
  Persistence::init();
  EXPECT_EQ(BaseClass::getClassTypeId().getKey(), 1u);
  EXPECT_EQ(Persistence::getClassTypeId().getKey(), 2u);
  EXPECT_TRUE(Persistence::getClassTypeId().isDerivedFrom(BaseClass::getClassTypeId()));
  EXPECT_FALSE(BaseClass::getClassTypeId().isDerivedFrom(Persistence::getClassTypeId()));
  EXPECT_FALSE(Persistence::getClassTypeId().isDerivedFrom(Type::badType()));
  EXPECT_FALSE(BaseClass::getClassTypeId().isDerivedFrom(Type::badType()));
  std::vector<Type> derived;
  // The count of 2 includes BaseClass itself next to Persistence.
  EXPECT_EQ(Type::getAllDerivedFrom(BaseClass::getClassTypeId(), derived), 2);
  EXPECT_EQ(Type::createInstanceByName("matBase::Persistence", true), nullptr);
  EXPECT_EQ(Type::createInstanceByName("nothing", false), nullptr);
}

TEST_F(TypeRegistryTest, UnregisteredParentAndSecondRegistration) {
  BaseClass::init();
  Type orphan;
  // A parent name that is not registered gives the bad type as parent, so the new type derives
  // from itself but not from BaseClass.
  BaseClass::initSubclass(orphan, "kvMat::Orphan", "kvMat::NotThere", &makeInt);
  EXPECT_EQ(orphan.getParent().getKey(), 0u);
  EXPECT_TRUE(orphan.isDerivedFrom(orphan));
  EXPECT_FALSE(orphan.isDerivedFrom(BaseClass::getClassTypeId()));

  Type first = Type::createType(BaseClass::getClassTypeId(), "kvMat::Twice", &makeInt);
  Type second = Type::createType(BaseClass::getClassTypeId(), "kvMat::Twice", &makeInt);
  EXPECT_NE(first.getKey(), second.getKey());
  // Registering a name again does not replace the first type: both keep their own key, but lookup
  // by name now finds the later one.
  EXPECT_EQ(Type::fromName("kvMat::Twice"), second);
  EXPECT_STREQ(first.getName(), "kvMat::Twice");
  int* made = static_cast<int*>(Type::createInstanceByName("kvMat::Twice"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(*made, 7);
  delete made;
}

TEST_F(TypeRegistryTest, ModuleNamesAndAttributeEncoding) {
  EXPECT_EQ(Type::getModuleName("matApp::PropertyFloat"), "matApp");
  EXPECT_EQ(Type::getModuleName("Plain"), "");
  EXPECT_EQ(Type::getModuleName("::Lead"), "");
  // One colon is enough to end the module name.
  EXPECT_EQ(Type::getModuleName("a:b"), "a");
  EXPECT_EQ(Persistence::encodeAttribute("a<b & 'c'"), "a&lt;b &amp; &apos;c&apos;");
  EXPECT_EQ(Persistence::encodeAttribute(""), "");
  // Tabs and line breaks become character references because an XML parser would turn the raw
  // characters in an attribute into spaces.
  EXPECT_EQ(Persistence::encodeAttribute("\t\n\r\">"), "&#9;&#10;&#13;&quot;&gt;");
  EXPECT_THROW(Type::fromName(nullptr), std::logic_error);
}

namespace {
int deletedProducers = 0;
// Hands out the same pointer on every call and does not own it, so the test can pass addresses of
// locals.
struct CountingProducer : matBase::AbstractProducer {
  explicit CountingProducer(void* v) : value(v) {}
  ~CountingProducer() override { ++deletedProducers; }
  void* Produce() const override { return value; }
  void* value;
};
}  // namespace

TEST(MatFactoryTest, ProducersByName) {
  int a = 1, b = 2;
  deletedProducers = 0;
  CountingProducer* first = new CountingProducer(&a);
  {
    matBase::Factory factory;
    EXPECT_TRUE(factory.CanProduce().empty());
    EXPECT_EQ(factory.Produce("x"), nullptr);
    factory.AddProducer("b", first);
    factory.AddProducer("a", new CountingProducer(&b));
    EXPECT_EQ(factory.CanProduce(), (std::list<std::string>{"a", "b"}));
    // Replacing a producer drops the old one without deleting it; first is still valid and stays
    // the test's to free.
    factory.AddProducer("b", new CountingProducer(&b));
    EXPECT_EQ(factory.Produce("b"), &b);
    EXPECT_TRUE(factory.CanProduce("a"));
    EXPECT_FALSE(factory.CanProduce("c"));
  }
  // The factory's end destroyed the producer for "a" and the second one for "b".
  EXPECT_EQ(deletedProducers, 2);  // the replaced producer left the factory
  delete first;
  EXPECT_STREQ(matBase::ScriptFactorySingleton::Instance().ProduceScript("none"), "");
  matBase::ScriptFactorySingleton::Instance().AddProducer("s", new matBase::ScriptProducer("text"));
  EXPECT_STREQ(matBase::ScriptFactorySingleton::Instance().ProduceScript("s"), "text");
  matBase::ScriptFactorySingleton::Destruct();
}
