#include <gtest/gtest.h>

#include <QLocale>
#include <QVariant>
#include <clocale>
#include <cmath>
#include <functional>
#include <locale>
#include <stdexcept>
#include <string>

#include "HubFixture.h"
#include "Quantity.h"

using namespace kvUnit;

TEST(Quantity, Equality) {
  EXPECT_TRUE(Quantity() == Quantity());
  EXPECT_FALSE(Quantity() == Quantity(0.0, Q(0), U(421)));
  EXPECT_FALSE(Quantity(1.0, Q(16), U(421)) == Quantity(1.0, 1.0, 1.0, Q(16), U(421)));
  Quantity a(true, false, true, 1, 2, 3, Q(16), U(421));
  Quantity b(1, 2, 3, Q(16), U(421));
  b.value = 7;  // not looked at for vectors, nor are the flags
  EXPECT_TRUE(a == b);
  b.z = NAN;
  EXPECT_FALSE(b == b);
  EXPECT_FALSE(Quantity(1.0, Q(16), U(421)) == Quantity(1.0, Q(17), U(421)));
}

TEST(Quantity, OrderingAndArithmetic) {
  const Quantity a(1.0, Q(16), U(421));
  const Quantity b(2.0, Q(16), U(421));
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(b > a);
  EXPECT_THROW((void)(a < Quantity(2.0, Q(17), U(421))), std::logic_error);
  EXPECT_THROW((void)(a > Quantity(2.0, Q(16), U(423))), std::logic_error);
  EXPECT_THROW((void)(a + Quantity(2.0, Q(16), U(423))), std::logic_error);
  try {
    (void)(a - Quantity(2.0, Q(16), U(423)));
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Unit mismatches.");
  }

  const Quantity sum = a + Quantity(2.0, Q(17), U(421));  // kind not compared: left one kept
  EXPECT_EQ(sum.value, 3.0);
  EXPECT_EQ(sum.quantity, 16);
  EXPECT_FALSE(sum.isVector);

  // Vectors add and subtract component by component.
  const Quantity u(true, true, true, 1, 2, 3, Q(16), U(421));
  const Quantity v(10, 20, 30, Q(16), U(421));
  const Quantity w = u + v;
  EXPECT_TRUE(w.isVector);
  EXPECT_EQ(w.x, 11);
  EXPECT_EQ(w.y, 22);
  EXPECT_EQ(w.z, 33);
  EXPECT_EQ(w.value, 0.0);
  EXPECT_FALSE(w.stateX);
  const Quantity d = v - u;
  EXPECT_EQ(d.x, 9);
  EXPECT_EQ(d.z, 27);
  const Quantity n = -u;
  EXPECT_TRUE(n.isVector);
  EXPECT_EQ(n.y, -2);

  const Quantity zero = -Quantity(0.0, Q(16), U(421));
  EXPECT_TRUE(std::signbit(zero.value));
  EXPECT_EQ(zero.unit, 421);
}

// A vector and a scalar do not add: the sum would keep the scalar's value and lose the vector's
// components. Both orders and both operations are refused; a unit mismatch is still named first.
TEST(Quantity, VectorAndScalarDoNotAddOrSubtract) {
  const Quantity vector(1, 2, 3, Q(16), U(421));
  const Quantity scalar(5.0, Q(16), U(421));
  const struct {
    const char* what;
    std::function<Quantity()> op;
  } cases[] = {
      {"vector + scalar", [&] { return vector + scalar; }},
      {"scalar + vector", [&] { return scalar + vector; }},
      {"vector - scalar", [&] { return vector - scalar; }},
      {"scalar - vector", [&] { return scalar - vector; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const Quantity q = c.op();
      ADD_FAILURE() << "gave " << (q.isVector ? "a vector" : "a scalar") << " of value " << q.value
                    << ", components " << q.x << " " << q.y << " " << q.z;
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "A vector and a scalar quantity do not add or subtract.");
    }
  }
  try {
    (void)(vector + Quantity(5.0, Q(16), U(423)));
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Unit mismatches.");
  }
}

TEST(Quantity, ValidityAndKinds) {
  Quantity q(5.0, Q(8), U(0));
  EXPECT_TRUE(q.is_valid());
  EXPECT_TRUE(q.is_quantity());
  EXPECT_FALSE(Quantity(5.0, Q(8), U(32)).is_quantity());
  EXPECT_FALSE(Quantity(5.0, Q(0), U(0)).is_quantity());
  q.setInvalid();
  EXPECT_FALSE(q.is_valid());
  EXPECT_FALSE(q.is_quantity());
  EXPECT_TRUE(Quantity(NAN, Q(8), U(0)).is_valid());
  EXPECT_TRUE(Quantity(1.0, Q(16), U(1)).is_dimensionless());
}

