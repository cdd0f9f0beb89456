/*
 * Builds the conditions of an analysis case in memory (materials, boundary and body conditions,
 * contacts, results) and compares what the solver writers put out, and which pointers the sets
 * hold, with literal expectations. Writers that need an ofstream run inside written(), which hands
 * back the file's text, so a refused write can be shown to leave nothing behind. FakeMaterial
 * supplies material answers set directly by a test, while the tracked conditions report their
 * destructors to one shared multiset, from which giveBack() counts deletions. That multiset has to
 * be cleared before each case; otherwise the tests share no state of their own.
 */
#include "CAETools.h"
#include "CAEICS.h"
#include "CaseFixture.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <json/value.h>
#include <nlohmann/json.hpp>

using namespace kvCAE;
using namespace caseTest;

namespace {

/// A material that answers from a table of single values and tables, and records its writes.
class FakeMaterial : public kvMat::MyMaterialBase {
 public:
  FakeMaterial(unsigned id, const char* name) {
    setId(id);
    setName(name);
  }
  // Keyed by the number of the property kind. A kind found here wins over the same kind in tables,
  // because getPropertyValue looks here first.
  std::map<int, double> singles;
  // The first list of a pair comes back as xs and the second as ys: {{0, 100}, {7800, 7700}} pairs
  // 0 with 7800 and 100 with 7700.
  std::map<int, std::pair<std::vector<double>, std::vector<double>>> tables;
  std::vector<int> kinds;
  // Tells one write of a shared material from one write per part that uses it.
  int writes = 0;
  // The number the caller chose for the card, which need not be the material's own id: the shared
  // material below has id 7 and is written under 2.
  unsigned lastNumber = 0;

  bool hasProperty(kvMat::MatPropertyType kind) const override {
    int k = kvMat::toNumber(kind);
    return singles.count(k) || tables.count(k) || std::count(kinds.begin(), kinds.end(), k);
  }
  // One present kind is enough; an empty list gives false.
  bool hasProperty(const std::vector<kvMat::MatPropertyType>& list) const override {
    return std::any_of(list.begin(), list.end(), [this](kvMat::MatPropertyType k) { return hasProperty(k); });
  }
  // Fills only what belongs to the branch taken: a single value leaves xs and ys as the caller
  // passed them, a table leaves value untouched, and an unknown kind changes nothing and returns
  // false. The cell is set along with the data, to 1 for a single value and to 4 for a table.
  bool getPropertyValue(kvMat::MatPropertyType kind, const char*, kvMat::SeparatorVariantType& cell, double& value,
                        std::vector<double>& xs, std::vector<double>& ys) override {
    int k = kvMat::toNumber(kind);
    if (singles.count(k)) {
      cell = kvMat::SeparatorVariantType(1);
      value = singles[k];
      return true;
    }
    if (tables.count(k)) {
      cell = kvMat::SeparatorVariantType(4);
      xs = tables[k].first;
      ys = tables[k].second;
      return true;
    }
    return false;
  }
  // Puts both the material's id and the caller's number in the line, so that a mix-up of the two
  // shows in the text.
  bool writeToSolver(std::ofstream& out, eSolverType, ePhysicsType, unsigned number, unsigned) override {
    ++writes;
    lastNumber = number;
    out << "material " << getId() << " as " << number << "\n";
    return true;
  }
};

// Returns the text that the callback wrote. The callback's own result is not passed on, so callers
// check the writer's bool inside the lambda or copy it to a local.
std::string written(const std::function<void(std::ofstream&)>& write) {
  const fs::path dir = ownFolder("cards");
  {
    // The stream must be gone before the file is read: leaving this block flushes and closes it,
    // and without that the end of the text could still sit in the buffer.
    std::ofstream out(dir / "cards.txt");
    write(out);
  }
  return readFile(dir / "cards.txt");
}

}  // namespace

TEST(DomainConditions, MaterialQueriesAskTheFirstMaterial) {
  FakeMaterial steel(7, "Steel");
  steel.singles = {{570, 45.0}, {203, 450.0}, {1001, 1.8e-5}, {1004, 0.9}};
  steel.tables[4] = {{0, 100}, {7800, 7700}};
  CAEDC dc("Part", &steel);
  EXPECT_EQ(dc.getMatObjId(), 7u);
  EXPECT_EQ(dc.getMatObjName(), "Steel");
  EXPECT_EQ(dc.getThermalConductivity(), 45.0);
  EXPECT_EQ(dc.getSpecificHeat(), 450.0);  // only Cv
  EXPECT_EQ(dc.getViscosityConstant(VISCOSITY_DYNAMIC), 1.8e-5);
  // Gives 0.0 although the material does hold a dynamic viscosity, so the query does not fall back
  // on another type.
  EXPECT_EQ(dc.getViscosityConstant(eViscosityType(3)), 0.0);
  EXPECT_EQ(dc.getPrandtlNumber(PRANDTL_TURBULENT), 0.9);
  EXPECT_EQ(dc.getMassDensity(), 0.0);  // a table reports no single value
  std::vector<double> xs, ys;
  // A single value is handed out as a flat table of two points, 45 at 0 and 45 at 1000000, so a
  // caller that wants a curve needs no separate path for constants.
  ASSERT_TRUE(dc.getMatPropertyValue(570, nullptr, xs, ys));
  EXPECT_EQ(xs, (std::vector<double>{0.0, 1000000.0}));
  EXPECT_EQ(ys, (std::vector<double>{45.0, 45.0}));
  // Added after the part was built: the part has to ask the material again instead of keeping an
  // earlier answer. With both kinds present 202 is preferred, so 500 takes the place of the 450
  // that came from 203.
  steel.singles[202] = 500.0;
  EXPECT_EQ(dc.getSpecificHeat(), 500.0);

  // A part without a material is a valid state: queries give zero, an empty name or false, and the
  // writer returns false without output.
  CAEDC empty(nullptr);
  EXPECT_EQ(empty.getMatObjId(), 0u);
  EXPECT_TRUE(empty.getMatObjName().isEmpty());
  EXPECT_FALSE(empty.hasNonlinearity());
  std::set<unsigned> ids;
  EXPECT_EQ(written([&](std::ofstream& out) { EXPECT_FALSE(empty.writeToSolver(out, SOLVER_CALCULIX, PHYSICS_STRUCTURAL, 1, ids)); }), "");
}

