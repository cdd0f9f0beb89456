// A material value that a material holds in its own unit may leave the range of a double in the
// deck's units (1e305 psi is no number of pascals). The conversion gives the unset marker, which
// went out as the value (ccx runs a bar of E = 7.9e-31 to exit 0, with displacements of 1e35) or
// was taken for a value left blank. Each deck writer refuses the deck, naming the material, the
// property and its value, and leaves the earlier deck; a large value that fits goes out
// converted.

#include "CAEBodyC.h"
#include "CAEDCS.h"
#include "CAESet.h"
#include "CcxFixture.h"
#include "CodeAsterControl.h"
#include "ElmerControl.h"
#include "FemAbaqusControl.h"
#include "FemNastranControl.h"
#include "FrontISTRControl.h"
#include "CalculiXControl.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MaterialHub.h"
#include "MyMaterial.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::readFile;
using caseTest::scratch;
using caseTest::writeFile;
using kvUnit::UnitType;

namespace {

const UnitType psi = UnitType(55), pa = UnitType(51), kgm3 = UnitType(10), slinchin3 = UnitType(20);

struct Writer {
  const char* name;
  const char* document;  // the name of the active document's solver
  const char* deck;      // the file that holds the material
  std::function<bool(const fs::path&, CAERep&, std::string&)> write;
};

template <class Control, class Call>
std::function<bool(const fs::path&, CAERep&, std::string&)> by(Call call) {
  return [call](const fs::path& folder, CAERep& repository, std::string& error) {
    Control writer;
    const bool written = call(writer, folder.string(), repository);
    error = writer.error();
    return written;
  };
}

const Writer writers[] = {
    {"CalculiX", "CalculiX", "calculix_korvan.inp",
     by<CalculiXControl>([](CalculiXControl& w, const std::string& f, CAERep& r) { return w.writeScripts(f, &r, false); })},
    {"Abaqus", "Abaqus", "job.inp",
     by<FemAbaqusControl>([](FemAbaqusControl& w, const std::string& f, CAERep& r) { return w.write(f, "job.inp", &r); })},
    {"FrontISTR", "FrontISTR", "fstr_korvan.cnt",
     by<FrontISTRControl>([](FrontISTRControl& w, const std::string& f, CAERep& r) {
       return w.write(FRONTISTR_SCRIPT_ANALYSIS, f, &r, false);
     })},
    {"Elmer", "Elmer", "elmer_korvan.sif",
     by<ElmerControl>([](ElmerControl& w, const std::string& f, CAERep& r) { return w.writeScripts(f, &r); })},
    {"Nastran", "Nastran", "bar.dat",
     by<FemNastranControl>([](FemNastranControl& w, const std::string& f, CAERep& r) {
       return w.write(f, "bar.dat", &r, false);
     })},
    {"Code_Aster", "Code_Aster", "korvan.comm",
     by<CodeAsterControl>([](CodeAsterControl& w, const std::string& f, CAERep& r) { return w.writeScripts(f, &r); })},
};

}  // namespace

TEST(MaterialOverflow, AMaterialValueThatOverflowsInTheDecksUnitsRefusesTheDeck) {
  const ccxTest::MaterialHubScope hub;
  const struct {
    const char* what;
    double e;
    UnitType eUnit;
    double rho;
    UnitType rhoUnit;
    const char* named;  // the property's value in the reason; null: the deck is written
  } cases[] = {
      {"Young's modulus", 1e305, psi, 7850, kgm3,
       "the Young's Modulus (1e+305 in the property's unit) of the property \"Isotropic Elasticity\""},
      {"density", 210e9, pa, 1e305, slinchin3, "the value (1e+305 in the property's unit) of the property \"Density\""},
      {"Young's modulus that fits", 1e300, psi, 7850, kgm3, nullptr},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      auto material = std::make_unique<kvMat::MyMaterial>(7, "Huge");
      material->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                               new kvMat::IsotropicElasticity(c.e, c.eUnit, 0.3));
      material->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(c.rho, c.rhoUnit));
      const fs::path folder = scratch(std::string("material-overflow-") + w.name);
      CAERep repository;
      // An SI case: the material's own units (psi, slinch/in^3) are what overflow.
      CAESet* set = barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC}, material.get());
      set->bcSet->addBC(heldAtZero(Base, {true, true, true}));
      repository.add(1, set);
      repository.setActiveDocument(1, "Bar", w.document);
      writeBarMesh(folder, 0.1, 1.0, 10);
      writeFile(folder / w.deck, "old\n");
      std::string error;
      const bool written = w.write(folder, repository, error);
      const std::string deck = readFile(folder / w.deck);
      if (!c.named) {
        ASSERT_TRUE(written) << error;
        // 1e300 psi in pascals; Nastran's large fields hold fewer digits.
        EXPECT_NE(deck.find(std::string(w.name) == "Nastran" ? "6.89475" : "6.89475729317e+303"), std::string::npos)
            << deck;
        EXPECT_EQ(deck.find("e-31"), std::string::npos) << deck;
        continue;
      }
      EXPECT_FALSE(written) << deck;
      EXPECT_EQ(deck, "old\n");
      for (const std::string& word : {std::string("\"Huge\""), std::string(c.named), std::string("overflows in the deck's units")})
        EXPECT_NE(error.find(word), std::string::npos) << word << ": " << error;
    }
  }
}

// Elmer divides a heat source by the density of the material it heats: a density that overflows
// in the deck's units was taken for none ("no positive density"); it is named as the overflow.
TEST(MaterialOverflow, AHeatedMaterialWhoseDensityOverflowsIsNamedInElmer) {
  const ccxTest::MaterialHubScope hub;
  auto material = std::make_unique<kvMat::MyMaterial>(7, "Huge");
  material->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, new kvMat::IsotropicElasticity(210e9, pa, 0.3));
  material->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1e305, slinchin3));
  material->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                           new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, UnitType(161)));
  const fs::path folder = scratch("material-overflow-elmer-heat");
  CAERep repository;
  CAESet* set = barCase(4, PHYSICS_THERMAL, ANALYSIS_STATIC, {CCX_HEAT_TRANSFER}, material.get());  // in, s, °F: SI deck
  set->meshPart->lengthScale = 0.0254;
  auto* heat = new CAEBodyC(8);
  heat->setCombo(8, "coil", BC_INTERNAL_HEAT_GENERATION, 0);
  heat->allBodies = true;
  heat->addStep(1, 1.0, {true}, {1.0}, kvGph::ConditionStepValue);
  set->dcSet->add(8u, heat);
  repository.add(1, set);
  repository.setActiveDocument(1, "Bar", "Elmer");
  writeFile(folder / "elmer_korvan.sif", "old\n");
  ElmerControl writer;
  EXPECT_FALSE(writer.writeScripts(folder.string(), &repository));
  EXPECT_EQ(readFile(folder / "elmer_korvan.sif"), "old\n");
  for (const char* word : {"\"coil\"", "\"Huge\"", "of the property \"Density\" overflows in the deck's units"})
    EXPECT_NE(writer.error().find(word), std::string::npos) << word << ": " << writer.error();
}
