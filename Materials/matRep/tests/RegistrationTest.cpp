/*
 * Checks what the started material module holds: the type registry and its parent links, the
 * chained property tables, the checked cast, the kind groups, the property factory, and the hub's
 * prototypes and library materials. The tests take their state from the HubTest fixture and reach
 * it through the singletons, so they compare against shared objects and must leave those as they
 * found them. Objects from the create calls are new and are deleted here, while those from the
 * hub's get calls are shared prototypes and are not. The last test copies a library material into
 * a local one and into itself.
 */
#include "MatApplication.h"
#include "MatTestSupport.h"
#include "MaterialPropertyFactory.h"
#include "material_utilities.h"

using namespace kvMat;
using kvMatTest::HubTest;

TEST_F(HubTest, RegistrationOrderParentsBeforeChildren) {
  using matBase::Type;
  // The position in this array is the expected type key, so "BadType" holds key 0 and a type
  // registered earlier than before shifts the names behind it.
  const char* order[] = {"BadType", "matBase::BaseClass", "matBase::Persistence", "matApp::Property",
                         "matApp::PropertyContainer", "matApp::PropertyBool", "matApp::PropertyFloat",
                         "matApp::PropertyInteger", "matApp::PropertyEnumeration"};
  for (unsigned i = 0; i < sizeof order / sizeof *order; ++i)
    EXPECT_STREQ(Type::fromKey(i).getName(), order[i]) << i;
  // Every registered type's parent came first.
  for (int i = 1; i < Type::getNumTypes(); ++i) {
    Type t = Type::fromKey(unsigned(i));
    // The root has no parent to test, so it is passed over; key 0 is left out by starting the loop
    // at 1.
    if (std::string(t.getName()) == "matBase::BaseClass") continue;
    EXPECT_FALSE(t.getParent().isBad()) << t.getName();
    // A parent's key must be the smaller one, since a type can name as parent only what is already
    // registered.
    EXPECT_LT(t.getParent().getKey(), t.getKey()) << t.getName();
  }
  Type neo = Type::fromName("kvMat::NeoHookean");
  for (const char* ancestor : {"kvMat::Hyperelastic", "kvMat::MyMaterialProperty",
                               "matApp::PropertyContainer", "matBase::Persistence",
                               "matBase::BaseClass"})
    EXPECT_TRUE(neo.isDerivedFrom(Type::fromName(ancestor))) << ancestor;
  // A material property contains property rows but is not itself one; the two branches meet no
  // lower than Persistence.
  EXPECT_FALSE(neo.isDerivedFrom(Type::fromName("matApp::Property")));
  void* made = Type::createInstanceByName("kvMat::MyMaterialProperty");
  ASSERT_NE(made, nullptr);
  // The instance comes back as void*, so the cast must name the pointer type the type's creator
  // put in.
  auto* base = static_cast<MyMaterialProperty*>(made);
  EXPECT_EQ(base->getMatPropType(), MatPropertyType::Undefined);
  delete base;
}

TEST_F(HubTest, SecondStartDoesNothing) {
  // The count and both addresses are taken first: a second registration would raise the count, and
  // a rebuilt singleton would change its address.
  const int types = matBase::Type::getNumTypes();
  matApp::Application* app = matApp::Application::_pcSingleton;
  MaterialHub* hub = MaterialHub::_pcSingleton;
  MaterialHub::initialize(0);
  matApp::Application::init();
  EXPECT_EQ(matBase::Type::getNumTypes(), types);
  EXPECT_EQ(matApp::Application::_pcSingleton, app);
  EXPECT_EQ(MaterialHub::_pcSingleton, hub);
}

TEST_F(HubTest, ChainedTablesListOwnRowsThenTheParents) {
  NeoHookean neo;
  std::vector<matApp::Property*> list;
  neo.getPropertyList(list);
  ASSERT_FALSE(list.empty());
  // NeoHookean's own table is walked first, so its first parameter leads the list; the label comes
  // from Hyperelastic's table through parentPropertyData.
  EXPECT_STREQ(neo.getPropertyName(list.front()), "Initial Shear Modulus Mu");
  EXPECT_STREQ(neo.getPropertyName(list.back()), "Curve Fitting");  // the parent's row, last
  EXPECT_NE(neo.getPropertyByName("Curve Fitting"), nullptr);
  EXPECT_TRUE(neo.isUnit(neo.getSeparatorUnit()));
  EXPECT_TRUE(neo.isSuppression(neo.getSuppressProperty()));
}

TEST_F(HubTest, CastChecksTheRegisteredAndTheCxxType) {
  matApp::PropertyUnitEnum unit;
  matApp::PropertyEnumeration option;
  matApp::PropertyInteger integer;
  // Registered under the integer type, but no integer in C++: the cast refuses.
  EXPECT_TRUE(unit.getTypeId().isDerivedFrom(matApp::PropertyInteger::getClassTypeId()));
  // By the registered type alone this cast would succeed and hand out a pointer to an object of
  // another class.
  EXPECT_EQ(matBase::korvan_dynamic_cast<matApp::PropertyInteger>(&unit), nullptr);
  EXPECT_EQ(matBase::korvan_dynamic_cast<matApp::PropertyInteger>(&option), nullptr);
  EXPECT_EQ(matBase::korvan_dynamic_cast<matApp::PropertyInteger>(&integer), &integer);
  EXPECT_EQ(matBase::korvan_dynamic_cast<matApp::PropertyFloat>(&integer), nullptr);
  EXPECT_EQ(matBase::korvan_dynamic_cast<matApp::PropertyFloat>(static_cast<matBase::BaseClass*>(nullptr)),
            nullptr);
}