TEST(DomainConditions, SharedMaterialIsWrittenOnceUnderTheFirstPart) {
  FakeMaterial steel(7, "Steel");
  CAEDCS parts;
  // The ids are added out of order on purpose. The material goes out under 2, so the first part is
  // the one with the lowest id and not the one added first, which is 4.
  for (unsigned id : {4u, 2u, 9u}) parts.add(id, new CAEDC("P" + std::to_string(id), &steel));
  std::string text = written([&](std::ofstream& out) { EXPECT_TRUE(parts.writeMatToRadioss(out, 3)); });
  EXPECT_EQ(steel.writes, 1);
  EXPECT_EQ(steel.lastNumber, 2u);
  // rfind with position 0 matches only at the very start of the text. The count in the header is
  // of distinct materials, 1 here, and not of the three parts.
  EXPECT_EQ(text.rfind("#-  MATERIALS: #1\n", 0), 0u) << text;
}

TEST(DomainConditions, SuppressedPropertiesMakeNoMaterialNonlinear) {
  kvMat::MyMaterial rubber(3, "Rubber");
  auto* neoHookean = new kvMat::MyMaterialProperty(kvMat::toKind(541), "NeoHookean", kvMat::SeparatorVariantType(1));
  rubber.addMatProperty(kvMat::toKind(541), neoHookean);
  auto* prony = new kvMat::MyMaterialProperty(kvMat::toKind(555), "PronyShearRelaxation", kvMat::SeparatorVariantType(1));
  rubber.addMatProperty(kvMat::toKind(555), prony);
  CAEDCS parts;
  parts.add(1, new CAEDC("Seal", &rubber));
  // Built while neither property is suppressed, so the later answers can only change if the
  // wrapper and the parts look at the flags at the time of each call.
  CAEMaterial wrapped(&rubber);
  EXPECT_TRUE(parts.hasNonlinearity());
  EXPECT_TRUE(parts.hasViscosity());
  EXPECT_TRUE(wrapped.hasNonlinearity());
  // Both flags are set through pointers kept from before the properties were handed over, so the
  // material itself is not told of the change by any call on it.
  neoHookean->getSuppressProperty()->setValueNoEvent(true);
  prony->getSuppressProperty()->setValueNoEvent(true);
  EXPECT_FALSE(parts.hasNonlinearity());
  EXPECT_FALSE(parts.hasViscosity());
  EXPECT_FALSE(wrapped.hasNonlinearity());
  EXPECT_FALSE(wrapped.hasViscosity());
}

TEST(DomainConditions, ReadPartsKeepTheRecordedMaterialAndAskNothing) {
  // The letter outside ASCII makes the round trip cover a name that needs encoding.
  FakeMaterial steel(7, "Stahl \u00fc");
  CAEDC dc("Part", &steel);
  dc.setTopoType(kvMsh::MeshTopoType(4), false, false, 1.0);
  dc.setCrossSectionId(5);
  Json::Value object;
  dc.write(object);
  EXPECT_FALSE(object.isMember("thickness"));
  EXPECT_EQ(object["section_id"].asUInt(), 5u);
  // Starts with no material at all, so what the second write puts out can only come from the JSON
  // that was read; the id query still answers 0, as there is no material object to ask.
  CAEDC read(nullptr);
  read.read(object);
  EXPECT_EQ(read.getMatObjId(), 0u);
  Json::Value again;
  read.write(again);
  // Whole objects are compared, so a key that read() loses or alters fails here without being
  // named.
  EXPECT_EQ(again, object);
}

