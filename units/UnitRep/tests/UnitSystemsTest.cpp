/*
 * Pins the texts, codes and length factors that belong to each unit system number, first through
 * free functions and then through the hub that the fixture supplies. The hub tests share one
 * pattern: a setter stores a choice of system, angle, angular velocity and temperature, and the
 * getters are then read against it. Steps inside a test therefore build on the state left by
 * earlier ones and cannot be reordered freely. System numbers run from 1 to 17, with 0 and 18 used
 * as the unknown values on either side.
 */
#include <gtest/gtest.h>

#include "HubFixture.h"
#include "UnitSystems.h"

using namespace kvUnit;
using namespace kvUnit::Utilities;

TEST(UnitSystems, Texts) {
  struct Case {
    int system;
    const char* name;
    const char* display;
    const char* base;
  };
  const Case cases[] = {
      {1, "SI", "SI (kg,m,s,K,A,N,V)", "SI"},
      {2, "MKS_STANDARD", "Metric (kg,m,s,°C,A,N,V)", "SI"},
      {3, "NMMTON_STANDARD", "Metric (tonne,mm,s,°C,A,N,mV)", "SI"},
      {4, "BIN_STANDARD", "U.S.Customary (lbm,in,s,°F,A,lbf,V)", "U.S.Customary"},
      {6, "CGS_STANDARD", "Metric (g,cm,s,°C,A,dyne,V)", "SI"},
      {7, "NMM_STANDARD", "Metric (kg,mm,s,°C,mA,N,mV)", "SI"},
      {10, "BFT_STANDARD", "U.S.Customary (lbm,ft,s,°F,A,lbf,V)", "U.S.Customary"},
      {11, "CGS_CONSISTENT", "Consistent CGS", "SI"},
      {12, "NMM_CONSISTENT", "Consistent NMM", "SI"},
      {14, "BIN_CONSISTENT", "Consistent BIN", "U.S.Customary"},
      {5, "US Engineering", "U.S.Engineering (lb,in,s,R,A,lbf,V)", "U.S.Customary"},
      {8, "UMKS_STANDARD", "Metric (kg,µm,s,°C,mA,µN,V)", "SI"},
      {9, "NMMDAT_STANDARD", "Metric (decatonne,mm,s,°C,mA,N,mV)", "SI"},
      {13, "UMKS_CONSISTENT", "Consistent uMKS", "SI"},
      {15, "BFT_CONSISTENT", "Consistent BFT", "U.S.Customary"},
      {16, "CGS_MICROSEC", "Metric (g,cm,µs,°C,A,dyne,V)", "SI"},
      {17, "NMM_NANOSEC", "Metric (kg,mm,ns,°C,A,N,V)", "SI"},
      {0, "Unknown Unit System", "Unknown Unit System", "Unknown Unit System"},
      {18, "Unknown Unit System", "Unknown Unit System", "Unknown Unit System"},
  };
  // Rows are not in numeric order, so each failure prints the system number to identify its row.
  for (const Case& c : cases) {
    const auto s = UnitSystemType(c.system);
    EXPECT_EQ(getUnitSystemName(s), QString::fromUtf8(c.name)) << c.system;
    EXPECT_EQ(getUnitSystemDisplayName(s), QString::fromUtf8(c.display)) << c.system;
    EXPECT_EQ(getBaseUnitSystemString(s), QString::fromUtf8(c.base)) << c.system;
  }
  // The number alone cannot tell an unknown system from an SI-based one: -1, 0 and 18 give 0 just
  // as system 2 does, whereas the text for 0 and 18 is "Unknown Unit System".
  for (int s = -1; s <= 18; ++s)
    EXPECT_EQ(getBaseUnitSystem(UnitSystemType(s)),
              (s == 4 || s == 5 || s == 10 || s == 14 || s == 15) ? 1 : 0)
        << s;
}