TEST(Quantity, Parse) {
  struct Case {
    const char* text;
    double value;
    bool ok;
  };
  // "nan" and "inf" are no numbers a value can hold: they would reach solver decks as such.
  // A number followed by a unit is no number either: it is not read as its leading digits
  // (1500 from "1.5e3 MPa"), since the unit it names need not be the quantity's.
  const Case cases[] = {
      {"12.5", 12.5, true},     {" -3e2 ", -300.0, true}, {"\t+.5\n", 0.5, true},
      {"1.5E+3", 1500.0, true}, {"12.5 m", 0.0, false},   {"1.5e3 MPa", 0.0, false},
      {"20 °C", 0.0, false},    {"20 degC", 0.0, false},  {"1 W/(m·K)", 0.0, false},
      {"20°C", 0.0, false},     {"abc", 0.0, false},      {"", 0.0, false},
      {"   ", 0.0, false},      {"1,5", 0.0, false},      {"1 000", 0.0, false},
      {"0x10", 0.0, false},     {"nan", 0.0, false},      {"NaN", 0.0, false},
      {"-inf", 0.0, false},     {"inf", 0.0, false},      {"Infinity", 0.0, false},
      {"1e400", 0.0, false}};
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(Quantity::parse(c.text, &ok), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(Quantity::parse(c.text), c.value) << c.text;
  }
}

TEST_F(HubTest, QuantityTexts) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{9.81, "9.81 m/s²"},       {0.00001, "1e-5 m/s²"},
                        {1e9, "1e9 m/s²"},         {1.5e10, "1.5e10 m/s²"},
                        {-2.5e-7, "-2.5e-7 m/s²"}, {1.23456789e-10, "1.23456789e-10 m/s²"},
                        {1e20, "1e20 m/s²"},       {1e100, "1e100 m/s²"}};
  for (const Case& c : cases)
    EXPECT_EQ(Quantity(c.value, Q(16), U(421)).getUserString2(), QString::fromUtf8(c.text));
  EXPECT_EQ(Quantity(2.0, Q(182), U(421)).getUserString2(), "2 ");
  EXPECT_EQ(Quantity(2.0, Q(16), U(999)).getUnitString(), "Unknown Unit");

  double v = 0;
  QString unit;
  EXPECT_EQ(Quantity(0.00001, Q(16), U(423)).getUserString(v, unit),
            QString::fromUtf8("1e-05 mm/s²"));
  EXPECT_EQ(v, 0.00001);
  EXPECT_EQ(unit, QString::fromUtf8("mm/s²"));

  // The value in another quantity's unit.
  const Quantity g(9.8, Q(16), U(421));
  EXPECT_EQ(g.get_value_as(Quantity(0.0, Q(16), U(423))), 9800.0);
  EXPECT_EQ(g.get_value_as(Quantity(1.0, Q(16), U(421))), 9.8);
  EXPECT_EQ(g.get_value_as(Quantity()), 9.8);
  EXPECT_EQ(Quantity(2.0, Q(182), U(1)).get_value_as(Quantity(0.0, Q(182), U(2))), 2.0);
}

// A host whose locale writes decimal commas (German, French) changes no number the units code
// reads or writes: typed values are read with the decimal point only, and the texts of values,
// lengths and file units keep the point and no digit groups, under the process's C and C++
// locales and Qt's default locale alike.
TEST_F(HubTest, TextsAndReadingIgnoreTheHostLocale) {
  const std::string savedC = std::setlocale(LC_ALL, nullptr);
  const std::locale savedCpp;
  const QLocale savedQt;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
    SCOPED_TRACE(name);
    if (!std::setlocale(LC_ALL, name)) continue;  // the locale is not installed here
    std::locale::global(std::locale(name));
    QLocale::setDefault(QLocale(QString::fromLatin1(name).left(5)));
    bool ok = false;
    EXPECT_EQ(Quantity::parse("1234.5", &ok), 1234.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Quantity::parse("1,5", &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Quantity::parse("1.234,5", &ok), 0.0);
    EXPECT_FALSE(ok);
    double v = 0;
    QString unit;
    const Quantity q(1234.5678, Q(16), U(421));
    EXPECT_EQ(q.getUserString2(), QString::fromUtf8("1234.5678 m/s²"));
    EXPECT_EQ(q.getUserString(v, unit), QString::fromUtf8("1234.5678 m/s²"));
    EXPECT_EQ(Quantity(-2.5e-7, Q(16), U(421)).getUserString2(), QString::fromUtf8("-2.5e-7 m/s²"));
    EXPECT_EQ(hub->schemaTranslate(Q(4), 1234.5), "1.23 m");
    // File units with powers, and their decomposition read back.
    EXPECT_EQ(hub->getAsciiUnitName(Q(26), U(10)), "kg_m^-3");
    EXPECT_EQ(hub->getUnitTypeByName(Q(26), "kg_m^-3"), 10);
    EXPECT_EQ(hub->convertByUnit(Q(26), 7.85, U(11), U(10)), 7850.0);
  }
  std::setlocale(LC_ALL, savedC.c_str());
  std::locale::global(savedCpp);
  QLocale::setDefault(savedQt);
}

TEST(Quantity, TextsWithoutHub) {
  UnitsHub::destruct();
  EXPECT_TRUE(Quantity(1.0, Q(16), U(421)).getUnitString().isEmpty());
  EXPECT_EQ(Quantity(1.0, Q(16), U(421)).getUserString2(), "1 ");
  EXPECT_EQ(Quantity(1.0, Q(16), U(421)).get_value_as(Quantity(0.0, Q(16), U(423))), 1.0);
}

TEST(Quantity, TravelsInsideQVariant) {
  const Quantity q(true, false, true, 1, 2, 3, Q(16), U(421));
  const QVariant v = QVariant::fromValue(q);
  ASSERT_TRUE(v.canConvert<Quantity>());
  const Quantity back = v.value<Quantity>();
  EXPECT_TRUE(back == q);
  EXPECT_TRUE(back.stateX);
  EXPECT_FALSE(back.stateY);
}