// The material set may be given back what it holds (its own wrappers, one twice, beside a new
// one): it keeps what it is given, of two wrappers of one id the later, and deletes each of the
// others once (a wrapper deleted and kept, or deleted twice, crashes here).
TEST(Materials, WrappersGivenBackAreKept) {
  // a2 has the same id as a but another name, so the name tells which of the two wrappers
  // survived.
  FakeMaterial a(1, "A"), b(2, "B"), c(3, "C"), a2(1, "A2");
  struct Case {
    const char* what;
    std::vector<int> items;              // k: the set's own wrapper k (of A, B, C); -1: a new one of A2
    std::map<unsigned, const char*> held;  // id: the material's name
  };
  // Traced for {0, 1, -1}: the set's wrapper of A and the new one of A2 both have id 1, so the
  // later one, A2, stays under 1, B stays under 2, and C, not given back, is dropped.
  const std::vector<Case> cases = {
      {"the list it held", {0, 1, 2}, {{1, "A"}, {2, "B"}, {3, "C"}}},
      {"one of its own twice, one left out", {2, 0, 2}, {{1, "A"}, {3, "C"}}},
      {"its own beside a new one of the same id", {0, 1, -1}, {{1, "A2"}, {2, "B"}}},
      {"none", {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh set for each case, destroyed at the end of the turn, so a deletion that goes wrong
    // in the destructor still happens under this case's trace.
    CAEMaterials materials;
    std::vector<CAEMaterial*> own;
    for (FakeMaterial* m : {&a, &b, &c}) {
      // There is no delete in this test: the wrappers belong to the set once added, and the new
      // ones once given. The materials they point to are locals and outlive the set.
      own.push_back(new CAEMaterial(m));
      materials.addMaterial(m->getId(), own.back());
    }
    std::vector<CAEMaterial*> given;
    for (int item : k.items) given.push_back(item < 0 ? new CAEMaterial(&a2) : own[std::size_t(item)]);
    materials.setMaterials(given);
    // These three ids are the only ones a case can produce, so a wrapper that should have been
    // dropped is noticed as well as one that is missing.
    for (unsigned id : {1u, 2u, 3u}) {
      CAEMaterial* held = materials.getCaeMaterial(id);
      if (!k.held.count(id)) {
        EXPECT_EQ(held, nullptr) << id;
        continue;
      }
      // Must be an ASSERT, since the next line dereferences the pointer.
      ASSERT_NE(held, nullptr) << id;
      EXPECT_EQ(held->material->getName(), QString(k.held.at(id))) << id;
    }
  }
}

TEST(Materials, WrappersAndReferenceParts) {
  FakeMaterial a(1, "A"), b(1, "B");
  CAEMaterials materials;
  materials.addMaterial(1, &a);
  materials.addMaterial(1, &b);  // re-points the wrapper held under 1
  EXPECT_EQ(materials.getCaeMaterial(1)->material, &b);
  // The cast picks the overload: addMaterial also takes a wrapper pointer, so a bare nullptr would
  // be ambiguous. A null material leaves the id without a wrapper.
  materials.addMaterial(2, static_cast<kvMat::MyMaterialBase*>(nullptr));
  EXPECT_EQ(materials.getCaeMaterial(2), nullptr);
  FakeMaterial c(8, "C");
  materials.setMaterials(std::vector<kvMat::MyMaterialBase*>{&c});
  // Unlike addMaterial, this call made no wrapper for material 8, an id that the set did not hold
  // before.
  EXPECT_EQ(materials.getCaeMaterial(8), nullptr);

  CAEConstants constants;
  constants.add(kvUnit::StefanBoltzmannConstant, {1.0});
  // Adding a constant a second time replaces its values: the result is one number, 5.67e-8, and
  // not a list of both.
  constants.add(kvUnit::StefanBoltzmannConstant, {5.67e-8});
  std::vector<double> values;
  ASSERT_TRUE(constants.getValue(kvUnit::StefanBoltzmannConstant, values));
  EXPECT_EQ(values, std::vector<double>{5.67e-8});
  EXPECT_FALSE(constants.getValue(kvUnit::AbsoluteZero, values));

  kvNum::BeamType shape = kvNum::BEAM_T;
  std::vector<double> six(6, 1.0);
  CAECrossSection section(4, "I", shape, six);
  // The six dimensions passed in are all 1.0, so a 0.0 here shows that they were not taken over
  // for this shape.
  EXPECT_EQ(section.dimensions[0], 0.0);
  // The id given at construction stays: after this call getId() still answers 4.
  section.setId(9);
  EXPECT_EQ(section.getId(), 4u);
}

TEST(Constants, SolverNamesReachOnlyKnownCards) {
  using kvUnit::PhysicalConstantType;
  // CalculiX's card is "NEWTON GRAVITY"; kinds without a card give no name and are left out.
  EXPECT_EQ(CAEConstants::getConstantName_CalculiX(PhysicalConstantType(9)), "NEWTON GRAVITY");
  EXPECT_EQ(CAEConstants::getConstantName_CalculiX(PhysicalConstantType(4)), "STEFAN BOLTZMANN");
  EXPECT_EQ(CAEConstants::getConstantName_CalculiX(PhysicalConstantType(8)), "ABSOLUTE ZERO");
  // With 4, 8 and 9 above, this covers each kind from 0 to 10.
  for (int kind : {0, 1, 2, 3, 5, 6, 7, 10})
    EXPECT_EQ(CAEConstants::getConstantName_CalculiX(PhysicalConstantType(kind)), "") << kind;
  EXPECT_EQ(CAEConstants::getConstantName_Elmer(PhysicalConstantType(3)), "Gravity");
  // Kind 8 has a name for CalculiX but none for Elmer, so a kind known to one solver cannot be
  // assumed for the other.
  EXPECT_EQ(CAEConstants::getConstantName_Elmer(PhysicalConstantType(8)), "");
  EXPECT_EQ(CAEConstants::getConstantName_Elmer(PhysicalConstantType(0)), "");
}

TEST(BoundaryConditions, StepTableColumnsAndCopies) {
  CAEBC bc(3, "Load", BC_FORCE, 3);
  {
    std::vector<double> t, v;
    EXPECT_TRUE(bc.getValuesByCol(0, t, v));  // no rows: true with nothing
    EXPECT_TRUE(t.empty());
  }
  // This row has two columns and the next has three, which gives the column queries below a column
  // that only some rows have. The flags come first, then the values.
  bc.addStep(0, 0.0, {false, true}, {0.0, 0.0}, kvGph::ConditionStepValue);
  bc.addStep(1, 1.0, {false, true, false}, {0.0, std::nan(""), 5.0}, kvGph::ConditionStepValue);
  // The flag of column 0 is false in both rows, so it is free. Column 1 is imposed and so is not.
  // Column 5 exists in no row and counts as free.
  EXPECT_TRUE(bc.freeInEveryLoadStep(0));
  EXPECT_FALSE(bc.freeInEveryLoadStep(1));
  EXPECT_TRUE(bc.freeInEveryLoadStep(5));
  EXPECT_TRUE(bc.hasNonZeroValue(1));  // NaN counts as non-zero
  EXPECT_FALSE(bc.hasNonZeroValue(0));
  std::vector<double> times, values;
  // One short row refuses the whole column, and the output stays empty instead of holding only the
  // entry of step 1.
  EXPECT_FALSE(bc.getValuesByCol(2, times, values));  // step 0 has no third column
  EXPECT_TRUE(times.empty());
  EXPECT_TRUE(bc.getValuesByCol(0, times, values));
  EXPECT_EQ(times, (std::vector<double>{0.0, 1.0}));
  BCEntry* row = bc.getBCEntry(1);
  bc.addStep(1, row);  // the held row again: no change, no deletion
  EXPECT_EQ(bc.getBCEntry(1), row);
  bc.addStep(0x80000000u, 2.0, {1.0}, kvGph::ConditionStepValue);  // would be a negative step
  // 0x80000000 is 2^31, one more than a signed 32-bit int can hold. The row is dropped, so only
  // steps 0 and 1 remain.
  EXPECT_EQ(bc.getNumEntries(), 2u);

  // The second argument is the value that getNodalValues() returns later; the map holds one share
  // per node, 0.25 and 0.75.
  bc.setNodalValues({{11, 0.25}, {12, 0.75}}, 100.0);
  // A remote displacement's rigid-body node and mass, and the shell flag that picks the
  // rotations a card holds, stay with the copy.
  bc.onShellBody = true;
  bc.rigidBodyIndex = 105;
  bc.doubleList = {2.5};
  CAEBC copy(bc);
  EXPECT_TRUE(copy.onShellBody);
  EXPECT_EQ(copy.rigidBodyIndex, 105);
  EXPECT_EQ(copy.doubleList, std::vector<double>{2.5});
  std::map<unsigned, double> shares;
  double total = 0;
  EXPECT_EQ(copy.getNodalValues(shares, total), 100.0);
  EXPECT_EQ(shares.size(), 2u);  // a copied distributed load keeps the nodes it is shared over
  // The copy has row objects of its own with equal contents, so changing a row of one condition
  // does not reach the other.
  EXPECT_NE(copy.getBCEntry(1), bc.getBCEntry(1));
  EXPECT_EQ(copy.getBCEntry(1)->values[2], 5.0);
}

TEST(BoundaryConditions, PalaceBoundaries) {
  CAEBCS set;
  // A symmetry plane is entered under both PEC and PMC by its own id, which is why 3 and 7 are
  // expected twice below.
  for (unsigned id : {3u, 7u}) set.addBC(new CAEBC(id, "sym", BC_SYMMETRY, 1));
  nlohmann::json config;
  ASSERT_TRUE(set.write_palace_json(config));
  EXPECT_EQ(config["Boundaries"]["PEC"]["Attributes"], nlohmann::json({3, 7}));
  EXPECT_EQ(config["Boundaries"]["PMC"]["Attributes"], nlohmann::json({3, 7}));
  // A true conductor joins the symmetry planes instead of replacing them.
  set.addBC(new CAEBC(5, "pec", BC_EM_PEC, 1));
  // config still holds the result of the first write. The lists come out in ascending order of id
  // and without repeats, so writing again does not append to what is there.
  ASSERT_TRUE(set.write_palace_json(config));
  EXPECT_EQ(config["Boundaries"]["PEC"]["Attributes"], nlohmann::json({3, 5, 7}));
  EXPECT_EQ(config["Boundaries"]["PMC"]["Attributes"], nlohmann::json({3, 7}));

  CAEBCS periodic;
  for (unsigned id : {2u, 4u}) periodic.addBC(new CAEBC(id, "per", BC_PERIODIC, 1));
  ASSERT_TRUE(periodic.write_palace_json(config));
  // The donor attribute is the id times 1000 plus 1, so 2 gives 2001 and 4 gives 4001; the
  // receiver attribute is the id itself.
  EXPECT_EQ(config["Boundaries"]["Periodic"]["BoundaryPairs"][0]["DonorAttributes"], nlohmann::json({2001, 4001}));
  EXPECT_EQ(config["Boundaries"]["Periodic"]["BoundaryPairs"][0]["ReceiverAttributes"], nlohmann::json({2, 4}));
  // 4294968 × 1000 + 1 is 4294968001, above 2^32 = 4294967296. The id just below still fits, as
  // 4294967001.
  periodic.addBC(new CAEBC(4294968u, "per", BC_PERIODIC, 1));  // × 1000 + 1 passes 2^32
  // A new object, because config already has a Boundaries entry that would hide whether the
  // refused write added one.
  nlohmann::json refused;
  EXPECT_FALSE(periodic.write_palace_json(refused));
  EXPECT_FALSE(refused.contains("Boundaries"));

  CAEBCS empty;
  nlohmann::json none;
  EXPECT_TRUE(empty.write_palace_json(none));
  // operator[] on a non-const JSON value creates a missing key as null, so this holds both for an
  // absent entry and for a null one.
  EXPECT_TRUE(none["Boundaries"].is_null());
  std::vector<unsigned> ids;
  std::vector<CAEBC*> bcs;
  // Three ids for two conditions are refused and the set stays empty. The new conditions are not
  // leaked: giveBack() below shows that a refused call deletes what it was given.
  empty.setBCs({1, 2, 3}, {new CAEBC(1), new CAEBC(2)});
  empty.getBCs(ids, bcs);
  EXPECT_TRUE(ids.empty());
}

namespace {

/// The conditions of the set tests deleted so far, by address: one that shows twice was
/// deleted twice.
std::multiset<const void*> deletedConditions;
// The sets delete through a CAEBC pointer. The base destructor is virtual, as the override
// requires, so such a deletion still reaches this one and is recorded.
struct TrackedBC : CAEBC {
  explicit TrackedBC(unsigned id) : CAEBC(id, "bc", BC_FORCE, 3) {}
  ~TrackedBC() override { deletedConditions.insert(this); }
};
struct TrackedNC : CAENC {
  explicit TrackedNC(unsigned id) : CAENC(id) {}
  ~TrackedNC() override { deletedConditions.insert(this); }
};

/// Hands a set holding conditions 1, 2 and 3 lists made of its own conditions and new ones.
template <typename Set, typename Item, typename Tracked>
void giveBack(void (Set::*add)(Item*), void (Set::*set)(const std::vector<unsigned>&, const std::vector<Item*>&),
              void (Set::*get)(std::vector<unsigned>&, std::vector<Item*>&) const) {
  struct Case {
    const char* what;
    std::vector<unsigned> ids;
    std::vector<int> items;  // k: the set's own condition k (of ids 1, 2, 3); -1: a new one
    std::vector<int> kept;   // what the set then holds under `ids`, as in `items`; none: refused
    std::size_t deleted;     // conditions deleted by the call
  };
  // With items {0, 0} under ids 4 and 5 the condition is held once, under 4, and the other two are
  // deleted. With {0, -1} the new one joins and again two go. When the lists differ in length
  // everything is deleted, held or given: 3 conditions, or 4 when one of them is new.
  const Case cases[] = {
      {"the list the set gave", {1, 2, 3}, {0, 1, 2}, {0, 1, 2}, 0},
      {"its own under other ids, one left out", {7, 8}, {2, 0}, {2, 0}, 1},
      {"one condition under two ids", {4, 5}, {0, 0}, {0}, 2},
      {"its own beside a new one", {1, 9}, {0, -1}, {0, -1}, 2},
      {"lists of different lengths", {1}, {0, 1}, {}, 3},
      {"no ids for its own and a new one", {}, {0, -1}, {}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The multiset is shared by all cases and both instantiations, so counts left from an earlier
    // one would be added to this one's.
    deletedConditions.clear();
    std::vector<Item*> own, given;
    // Counts the conditions allocated in this case: three of the set's own, plus each new one
    // below.
    std::size_t made = 3;
    {
      // The set lives in an inner block so that its destructor has run before the final count,
      // which must equal the number made.
      Set conditions;
      for (unsigned id : {1u, 2u, 3u}) {
        own.push_back(new Tracked(id));
        (conditions.*add)(own.back());
      }
      // Everything is allocated before the set deletes anything. No address can therefore be
      // reused by a later condition, and one that is recorded twice really was deleted twice.
      for (int k : c.items) {
        if (k < 0) ++made;
        given.push_back(k < 0 ? new Tracked(99) : own[k]);
      }
      (conditions.*set)(c.ids, given);
      // Checked before the set is destroyed, so it counts only what the call itself deleted.
      EXPECT_EQ(deletedConditions.size(), c.deleted);
      std::vector<unsigned> ids;
      std::vector<Item*> held;
      (conditions.*get)(ids, held);
      std::map<unsigned, Item*> expected;
      // The loop runs over kept, which can be shorter than ids: a refused list keeps nothing, and
      // a repeated condition is expected only under its first id.
      for (std::size_t i = 0; i < c.kept.size(); ++i)
        expected[c.ids[i]] = c.kept[i] < 0 ? given[i] : own[c.kept[i]];
      std::map<unsigned, Item*> actual;
      for (std::size_t i = 0; i < ids.size(); ++i) actual[ids[i]] = held[i];
      // Compares addresses by id, so an equal copy in place of the given condition would fail,
      // while the order in which the getter lists them does not matter.
      EXPECT_EQ(actual, expected);
      for (Item* item : held) EXPECT_EQ(deletedConditions.count(item), 0u);  // none held is gone
    }
    // Each condition is deleted once in the end.
    EXPECT_EQ(deletedConditions.size(), made);
    for (const void* item : deletedConditions) EXPECT_EQ(deletedConditions.count(item), 1u);
  }
}

}  // namespace

// A condition set may be given back what it holds (the lists its getter gave, under the same ids
// or others, a condition twice): it keeps what it is given and deletes each of the others once.
TEST(ConditionSets, ConditionsGivenBackAreKeptAndDeletedOnce) {
  {
    SCOPED_TRACE("boundary conditions");
    // Tracked appears in no parameter of giveBack() and cannot be deduced, so the template
    // arguments are spelled out.
    giveBack<CAEBCS, CAEBC, TrackedBC>(&CAEBCS::addBC, &CAEBCS::setBCs, &CAEBCS::getBCs);
  }
  {
    SCOPED_TRACE("neighbour conditions");
    giveBack<CAENCS, CAENC, TrackedNC>(&CAENCS::addNC, &CAENCS::setNCs, &CAENCS::getNCs);
  }
}

TEST(BodyConditions, GravityAndAdaptiveMeshCards) {
  CAEBodyC gravity(4);
  gravity.setCombo(4, "g\nshell ls", BC_EARTH_GRAVITY, 0);
  gravity.addStep(1, 1.0, {true, true, true}, {0.0, -9.81, 0.0}, kvGph::ConditionStepValue);
  std::string text = written([&](std::ofstream& out) { EXPECT_TRUE(gravity.writeToRadioss(out)); });
  // The function's number is the id times 10 plus 9, so 4 gives 49. The line break in the name is
  // dropped, which keeps the title on one line and the rows after it in their places.
  EXPECT_NE(text.find("/FUNCT/49\nfunction for gshell ls\n"), std::string::npos) << text;
  // The card's number is the id times 10 plus the index of the direction: y has index 1, which
  // gives 41.
  EXPECT_NE(text.find("/GRAV/41\ngshell ls_y\n"), std::string::npos) << text;
  // The x component is imposed but zero, and a zero component gets no card.
  EXPECT_EQ(text.find("/GRAV/40"), std::string::npos);
  EXPECT_NE(text.find("        49         Y         0         0         4                             1               -9.81\n"),
            std::string::npos)
      << text;

  // 300000000 × 10 + 9 is 3000000009, which an unsigned 32-bit number could still hold; the limit
  // that counts is the signed one, 2147483647.
  CAEBodyC large(300000000);  // × 10 + 9 passes 2^31: refused, not wrapped
  large.setCombo(300000000, "g", BC_EARTH_GRAVITY, 0);
  large.addStep(1, 1.0, {true, true, true}, {0.0, -9.81, 0.0}, kvGph::ConditionStepValue);
  EXPECT_EQ(written([&](std::ofstream& out) { EXPECT_FALSE(large.writeToRadioss(out)); }), "");

  CAEBodyC two(5);
  two.setCombo(5, "g", BC_EARTH_GRAVITY, 0);
  // Three flags but only two values: the missing z component refuses the whole card and is not
  // read as zero.
  two.addStep(1, 1.0, {true, true, true}, {0.0, -9.81}, kvGph::ConditionStepValue);
  EXPECT_EQ(written([&](std::ofstream& out) { EXPECT_FALSE(two.writeToRadioss(out)); }), "");

  CAEBodyC region(6);
  region.setCombo(6, "refine", BC_ADAPTIVE_MESH_REGION, 0);
  region.addStep(1, 1.0, {0.0, 15.0, 0.2}, kvGph::ConditionStepValue);
  // Ids are written ten to a row in fields of ten characters, so 23 parts fill two rows and leave
  // 21, 22 and 23 for a third.
  std::vector<unsigned> parts(23);
  for (unsigned i = 0; i < 23; ++i) parts[i] = i + 1;
  region.setPartIds(parts);
  text = written([&](std::ofstream& out) { EXPECT_TRUE(region.writeToRadioss(out)); });
  EXPECT_NE(text.find("                  15         1                   0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("        21        22        23\n"), std::string::npos) << text;
}

TEST(BodyConditions, RowsWithMoreValuesThanFlagsAreWrittenWithFalseFlags) {
  CAEBodyC stream(8);
  stream.setCombo(8, "fs", BC_FREE_STREAM, 0);
  // This overload takes no flags, so the row has eight values to write and fewer flags than that.
  stream.addStep(1, 1.0, {1, 2, 3, 4, 5, 6, 7, 8}, kvGph::ConditionStepValue);
  Json::Value object;
  stream.write(object);
  // The flags are filled up to the number of values. This is an ASSERT because the next line reads
  // the eighth entry, and operator[] would otherwise create it.
  ASSERT_EQ(object["steps"][0]["imposed"].size(), 8u);
  EXPECT_FALSE(object["steps"][0]["imposed"][7].asBool());
  CAEBodyC read(0);
  read.read(object);
  ASSERT_NE(read.getBCEntry(1), nullptr);
  EXPECT_EQ(read.getBCEntry(1)->imposed.size(), 8u);
  EXPECT_EQ(read.getBCEntry(1)->values.size(), 8u);
}

TEST(Contacts, OpenRadiossAndAbaqusCards) {
  CAEContact frictional(7, "C7", CONTACT_FRICTIONAL, 0.25, FORMULATION_UNDEFINED, false);
  std::string text = written([&](std::ofstream& out) { EXPECT_TRUE(frictional.writeToRadioss(out)); });
  EXPECT_EQ(text.rfind("/INTER/TYPE7/7\nC7\n", 0), 0u) << text;
  // The two surface numbers are the contact's id and the id times 1000 plus 1, each right-aligned
  // in ten characters.
  EXPECT_NE(text.find("         7      7001"), std::string::npos);
  EXPECT_NE(text.find("                   1                0.25                 0.1"), std::string::npos) << text;
  CAEContact none(8, "C8", CONTACT_FRICTIONLESS, 0.1, FORMULATION_UNDEFINED, false);
  EXPECT_EQ(written([&](std::ofstream& out) { EXPECT_FALSE(none.writeToRadioss(out)); }), "");
  // 3000000 × 1000 + 1 is 3000000001, above the signed 32-bit limit, so the second surface number
  // cannot be written.
  CAEContact tooLarge(3000000, "C", CONTACT_BONDED);
  EXPECT_EQ(written([&](std::ofstream& out) { EXPECT_FALSE(tooLarge.writeToRadioss(out)); }), "");
  CAEContact self(9, "A", CONTACT_SELF);
  text = written([&](std::ofstream& out) { EXPECT_TRUE(self.writeToRadioss(out)); });
  EXPECT_EQ(text.rfind("/INTER/TYPE24/9\nA_SelfContact\n", 0), 0u);

  // Unless it is told how far to reach, the tie reaches 0.01 mm in the deck's length unit.
  CAEContact bonded(7, "Glue\n*STEP", CONTACT_BONDED);
  // The second argument is the length of one deck unit in metres. The least reach is 0.00001 m, so
  // a millimetre deck gets 0.00001 / 0.001 = 0.01 and a metre deck gets 1e-05.
  text = written([&](std::ofstream& out) { EXPECT_TRUE(bonded.writeToAbaqus(out, 0.001)); });
  // With its line break removed, the rest of the name stays on the comment line; on a line of its
  // own, *STEP would be read as a keyword.
  EXPECT_EQ(text, "** Glue*STEP\n*Tie, Name=ID_7, Position tolerance=0.01, Adjust=No\nTarget_Surface_7, Master_Surface_7\n");
  text = written([&](std::ofstream& out) { EXPECT_TRUE(bonded.writeToAbaqus(out, 1.0)); });
  EXPECT_NE(text.find("Position tolerance=1e-05,"), std::string::npos) << text;
  // The reach is divided by the scale, so a scale of zero gives no usable number and is refused.
  EXPECT_EQ(written([&](std::ofstream& out) { EXPECT_FALSE(bonded.writeToAbaqus(out, 0.0)); }), "");
  // A tie reaches as far as its faces were taken for touching, and never less than 0.01 mm.
  const struct {
    double reach;  // metres
    double lengthScale;
    const char* tolerance;
  } reaches[] = {
      {0.001, 0.001, "1"},           {0.001, 1.0, "0.001"},      {2.5e-4, 0.001, "0.25"},
      {1e-6, 0.001, "0.01"},         {-1.0, 1.0, "1e-05"},       {std::nan(""), 0.001, "0.01"},
      {HUGE_VAL, 1.0, "1e-05"},
  };
  // Only tieReach changes between turns. 0.00025 m in a millimetre deck gives 0.25; 0.000001 m is
  // raised to the least reach, 0.01 mm; a negative, NaN or infinite reach is replaced by that
  // least reach and does not fail.
  for (const auto& c : reaches) {
    bonded.tieReach = c.reach;
    text = written([&](std::ofstream& out) { EXPECT_TRUE(bonded.writeToAbaqus(out, c.lengthScale)); });
    EXPECT_NE(text.find(std::string("*Tie, Name=ID_7, Position tolerance=") + c.tolerance + ", Adjust=No\n"),
              std::string::npos)
        << c.reach << " in " << c.lengthScale << ": " << text;
  }
  // A reach or a stated stiffness that overflows in the deck's length unit (1e306 m in
  // millimetres, 50 times 1e305 Pa per millimetre in metres) went out as "inf": nothing is
  // written, and the reason names the contact.
  const struct {
    const char* what;
    eContactType kind;
    double reach, lengthScale, modulus;
    const char* why;  // nullptr: written
  } overflows[] = {
      {"a tie reaching 1e306 m in millimetres", CONTACT_BONDED, 1e306, 0.001, 0.0, "the tie reach of the contact \"Glue\""},
      {"a tie reaching 1e306 m in metres", CONTACT_BONDED, 1e306, 1.0, 0.0, nullptr},
      {"a frictionless stiffness from 1e305 Pa in metres", CONTACT_FRICTIONLESS, 0.0, 1.0, 1e305,
       "the stiffness of the contact \"Glue\""},
      {"a frictional stiffness from 1e305 Pa in metres", CONTACT_FRICTIONAL, 0.0, 1.0, 1e305,
       "the stiffness of the contact \"Glue\""},
      {"a stiffness from 1e305 MPa in millimetres, not stated", CONTACT_FRICTIONAL, 0.0, 0.001, 1e305, nullptr},
  };
  // 1e306 / 0.001 is 1e309, beyond the largest double of about 1.8e308, while in metres the same
  // reach stays 1e306 and is written.
  for (const auto& c : overflows) {
    SCOPED_TRACE(c.what);
    CAEContact contact(7, "Glue", c.kind, 0.3, FORMULATION_PENALTY, false);
    contact.tieReach = c.reach;
    std::string why;
    bool ok = false;
    text = written([&](std::ofstream& out) { ok = contact.writeToAbaqus(out, c.lengthScale, c.modulus, &why); });
    EXPECT_EQ(ok, c.why == nullptr) << why;
    if (c.why) {
      EXPECT_EQ(text, "");
      EXPECT_EQ(why, std::string(c.why) + " overflows in the deck's units");
    } else {
      EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    }
  }
  // A friction coefficient below 0 or of no number (from a case file) was refused with no reason.
  for (const double f : {-0.3, std::nan("")}) {
    SCOPED_TRACE(f);
    CAEContact slide(7, "Glue", CONTACT_FRICTIONAL, f, FORMULATION_PENALTY, false);
    std::string why;
    // Starts as true, so that EXPECT_FALSE can pass only if the writer's own answer was stored.
    bool ok = true;
    text = written([&](std::ofstream& out) { ok = slide.writeToAbaqus(out, 1.0, 0.0, &why); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(text, "");
    EXPECT_EQ(why, "the friction coefficient of the contact \"Glue\" is no number of 0 or more");
  }
  CAEContact friction(4, "Contact 4", CONTACT_FRICTIONAL, 0.3, FORMULATION_PENALTY, false);
  text = written([&](std::ofstream& out) { friction.writeToAbaqus(out, 1.0); });
  // The whole text is compared, so the order of the cards is fixed too: the interaction and its
  // friction come before the pair that refers to them by name. Without a modulus the
  // pressure-overclosure is Hard.
  EXPECT_EQ(text,
            "** Contact 4\n*Surface interaction, Name=SurfaceInteraction_4\n*Surface behavior, "
            "Pressure-overclosure=Hard\n*Friction\n0.3\n*Contact Pair, Interaction=SurfaceInteraction_4, "
            "Type=Surface to surface\nTarget_Surface_4, Master_Surface_4\n");
  EXPECT_EQ(friction.getFSTRFormulationString(), "PANELTY");
}

// The friction of an OpenRadioss interface is the second field of the row under the "Fric"
// header: a self contact's is the coefficient the contact gives, as a frictional one's is, where
// every self contact went out at 0.2. A coefficient that is no number or below zero writes
// nothing.
TEST(Contacts, AnOpenRadiossInterfaceRubsByTheContactsOwnFriction) {
  // Reads the number by its position. The row starts one past the header's line break and its
  // fields are 20 wide, so the second begins at row + 21 and ends at row + 41. If the header or
  // the row is missing the result is NaN, which equals nothing and so fails the comparison.
  auto fric = [](const std::string& text) {
    const std::size_t header = text.find("Fric ");
    const std::size_t row = header == std::string::npos ? header : text.find('\n', header);
    if (row == std::string::npos || row + 41 > text.size()) return std::nan("");
    return std::stod(text.substr(row + 21, 20));
  };
  // Zero is a valid coefficient and is written as given, whereas infinity is refused just like
  // NaN.
  const struct {
    eContactType type;
    double friction;
    bool written;
  } cases[] = {
      {CONTACT_SELF, 0.0, true},         {CONTACT_SELF, 0.1, true},
      {CONTACT_SELF, 0.45, true},        {CONTACT_FRICTIONAL, 0.45, true},
      {CONTACT_SELF, std::nan(""), false}, {CONTACT_SELF, -0.1, false},
      {CONTACT_SELF, HUGE_VAL, false},   {CONTACT_FRICTIONAL, std::nan(""), false},
      {CONTACT_FRICTIONAL, -0.2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.type)) + " at " + std::to_string(c.friction));
    CAEContact contact(9, "Rub", c.type, c.friction, FORMULATION_PENALTY, false);
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) { ok = contact.writeToRadioss(out); });
    // Stops the test when the answer is wrong, since the checks below depend on whether a card was
    // written.
    ASSERT_EQ(ok, c.written) << text;
    if (!c.written) {
      EXPECT_EQ(text, "");
      continue;
    }
    EXPECT_EQ(text.rfind(c.type == CONTACT_SELF ? "/INTER/TYPE24/9\n" : "/INTER/TYPE7/9\n", 0), 0u) << text;
    EXPECT_DOUBLE_EQ(fric(text), c.friction) << text;
  }
}

TEST(DeckNames, ControlCharactersQuotesAndBlanksAreFiltered) {
  // Line breaks, the tab and the delete character are dropped without a replacement, so the words
  // on either side join up; blanks and hyphens stay.
  EXPECT_EQ(CAETools::cleanName("Part\nshell rm -rf\r\t1\x7f"), "Partshell rm -rf1");
  // Elmer knows no escape inside a string: the quotes go, a backslash stays.
  EXPECT_EQ(CAETools::elmerQuoted("say \"hi\"\\\n"), "say hi\\");
  EXPECT_EQ(CAETools::quotedName("it's\t\"x\""), "itsx");
  // Each character that is not allowed becomes one underscore, so the length is kept and the final
  // ";#" gives two.
  EXPECT_EQ(CAETools::lammpsId("my part\nshell ls;#"), "my_part_shell_ls__");
  // An empty id would shift the fields of the command after it, so a lone underscore takes its
  // place.
  EXPECT_EQ(CAETools::lammpsId(""), "_");
  // A folder is accepted or refused, never altered, because dropping a character would name a
  // different folder.
  EXPECT_FALSE(CAETools::isQuotableFolder("/tmp/a\"b"));
  EXPECT_FALSE(CAETools::isQuotableFolder("/tmp/a\nb"));
  EXPECT_TRUE(CAETools::isQuotableFolder("/tmp/a b"));

  CAEBodyC heat(2);
  heat.setCombo(2, "Heat \"A\"\nEnd", BC_INTERNAL_HEAT_GENERATION, 0);
  heat.setDoubleData({5.0});
  std::string text = written([&](std::ofstream& out) { EXPECT_TRUE(heat.writeToElmer(1, out)); });
  // The section number is the first argument of writeToElmer(), 1, and not the condition's id 2.
  // Without its line break the End in the name cannot close the section early.
  EXPECT_EQ(text, "Body Force 1\n  Name = \"Heat AEnd\"\n  Heat Source = 5\nEnd\n");
  CAEBodyC force(3);
  force.setCombo(3, "f", BC_BODY_FORCE, 0);
  force.setDoubleData({1.0, 2.0});  // three components are needed
  EXPECT_EQ(written([&](std::ofstream& out) { EXPECT_FALSE(force.writeToElmer(1, out)); }), "");
}

TEST(Results, TimeHistoriesAndLammpsOutput) {
  CAEResult result;
  // Twelve ids are two more than a row of ten holds, so 11 and 12 have to appear in a second row.
  std::vector<unsigned> ids(12);
  for (unsigned i = 0; i < 12; ++i) ids[i] = i + 1;
  result.addTimeHistory("parts", TH_PART, ids);
  std::string text = written([&](std::ofstream& out) { EXPECT_TRUE(result.writeToRadioss(out)); });
  EXPECT_NE(text.find("/TH/PART/1\nparts\n"), std::string::npos);
  EXPECT_NE(text.find("        11        12\n"), std::string::npos) << text;
  result.pairStyle = MdPairStyle(226);
  result.computeId = 5;
  text = written([&](std::ofstream& out) { EXPECT_TRUE(result.writeToLammps(out, "/tmp/out dir")); });
  // The quotes keep a path with a blank together as one argument. The compute's id becomes the
  // last column, c_5.
  EXPECT_NE(text.find("dump        korvanDump all custom 1 \"/tmp/out dir/korvan_dump.lmps\" id type x y z vx vy vz c_5\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(written([&](std::ofstream& out) { EXPECT_FALSE(result.writeToLammps(out, "/tmp/a\"\nshell x")); }), "");
  EXPECT_EQ(result.getVisualFileType_FrontISTR(), "UnknownVisualFile");
  EXPECT_EQ(CaeDefaults::getMultistepGroupIdForAMP(5, 2), 5u);
  // The result is unsigned, so a step of -1 wraps around: 5 - 1000 becomes 4294966301 with 32
  // bits. A step of 2 gives the group id back unchanged.
  EXPECT_EQ(CaeDefaults::getMultistepGroupIdForAMP(5, -1), 5u - 1000u);
}