TEST_F(HubTest, TextSettersRoundTrip) {
  // None of these three texts is an accepted short name: matching is case-sensitive, a leading
  // blank is not trimmed, and the full name of system 12 does not select it. The system stays 2.
  hub->setSystemUnits(QString("mks"));
  hub->setSystemUnits(QString(" MKS"));
  hub->setSystemUnits(QString("NMM_CONSISTENT"));
  EXPECT_EQ(hub->systems.system, 2);
  // Paired by index with the numbers below, so both arrays must change together. Systems 5 and 11
  // to 15 have no entry; index 4, for example, pairs "CMGS" with 6.
  const char* shortNames[] = {"SI",   "MKS",    "NMMTON", "BIN",   "CMGS", "MMKS",
                              "UMKS", "MMDATS", "BFT",    "CMGuS", "MMKnS"};
  const int numbers[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 16, 17};
  for (int i = 0; i < 11; ++i) {
    hub->setSystemUnits(QString(shortNames[i]));
    EXPECT_EQ(hub->systems.system, numbers[i]);
    EXPECT_EQ(hub->getSystemUnitsShortLabel(), shortNames[i]);
  }
  hub->setAngularVelocityUnits("rad/s");
  EXPECT_EQ(hub->systems.angularVelocity, 441);
  EXPECT_EQ(hub->getUnitAngularVelocityLabel(), "rad/s");
  // Lower-case "rpm" is not recognised, so the earlier rad/s choice (441) must survive.
  hub->setAngularVelocityUnits("rpm");
  EXPECT_EQ(hub->systems.angularVelocity, 441);
  hub->setAngleUnits("Radians");
  EXPECT_EQ(hub->systems.angle, 301);
  EXPECT_EQ(hub->getUnitAngleLabel(), "Radians");
  hub->setTemperatureUnits("Kelvin");
  EXPECT_EQ(hub->systems.temperature, 31);
  // The stored choice is either 31 or 32, and "Fahrenheit" gives the same 32 that stands for
  // Celsius; the system decides which scale is shown.
  hub->setTemperatureUnits("Fahrenheit");
  EXPECT_EQ(hub->systems.temperature, 32);

  hub->setSystemUnits(std::string("BIN"), std::string("RPM"), std::string("Degrees"),
                      std::string("Kelvin"));
  EXPECT_EQ(hub->systems.system, 4);
  EXPECT_EQ(hub->systems.angularVelocity, 448);
  EXPECT_EQ(hub->systems.angle, 302);
  EXPECT_EQ(hub->systems.temperature, 31);
  // System 4 shows Fahrenheit even though 31 (kelvin) is stored, and absolute zero follows the
  // shown scale: 0 °R is -459.67 °F.
  EXPECT_EQ(hub->getUnitTemperatureLabel(), "Fahrenheit");
  EXPECT_EQ(hub->getZeroRefTemp(), -459.67);

  hub->setSystemUnits(UnitSystemType(3), U(441), U(301), U(31));
  EXPECT_EQ(hub->systems.system, 3);
  EXPECT_EQ(hub->systems.temperature, 31);
  EXPECT_EQ(hub->systems.angle, 301);
  EXPECT_EQ(hub->systems.angularVelocity, 441);
  // Zero matches no known unit, and the labels must then be null strings, which is stricter than
  // empty in Qt.
  hub->setSystemUnits(UnitSystemType(3), U(0), U(0), U(0));
  EXPECT_TRUE(hub->getUnitAngleLabel().isNull());
  EXPECT_TRUE(hub->getUnitAngularVelocityLabel().isNull());
  EXPECT_TRUE(hub->getUnitTemperatureLabel().isNull());
}

TEST_F(HubTest, StatusAndTemperatureLabels) {
  EXPECT_EQ(hub->getUnitStatusLabel(), " Metric (kg, m, s, A, N, V)  Degrees  Celsius  RPM ");
  hub->setSystemUnits("SI");
  EXPECT_TRUE(hub->getUnitSystemLabel().isEmpty());
  // The three leading blanks are the opening blank plus the two-blank separator, with the empty
  // system label between them.
  EXPECT_EQ(hub->getUnitStatusLabel(), "   Degrees  Celsius  RPM ");
  // The label keeps the stored choice (it is fed back to the setter), while absolute zero
  // follows the kelvin scale in which SI gives temperatures.
  EXPECT_EQ(hub->getUnitTemperatureLabel(), "Celsius");
  EXPECT_EQ(hub->getZeroRefTemp(), 0.0);
  EXPECT_EQ(hub->getConstantValue(AbsoluteZero), 0.0);
  hub->setSystemUnits("MKS");
  EXPECT_EQ(hub->getZeroRefTemp(), -273.15);
  hub->setTemperatureUnits("Kelvin");
  EXPECT_EQ(hub->getUnitTemperatureLabel(), "Kelvin");
  EXPECT_EQ(hub->getZeroRefTemp(), 0.0);
  // System 5 overrides the stored 32 with Rankine, an absolute scale, hence a zero reference of 0.
  hub->setSystemUnits(UnitSystemType(5), U(448), U(302), U(32));
  EXPECT_EQ(hub->getUnitTemperatureLabel(), "Rankine");
  EXPECT_EQ(hub->getZeroRefTemp(), 0.0);
  EXPECT_FALSE(hub->IsLengthUnitInMetric());
  EXPECT_TRUE(hub->getSystemUnitsShortLabel().empty());
}