TEST_F(HubTest, KindGroupsAndFactory) {
  EXPECT_EQ(Utilities::Constants::_vecHyperProps.size(), 20u);
  EXPECT_EQ(Utilities::Constants::_vecHyperProps.front(), MatPropertyType::NeoHookean);
  EXPECT_EQ(Utilities::Constants::_vecHyperProps.back(), MatPropertyType::Yeoh3rdOrder);
  EXPECT_EQ(Utilities::Constants::_vecElasticProps.size(), 4u);
  EXPECT_TRUE(Utilities::isCurveFittingIncluded(toKind(309)));
  EXPECT_TRUE(Utilities::isCurveFittingIncluded(toKind(546)));
  // Kind 309 has curve fitting without being hyperelastic, so the two questions can't share one
  // list.
  EXPECT_FALSE(Utilities::isHyperelasticMaterialProperty(toKind(309)));
  EXPECT_EQ(Utilities::getMatPropByCFTest(toKind(2011)), MatPropertyType::SimpleShearTestData);
  EXPECT_EQ(Utilities::getMatPropByCFTest(toKind(2009)), MatPropertyType::Undefined);

  MyMaterialProperty* a = MaterialPropertyFactory::Get().CreateMaterialProperty(MatPropertyType::Density);
  MyMaterialProperty* b = MaterialPropertyFactory::Get().CreateMaterialProperty(MatPropertyType::Density);
  ASSERT_NE(a, nullptr);
  // Two calls for one kind must give two objects, as the caller owns and deletes each.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->getMatPropType(), MatPropertyType::Density);
  delete a;
  delete b;
  // 585 has a producer, so that a material copy keeps its anisotropic elasticity.
  for (int kind : {559, 900, 0, -4})
    EXPECT_EQ(MaterialPropertyFactory::Get().CreateMaterialProperty(toKind(kind)), nullptr) << kind;
}

TEST_F(HubTest, HubPrototypesLibrariesAndExclusions) {
  MaterialHub& hub = *MaterialHub::_pcSingleton;
  EXPECT_EQ(hub._vecPropLib.size(), 157u);
  EXPECT_EQ(hub._vecMatLib.size(), 70u);
  // Filling the library again must not add the prototypes a second time.
  hub.initPropLib();
  EXPECT_EQ(hub._vecPropLib.size(), 157u);
  EXPECT_TRUE(hub.isSupportedMatProperty(MatPropertyType::Density));
  EXPECT_FALSE(hub.isSupportedMatProperty(toKind(563)));
  EXPECT_EQ(hub.GetMaterialProperty(MatPropertyType::Density), hub.GetMaterialProperty(MatPropertyType::Density));
  MyMaterialProperty* made = hub.CreateMaterialProperty(MatPropertyType::Density);
  // A created property is separate from the prototype; deleting the prototype here would break
  // later users of the hub.
  EXPECT_NE(made, hub.GetMaterialProperty(MatPropertyType::Density));
  delete made;
  EXPECT_EQ(hub.GetMaterialProperty(toKind(559)), nullptr);
  EXPECT_TRUE(hub.getExclusionPropertyList(MatPropertyType::Density).empty());
  EXPECT_EQ(hub.getExclusionPropertyList(toKind(30)).size(), 22u);
  EXPECT_EQ(hub.getExclusionPropertyList(toKind(1001)), std::vector<MatPropertyType>{toKind(1002)});
  EXPECT_EQ(hub.GetMaterial(3), nullptr);
}

// Loading a library material into one of the user's: a type the library does not hold is
// answered null and leaves the material as it was (its properties were deleted first, with no
// sign of the failure); the prototype loaded into itself keeps its properties.
TEST_F(HubTest, LoadingALibraryMaterialAnswersWhetherItWasThereAndLosesNothingWhenNot) {
  MaterialHub& hub = *MaterialHub::_pcSingleton;
  MyMaterial* steel = hub.GetMaterial(1);
  ASSERT_NE(steel, nullptr);
  const std::size_t steelProperties = steel->getProperties().size();
  // More than one property is needed so that the later counts can tell a loaded steel from the
  // local material, which starts with one.
  ASSERT_GT(steelProperties, 1u);
  struct Case {
    const char* name;
    MaterialType type;
    bool intoPrototype;
    bool found;
  };
  const Case cases[] = {{"type without class", 3, false, false},
                        {"type 0", 0, false, false},
                        {"type never numbered", 100000, false, false},
                        {"steel", 1, false, true},
                        {"steel into its prototype", 1, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new target for each case keeps a successful load from hiding a failed one.
    MyMaterial own(7, "Mine");
    own.addMatProperty(MatPropertyType::Density, new Density);
    MyMaterial* target = c.intoPrototype ? steel : &own;
    EXPECT_EQ(hub.loadPredefinedMaterial(c.type, target), c.found ? target : nullptr);
    // Loading replaces the properties and the type but not the name the user gave.
    EXPECT_EQ(own.getName(), "Mine");
    if (c.intoPrototype || c.found) {
      EXPECT_EQ(target->getProperties().size(), steelProperties);
      EXPECT_EQ(target->getMaterialType(), 1);
    } else {
      ASSERT_EQ(own.getProperties().size(), 1u);
      EXPECT_NE(own.getMatProperty(MatPropertyType::Density), nullptr);
    }
  }
  // Neither being copied from nor being loaded into itself may change the shared prototype.
  EXPECT_EQ(steel->getProperties().size(), steelProperties);
}
