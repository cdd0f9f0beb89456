// The FEM property types: an enumeration remembered by object id, one of result names, and
// the FE-mesh property that only announces changes.

#include <gtest/gtest.h>

#include "Fem/FemPropertyTypes.h"
#include "FemProjectSupport.h"

using femstand::FemTest;

namespace {

class FemPropertyTypesTest : public FemTest {};

TEST_F(FemPropertyTypesTest, EnumerationsByIdAndByName) {
  Fem::PropertyAdvEnum3 links;
  links.set_value(std::string("Voltage"));  // empty list: nothing
  EXPECT_EQ(links.get_valueId(), 0u);
  // Ids and names pair up by index, and the count follows the ids: three here, although only two
  // have a name.
  links.set_enums({7, 9, 12}, {"Ground", "Voltage"});
  EXPECT_EQ(links.get_enums(), 3);
  links.set_value(std::string("Voltage"));
  // "Voltage" sits at index 1, so the selection reads back as id 9 and as position 1.
  EXPECT_EQ(links.get_valueId(), 9u);
  EXPECT_EQ(links.get_value(), 1);
  EXPECT_STREQ(links.get_value_asString(), "Voltage");
  // 44 is not among the listed ids: the call returns 0, yet the id is kept as given.
  EXPECT_EQ(links.set_valueId_no_event(44), 0);
  EXPECT_EQ(links.get_valueId(), 44u);
  // Copy construction carries the remembered id but not the list, hence 44 with no entries.
  Fem::PropertyAdvEnum3 copy(links);
  EXPECT_EQ(copy.get_valueId(), 44u);
  EXPECT_EQ(copy.get_enums(), 0);
  EXPECT_EQ(links.Copy(), nullptr);

  Fem::PropertyResultsEnum results;
  results.set_enums({"Ux", "Uy"});
  results.set_value(std::string("Uy"));
  EXPECT_EQ(results.get_value(), 1);
  EXPECT_TRUE(results.isValue("Uy"));
  EXPECT_EQ(results.get_num_of_objects(), 0);
  EXPECT_TRUE(results.get_objects_of_type_name().empty());
  // Unlike the id-based property, the count stays 0 here even with two names set.
  EXPECT_EQ(results.get_enums(), 0);
}

TEST_F(FemPropertyTypesTest, MeshPropertyCopiesAndBox) {
  Fem::PropertyFemMesh mesh;
  mesh.set_value2({1, 2, 3});
  // The caller owns what Copy() returns; it comes back without the ids, whereas assignment below
  // keeps them.
  std::unique_ptr<Obj::Property> copied(mesh.Copy());
  ASSERT_TRUE(copied);
  EXPECT_TRUE(static_cast<Fem::PropertyFemMesh*>(copied.get())->get_value().empty());
  Fem::PropertyFemMesh assigned;
  assigned = mesh;
  EXPECT_EQ(assigned.get_value(), (std::vector<unsigned int>{1, 2, 3}));
  const std::vector<double> box = mesh.get_bounding_box();
  ASSERT_EQ(box.size(), 6u);
  // The first bound is positive and the last negative, an inverted box: holding ids 1 to 3 gives
  // it no extent.
  EXPECT_EQ(box[0], 1.0000000150474662e30);
  EXPECT_EQ(box[5], -1.0000000150474662e30);
  for (const char* name : {"Fem::PropertyAdvEnum3", "Fem::PropertyResultsEnum"})
    EXPECT_TRUE(Viraz::TypeInfo::get_type_from_name(name).is_inherited_from(
        Viraz::TypeInfo::get_type_from_name("Obj::PropertyInteger")))
        << name;
  EXPECT_TRUE(Viraz::TypeInfo::get_type_from_name("Fem::PropertyFemMesh")
                  .is_inherited_from(Viraz::TypeInfo::get_type_from_name("Obj::PropertyAdvancedTopoData")));
}

}  // namespace