TEST_F(HubTest, LengthFactsPerSystem) {
  struct Case {
    int system;
    double mm;
    double m;
    const char* occt;
    bool metric;
    const char* mass;
    const char* length;
    const char* time;
  };
  const Case cases[] = {
      {1, 1000.0, 1.0, "M", true, "kg", "m", "s"},
      {2, 1000.0, 1.0, "M", true, "kg", "m", "s"},
      {3, 1.0, 0.001, "MM", true, "Mg", "mm", "s"},
      {4, 25.4, 0.0254, "INCH", false, "lbm", "in", "s"},
      {5, 25.4, 0.0254, "INCH", false, "?", "?", "?"},
      {6, 10.0, 0.01, "CM", true, "g", "cm", "s"},
      {7, 1.0, 0.001, "MM", true, "kg", "mm", "s"},
      {8, 0.001, 1e-06, "UM", true, "kg", "mum", "s"},
      {9, 1.0, 0.001, "MM", true, "decatonne", "mm", "s"},
      {10, 304.8, 0.3048, "FT", false, "lbm", "ft", "s"},
      {11, 10.0, 0.01, "CM", true, "?", "?", "?"},
      {12, 1.0, 0.001, "MM", true, "Mg", "mm", "s"},
      {13, 0.001, 1e-06, "UM", true, "kg", "mum", "s"},
      {14, 25.4, 0.0254, "INCH", false, "slinch", "in", "s"},
      {15, 304.8, 0.3048, "FT", false, "slug", "ft", "s"},
      {16, 10.0, 0.01, "CM", true, "g", "cm", "us"},
      {17, 1.0, 0.001, "MM", true, "kg", "mm", "ns"},
      {0, 1.0, 1.0, "M", true, "?", "?", "?"},
      {18, 1.0, 1.0, "M", true, "?", "?", "?"},
  };
  for (const Case& c : cases) {
    // The factors depend on the hub's current system, so it must be set before any getter is read.
    hub->setSystemUnits(UnitSystemType(c.system), U(448), U(302), U(32));
    EXPECT_EQ(hub->getScaleFactorToLengthMM(), c.mm) << c.system;
    EXPECT_EQ(hub->getScaleFactorToLengthM(), c.m) << c.system;
    EXPECT_STREQ(hub->getOCCTLengthUnit(), c.occt) << c.system;
    EXPECT_EQ(hub->IsLengthUnitInMetric(), c.metric) << c.system;
    // The "?" marks show whether the call wrote anything: for systems 0, 5, 11 and 18 all three
    // strings must be left untouched.
    std::string mass = "?", length = "?", time = "?";
    hub->getSysMassLengthTimeUnit(mass, length, time);
    EXPECT_EQ(mass, c.mass) << c.system;
    EXPECT_EQ(length, c.length) << c.system;
    EXPECT_EQ(time, c.time) << c.system;
  }
  for (const char* name :
       {"SI", "MKS", "NMMTON", "CMGS", "MMKS", "UMKS", "MMDATS", "CMGuS", "MMKnS"})
    EXPECT_TRUE(hub->isMetricLength(name)) << name;
  // An empty or lower-case name counts as not metric, the same answer as for a known inch or foot
  // system.
  for (const char* name : {"BIN", "BFT", "", "mks"})
    EXPECT_FALSE(hub->isMetricLength(name)) << name;
}

// The length factors of a system are those of the length unit class for the system's length
// unit, bit for bit, so that a mesh scaled by them and a length converted by the class land on the
// same number (a foot is 0.3048 m in both).
TEST_F(HubTest, LengthFactorsAreThoseOfTheSystemsLengthUnit) {
  // The default length unit follows the system just set. For system 10 it is the foot, so the
  // factors must equal 1 ft converted to metres (0.3048) and to millimetres (304.8), compared
  // without tolerance.
  for (int s = 1; s <= 17; ++s) {
    hub->setSystemUnits(UnitSystemType(s), U(448), U(302), U(32));
    const UnitType unit = hub->getDefaultUnitType(Q(4));
    EXPECT_EQ(hub->getScaleFactorToLengthM(), hub->convertByUnit(Q(4), 1.0, unit, U(202))) << s;
    EXPECT_EQ(hub->getScaleFactorToLengthMM(), hub->convertByUnit(Q(4), 1.0, unit, U(204))) << s;
  }
}
