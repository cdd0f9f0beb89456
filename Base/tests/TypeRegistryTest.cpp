/*
 * Checks a process-wide table of runtime types in which a class registers under a text name with a
 * parent and a factory, and is then looked up, tested for descent and built by that name. Animal,
 * Dog and Cat are a small family to register, each with its id in a static that init() fills. The
 * fixture rebuilds the table before a test and empties it afterwards, so counts and indices start
 * from the same state. Parents must be registered before children, because the parent is looked up
 * by name at that moment. The ReferenceHandled tests leave the table aside and check reference
 * counts, by hand and through handles.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "DataPersistence.h"
#include "ExceptionHandler.h"
#include "ReferenceHandled.h"
#include "RootClass.h"
#include "TypeInfo.h"

using Viraz::TypeInfo;

namespace RegTest {

// Stands between DataPersistence and the two concrete classes, so that descent is tested over more
// than one step. Its factory gives null: the table can answer questions about the class but cannot
// build one.
class Animal : public Viraz::DataPersistence {
 public:
  TypeInfo getTypeId() const override { return classTypeId; }
  static TypeInfo getClassTypeId() { return classTypeId; }
  static void* create() { return nullptr; }  // abstract in spirit
  static void init() {
    initSubclass(classTypeId, "RegTest::Animal", "Viraz::DataPersistence", create);
  }
  static TypeInfo classTypeId;
};
// Holds the bad type until init() registers the class. The fixture does not call that init(), so a
// test that needs the id has to call it first, after SetUp has built the table.
TypeInfo Animal::classTypeId = TypeInfo::sick_type();

class Dog : public Animal {
 public:
  // Differs from the 7 of Cat, so a call through a base pointer shows which class the factory
  // really built.
  std::uint32_t get_memory_usage() const override { return 42; }
  void save(Hdf5FileWriter&, const std::string&) override {}
  void resume(Hdf5FileReader&, const std::string&) override {}
  TypeInfo getTypeId() const override { return classTypeId; }
  static TypeInfo getClassTypeId() { return classTypeId; }
  // The pointer leaves as void*, so the receiver must cast it back to Dog* before going on to a
  // base class. The receiver also owns the object.
  static void* create() { return new Dog(); }
  static void init() { initSubclass(classTypeId, "RegTest::Dog", "RegTest::Animal", create); }
  static TypeInfo classTypeId;
};
TypeInfo Dog::classTypeId = TypeInfo::sick_type();

// A sibling of Dog under the same parent, needed to show that sharing an ancestor does not count
// as descent.
class Cat : public Animal {
 public:
  std::uint32_t get_memory_usage() const override { return 7; }
  void save(Hdf5FileWriter&, const std::string&) override {}
  void resume(Hdf5FileReader&, const std::string&) override {}
  TypeInfo getTypeId() const override { return classTypeId; }
  static void* create() { return new Cat(); }
  static void init() { initSubclass(classTypeId, "RegTest::Cat", "RegTest::Animal", create); }
  static TypeInfo classTypeId;
};
TypeInfo Cat::classTypeId = TypeInfo::sick_type();

}  // namespace RegTest

// The registry as the application core sets it up: the four base registrations in order.
class TypeRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is static and may still hold types from other code in the process, so it is
    // emptied before init() enters the bad type at index 0. RootClass has to follow first, as the
    // other two name their parents by text; the order also fixes the indices 1, 2 and 3 tested
    // below.
    TypeInfo::destruct();
    TypeInfo::init();
    Viraz::RootClass::init();
    Viraz::ExceptionHandler::init();
    Viraz::DataPersistence::init();
  }
  void TearDown() override { TypeInfo::destruct(); }
};

TEST_F(TypeRegistry, BaseRegistrationsAndBadType) {
  EXPECT_EQ(TypeInfo::get_number_of_types(), 4);
  // Four ways to reach the bad type: a default id, the explicit one, an unknown name and its own
  // name. All must give index 0 and build nothing.
  const TypeInfo bads[] = {TypeInfo(), TypeInfo::sick_type(), TypeInfo::get_type_from_name("Nope"),
                           TypeInfo::get_type_from_name("BadType")};
  for (const TypeInfo& t : bads) {
    EXPECT_EQ(t.get_index(), 0u);
    EXPECT_STREQ(t.get_name(), "BadType");
    EXPECT_EQ(t.build_instance(), nullptr);
  }
  EXPECT_EQ(Viraz::RootClass::getClassTypeId().get_index(), 1u);
  EXPECT_EQ(Viraz::ExceptionHandler::getClassTypeId().get_index(), 2u);
  EXPECT_EQ(Viraz::DataPersistence::getClassTypeId().get_index(), 3u);
  EXPECT_STREQ(Viraz::DataPersistence::getClassTypeId().get_name(), "Viraz::DataPersistence");

  TypeInfo root = Viraz::RootClass::getClassTypeId();
  TypeInfo persist = Viraz::DataPersistence::getClassTypeId();
  EXPECT_TRUE(persist.is_inherited_from(root));
  EXPECT_FALSE(root.is_inherited_from(persist));
  EXPECT_TRUE(root.is_inherited_from(root));
  // The bad type is the predecessor of the root, yet it does not count as an ancestor: a walk up
  // the parents must end before index 0. Only the bad type itself descends from the bad type.
  EXPECT_FALSE(root.is_inherited_from(TypeInfo::sick_type()));
  EXPECT_TRUE(TypeInfo().is_inherited_from(TypeInfo()));
  EXPECT_FALSE(TypeInfo().is_inherited_from(root));
  EXPECT_EQ(persist.get_predecessor(), root);
  EXPECT_EQ(root.get_predecessor(), TypeInfo::sick_type());
  EXPECT_LT(root, persist);
}

TEST_F(TypeRegistry, ClassesRegisterTestParentsAndAreCreatedByName) {
  // Animal goes first because Dog and Cat look it up by name. With the four base entries this
  // makes 4 + 3 = 7 types.
  RegTest::Animal::init();
  RegTest::Dog::init();
  RegTest::Cat::init();
  EXPECT_EQ(TypeInfo::get_number_of_types(), 7);

  TypeInfo dog = TypeInfo::get_type_from_name("RegTest::Dog");
  EXPECT_EQ(dog, RegTest::Dog::getClassTypeId());
  EXPECT_TRUE(dog.is_inherited_from(RegTest::Animal::getClassTypeId()));
  EXPECT_TRUE(dog.is_inherited_from(Viraz::DataPersistence::getClassTypeId()));
  EXPECT_TRUE(dog.is_inherited_from(Viraz::RootClass::getClassTypeId()));
  EXPECT_FALSE(dog.is_inherited_from(RegTest::Cat::classTypeId));
  EXPECT_FALSE(dog.is_inherited_from(Viraz::ExceptionHandler::getClassTypeId()));

  void* made = TypeInfo::build_instance_by_name("RegTest::Dog");
  ASSERT_NE(made, nullptr);
  // The inner cast restores the exact type that create() turned into void*; only then is the step
  // to the base valid. A direct cast from void* to the base would skip any pointer adjustment.
  auto* obj = static_cast<Viraz::DataPersistence*>(static_cast<RegTest::Dog*>(made));
  EXPECT_EQ(obj->getTypeId(), dog);
  EXPECT_TRUE(obj->is_inherited_from(RegTest::Animal::getClassTypeId()));
  EXPECT_EQ(obj->get_memory_usage(), 42u);
  delete obj;

  // An abstract class (factory gives null) and unknown names give null.
  EXPECT_EQ(TypeInfo::build_instance_by_name("RegTest::Animal"), nullptr);
  EXPECT_EQ(TypeInfo::build_instance_by_name("Viraz::DataPersistence"), nullptr);
  EXPECT_EQ(TypeInfo::build_instance_by_name("RegTest::Wolf"), nullptr);

  auto* ex = static_cast<Viraz::ExceptionHandler*>(
      TypeInfo::build_instance_by_name("Viraz::ExceptionHandler"));
  ASSERT_NE(ex, nullptr);
  EXPECT_STREQ(ex->what(), "Korvan Exception");
  delete ex;

  std::vector<TypeInfo> list;
  // The class asked about is part of its own result, so Animal, Dog and Cat give 3. They come in
  // order of registration, not of name.
  EXPECT_EQ(TypeInfo::get_all_inherited_from(RegTest::Animal::getClassTypeId(), list), 3);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], RegTest::Animal::getClassTypeId());
  EXPECT_EQ(list[1], dog);
  EXPECT_EQ(list[2], RegTest::Cat::classTypeId);
}

TEST_F(TypeRegistry, AllInheritedAppendsInIndexOrder) {
  // Two entries are put in beforehand to show that results are appended and the list is not
  // cleared: 2 + 3 = 5 entries, while the return value counts just the 3 added.
  std::vector<TypeInfo> list{TypeInfo(), TypeInfo()};
  EXPECT_EQ(TypeInfo::get_all_inherited_from(Viraz::RootClass::getClassTypeId(), list), 3);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_STREQ(list[2].get_name(), "Viraz::RootClass");
  EXPECT_STREQ(list[3].get_name(), "Viraz::ExceptionHandler");
  EXPECT_STREQ(list[4].get_name(), "Viraz::DataPersistence");

  std::vector<TypeInfo> bad;
  // Asked about the bad type, the search finds only that type, although the root has it as
  // predecessor.
  EXPECT_EQ(TypeInfo::get_all_inherited_from(TypeInfo::sick_type(), bad), 1);
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(bad[0].get_index(), 0u);
}

TEST_F(TypeRegistry, SecondRegistrationWinsLookupOldIdStaysValid) {
  // A repeated name makes a new entry instead of replacing the old one, so the count goes from 4
  // to 6. The name then leads to the second id, while the first keeps its own parent, its null
  // factory and its name.
  TypeInfo first = TypeInfo::build_type(Viraz::RootClass::getClassTypeId(), "X::Twice", nullptr);
  TypeInfo second = TypeInfo::build_type(Viraz::DataPersistence::getClassTypeId(), "X::Twice",
                                         RegTest::Dog::create);
  EXPECT_EQ(TypeInfo::get_number_of_types(), 6);
  EXPECT_NE(first, second);
  EXPECT_EQ(TypeInfo::get_type_from_name("X::Twice"), second);
  EXPECT_EQ(first.get_predecessor(), Viraz::RootClass::getClassTypeId());
  EXPECT_EQ(first.build_instance(), nullptr);
  EXPECT_STREQ(first.get_name(), "X::Twice");
}

TEST_F(TypeRegistry, UnknownParentGivesBadPredecessor) {
  TypeInfo orphan;
  // The parent name is unknown at this moment, so the type is registered with the bad type as
  // predecessor. It is a valid type that descends from itself alone.
  Viraz::RootClass::initSubclass(orphan, "X::Orphan", "X::NotYetRegistered", nullptr);
  EXPECT_FALSE(orphan.is_bad());
  EXPECT_EQ(orphan.get_predecessor(), TypeInfo::sick_type());
  EXPECT_TRUE(orphan.is_inherited_from(orphan));
  EXPECT_FALSE(orphan.is_inherited_from(Viraz::RootClass::getClassTypeId()));
  EXPECT_FALSE(orphan.is_inherited_from(Viraz::DataPersistence::getClassTypeId()));
  EXPECT_FALSE(orphan.is_inherited_from(TypeInfo::sick_type()));
}

TEST_F(TypeRegistry, NullNamesThrowAndRegisterNothing) {
  // A null name must throw before anything is stored, which the unchanged count of 4 confirms.
  EXPECT_THROW(TypeInfo::build_type(TypeInfo::sick_type(), nullptr, nullptr), std::logic_error);
  EXPECT_THROW(TypeInfo::get_type_from_name(nullptr), std::logic_error);
  EXPECT_EQ(TypeInfo::get_number_of_types(), 4);
}

TEST_F(TypeRegistry, ModuleNamesAndTheirRecording) {
  struct Case {
    const char* name;
    const char* module;
  } cases[] = {{"Fem::FemStudy", "Fem"}, {"vtkMRMLFEMeshNode", ""}, {"Odd:Name", "Odd"},
               {"Gui::ViewFeeder", "Gui"}, {"", ""}};
  // The module is the text before the first colon, so "Odd:Name" gives "Odd" even with a single
  // colon. A name without a colon gives an empty module.
  for (const Case& c : cases) EXPECT_EQ(TypeInfo::get_module_name(c.name), c.module) << c.name;

  // Base, App and Gui are not recorded as modules to load, even when loading is asked for. With
  // the flag false no module is recorded at all.
  for (const char* n : {"Base::X", "App::Y", "Gui::Z"}) TypeInfo::build_instance_by_name(n, true);
  EXPECT_TRUE(TypeInfo::loadModuleSet.empty());
  TypeInfo::build_instance_by_name("Mesh::Thing", false);
  EXPECT_TRUE(TypeInfo::loadModuleSet.empty());
  // Three requests for one module leave one entry, as the record is a set. The name without a
  // colon adds the empty module, hence the two expected entries.
  for (int i = 0; i < 3; ++i) TypeInfo::build_instance_by_name("Fem::FemStudy", true);
  TypeInfo::build_instance_by_name("plainName", true);
  EXPECT_EQ(TypeInfo::loadModuleSet, (std::set<std::string>{"", "Fem"}));

  TypeInfo::destruct();
  EXPECT_TRUE(TypeInfo::loadModuleSet.empty());
  EXPECT_TRUE(TypeInfo::typemap.empty());
  EXPECT_EQ(TypeInfo::get_number_of_types(), 0);
}

namespace {
// Counts its destructions in a counter owned by the test, which must therefore outlive each
// object. The counter is atomic because the last reference may be dropped on another thread.
struct Counted : Viraz::ReferenceHandled {
  explicit Counted(std::atomic<int>* d) : deaths(d) {}
  ~Counted() override { ++*deaths; }
  std::atomic<int>* deaths;
};
}  // namespace

TEST(ReferenceHandled, CountsAndDeletesAtZero) {
  std::atomic<int> deaths{0};
  auto* a = new Counted(&deaths);
  EXPECT_EQ(a->getReferenceCount(), 0);
  // A new object starts at 0, not 1, so the first ref() is what takes hold of it. The matching
  // unref() brings it back to 0 and deletes it, after which the pointer must not be used.
  a->ref();
  EXPECT_EQ(a->getReferenceCount(), 1);
  a->unref();
  EXPECT_EQ(deaths, 1);

  // These live on the stack, so the reference taken on b is never given back: an unref() down to 0
  // would delete an object that was not made with new.
  Counted b(&deaths), c(&deaths);
  b.ref();
  c = b;  // copies no count
  EXPECT_EQ(b.getReferenceCount(), 1);
  EXPECT_EQ(c.getReferenceCount(), 0);
  Counted d(b);  // a copy starts its own count
  EXPECT_EQ(d.getReferenceCount(), 0);
  EXPECT_EQ(deaths, 1);
}

TEST(ReferenceHandled, ThreadsShareReferencesAndHandles) {
  std::atomic<int> deaths{0};
  Viraz::ReferenceCount<Counted> handle(new Counted(&deaths));
  std::vector<std::thread> threads;
  // Each of the 40000 rounds takes and drops references to the same object. A lost update would
  // leave a final count other than 1, or delete the object while the outer handle still holds it.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        Viraz::ReferenceCount<Counted> copy(handle);
        copy = handle;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(handle->getReferenceCount(), 1);
  EXPECT_EQ(deaths, 0);
  // With a count of 1, dropping the old reference before taking the new one would delete the
  // object here.
  handle = handle;  // self-assignment keeps the object
  EXPECT_EQ(deaths, 0);
  handle = nullptr;
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(handle.is_null());
}
