// The elastomers of the material library: measured curves for the hyperelastic fits.

#include <QObject>
#include <tuple>

#include "MatLibrary.h"
#include "MatPropTestData.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {

// May be null. unitOf() then answers UNIT_NONE and addTable() stores its numbers as they were
// passed, unconverted.
kvUnit::UnitsHub* hub() { return kvUnit::UnitsHub::_pcSingleton; }
kvUnit::UnitType unitOf(int quantity) {
  return hub() ? hub()->getDefaultUnitType(kvUnit::kvQuantity(quantity)) : kvUnit::UNIT_NONE;
}

// The display name goes through tr(), while the tooltip text becomes the library name
// untranslated. Group 3 is fixed here, so a material of another group cannot use this helper.
void setIdentity(MyMaterial& m, MaterialType type, const char* name, const char* tooltip) {
  m.setMaterialType(type);
  m.setName(QObject::tr(name));
  m.setLibraryGroup(3);
  m.setLibraryName(QString::fromUtf8(tooltip));
}

// Selects the property key and the test data class together in addTable(), so that the two cannot
// be paired wrongly by a caller.
enum Kind { Uniaxial, Biaxial, Shear, Volumetric };

// A table of points measured at one temperature in °C (unset: none given), stresses in Pa, both
// turned into the current unit system. The temperature is a temperature: 21 °C is 294.15 K, not
// 21 K.
void addTable(MyMaterial& m, Kind kind, double celsius, const std::vector<double>& x, const std::vector<double>& pascal) {
  const kvUnit::UnitType uT = unitOf(8), uP = unitOf(13);
  // An unset temperature has to skip the conversion: scaling or shifting the marker would turn it
  // into an ordinary number that isUnset() might no longer recognise.
  const double t = isUnset(celsius) || !hub()
                       ? celsius
                       : hub()->convertByUnit(kvUnit::kvQuantity(8), celsius, kvUnit::UnitType(32), uT);
  // The test data takes a temperature for each point, so the single value is repeated to the
  // length of x.
  const std::vector<double> temperatures(x.size(), t);
  // Point i of the table is x[i] with pascal[i]. The two lists must have the same length and
  // order, and nothing here checks it.
  const std::vector<double> stress =
      hub() ? hub()->convertByUnit(kvUnit::kvQuantity(13), pascal, kvUnit::UnitType(51), uP) : pascal;
  // The objects receive uT and uP, the same units the columns were just converted to, so numbers
  // and units agree.
  switch (kind) {
    case Uniaxial: m.addMatProperty(MatPropertyType::UniaxialTestData, new UniaxialTestData(temperatures, x, stress, uT, uP)); break;
    case Biaxial: m.addMatProperty(MatPropertyType::BiaxialTestData, new BiaxialTestData(temperatures, x, stress, uT, uP)); break;
    case Shear: m.addMatProperty(MatPropertyType::ShearTestData, new ShearTestData(temperatures, x, stress, uT, uP)); break;
    case Volumetric:
      m.addMatProperty(MatPropertyType::VolumetricTestData, new VolumetricTestData(temperatures, x, stress, uT, uP));
      break;
  }
}

// Points through the given (index, x, y) anchors, straight between them.
void through(const std::vector<std::tuple<int, double, double>>& anchors, std::vector<double>& x, std::vector<double>& y) {
  // The last anchor's index fixes the number of points: an anchor at 64 gives 65. The list must
  // not be empty, and it should start at index 0, because points before the first anchor would
  // stay 0.
  const int n = std::get<0>(anchors.back()) + 1;
  x.assign(std::size_t(n), 0);
  y.assign(std::size_t(n), 0);
  for (std::size_t a = 0; a + 1 < anchors.size(); ++a) {
    const auto [i0, x0, y0] = anchors[a];
    const auto [i1, x1, y1] = anchors[a + 1];
    // Both ends are included, so an inner anchor is written twice; the second write has f = 0 and
    // leaves the anchor's exact values, free of rounding from the segment before.
    for (int i = i0; i <= i1; ++i) {
      // Indices must rise from anchor to anchor, or this divides by zero. Between (2, 0.022715,
      // 140359) and (32, 0.343781, 835188), point 17 has f = 15 / 30 = 0.5 and becomes x =
      // 0.183248, y = 487773.5.
      const double f = double(i - i0) / double(i1 - i0);
      x[std::size_t(i)] = x0 + f * (x1 - x0);
      y[std::size_t(i)] = y0 + f * (y1 - y0);
    }
  }
}

// Shared by the uniaxial tables of the Mooney-Rivlin elastomer and the neoprene rubber. Both
// stress lists hold 23 values matched to these 23 strains by position, so adding, removing or
// reordering a strain means changing both lists too.
const std::vector<double> mooneyStrains{0.1338, 0.2675, 0.3567, 0.6242, 0.8917, 1.1592, 1.4268, 2.051,
                                        2.586,  3.0318, 3.7898, 4.3694, 4.8153, 5.172,  5.4395, 5.707,
                                        5.9299, 6.0637, 6.1975, 6.3312, 6.465,  6.5541, 6.6433};

}  // namespace

ElastomerMooneyRivlin::ElastomerMooneyRivlin() { initialize(); }
void ElastomerMooneyRivlin::initialize() {
  setIdentity(*this, 43, "Elastomer (Mooney-Rivlin)", "Elastomer Mooney Rivlin");
  // Pairs run by position: strain 0.1338 goes with 494.1 Pa and strain 6.6433 with 483751.5 Pa.
  addTable(*this, Uniaxial, 21, mooneyStrains,
           {494.1474492, 912.7972764, 1172.453938, 1941.495468, 2803.754154, 3869.063522, 5245.395513, 10378.82012,
            18192.58268, 28438.67868, 57755.1982,  94951.87682, 135751.6191, 178064.7612, 216504.4272, 261538.9311,
            304701.5076, 333300.2826, 364061.2544, 397079.5705, 432533.1159, 457543.8578, 483751.5301});
}

ElastomerNeoHookean::ElastomerNeoHookean() { initialize(); }
void ElastomerNeoHookean::initialize() {
  setIdentity(*this, 42, "Elastomer (Neo-Hookean)", "Elastomer NeoHookean");
  // These strains are close to mooneyStrains but rounded differently, so the table carries its own
  // list of 23.
  addTable(*this, Uniaxial, 21,
           {0.134, 0.268, 0.357, 0.624, 0.892, 1.16, 1.43, 2.05, 2.59, 3.03, 3.79, 4.37, 4.82, 5.17, 5.44, 5.71, 5.93,
            6.06, 6.2, 6.33, 6.47, 6.55, 6.64},
           {142032.056, 288890.444, 386796.036, 670860.148, 944582.12,  1199688.24, 1454794.36, 2027059.44,
            2509692.64, 2902693.96, 3564590.92, 4067908.4,  4454014.96, 4764279.16, 4998701,    5226228.08,
            5419281.36, 5536492.28, 5653703.2,  5770914.12, 5881230.28, 5957072.64, 6039809.76});
  // The shear points lie close to a straight line of 337843 Pa per unit strain: strain 0.5 has
  // 168921.62 Pa, half the value at strain 1.
  addTable(*this, Shear, 21, {0.01, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1},
           {3378.4324, 16892.162, 33784.324, 67637.5956, 101352.972, 135137.296, 168921.62, 202705.944, 236490.268,
            270274.592, 304058.916, 337843.24});
}

ElastomerOgden::ElastomerOgden() { initialize(); }
void ElastomerOgden::initialize() {
  setIdentity(*this, 44, "Elastomer (Ogden)", "Elastomer Ogden");
  // Even steps of 1/11 up to 2, used for both the uniaxial and the shear table; their stress lists
  // must each keep 22 values. The biaxial and volumetric tables bring their own x columns.
  const std::vector<double> strains{0.09091, 0.18182, 0.27273, 0.36364, 0.45455, 0.54546, 0.63636, 0.72727,
                                    0.81818, 0.90909, 1,       1.09091, 1.18182, 1.27273, 1.36364, 1.45455,
                                    1.54545, 1.63636, 1.72727, 1.81818, 1.90909, 2};
  addTable(*this, Uniaxial, 21, strains,
           {33698.89792, 57591.79238, 76613.19417, 93404.69267, 109483.9625, 125787.312,  142937.338,  161382.8894,
            181472.8411, 203494.7045, 227703.5859, 254331.149,  283598.0262, 315716.5762, 350895.0207, 389344.3393,
            431266.5485, 476874.007,  526377.6943, 579985.8322, 637916.2952, 700383.5103});
  addTable(*this, Biaxial, 21,
           {0.27562, 0.55125, 0.82687, 1.10249, 1.37811, 1.65374, 1.92935, 2.20499, 2.48062, 2.75625, 3.03187,
            3.30747, 3.58307, 3.8587,  4.13433, 4.40995, 4.68556, 4.96119, 5.23682, 5.51248, 5.78809, 6.06371},
           {151848.8153, 323996.4935, 568836.3159, 914100.386,  1382178.748, 1996115.757, 2779512.178, 3756685.828,
            4952795.688, 6393710.896, 8106031.437, 10117163.98, 12455177.1,  15148546.14, 18226711.75, 21715736.1,
            25653747.22, 30068462.05, 34990769.1,  40453004.82, 46488057.2,  53129090.03});
  // No temperature is stated for this table, so the unset marker is passed and reaches the test
  // data unchanged. Writing 21 here would claim a test temperature that the data does not give.
  addTable(*this, Shear, unsetValue(), strains,
           {38442.56175, 66998.31345, 90702.63623, 112248.7612, 133181.2526, 154446.0714, 176667.1934, 200303.8096,
            225695.1423, 253127.3239, 282849.9448, 315090.532,  350064.8916, 387982.6242, 429047.1253, 473465.2376,
            521438.2882, 573171.0515, 628872.4386, 688750.6712, 753018.1082, 821889.8658});
  // The x values lie below 1 and the stress falls as they rise towards it, from 170146.8 Pa at
  // 0.729 to 5884.6 Pa at 0.98643. In the strain tables above, both columns rise together.
  addTable(*this, Volumetric, unsetValue(),
           {0.729,   0.7401,  0.75131, 0.76264, 0.77408, 0.78563, 0.7973,  0.80908, 0.82098, 0.833,   0.84513,
            0.85738, 0.86974, 0.88222, 0.89483, 0.90755, 0.92039, 0.93336, 0.94644, 0.95965, 0.97297, 0.98643},
           {170146.8189, 158898.7074, 148200.1083, 138008.9635, 128283.2151, 118984.9417, 110080.3592, 101536.3726,
            93321.95555, 85409.52898, 77772.8928,  70387.22589, 63229.49974, 56278.13376, 49512.71946, 42914.29624,
            36464.7309,  30147.06231, 23945.08779, 17843.63888, 11828.09868, 5884.608712});
}

ElastomerUniaxialBiaxialShear::ElastomerUniaxialBiaxialShear() { initialize(); }
void ElastomerUniaxialBiaxialShear::initialize() {
  setIdentity(*this, 66, "Elastomer (Uniaxial, Biaxial, and Shear)", "Elastomer (Uniaxial, Biaxial, and Shear)");
  // These tables bypass addTable(): the values stay in °C and MPa as written and are stored with
  // those units, whatever the hub's defaults are. Stresses added here must therefore be in MPa,
  // not Pa.
  const kvUnit::UnitType celsius = kvUnit::UnitType(32), MPa = kvUnit::UnitType(56);
  // Builds the temperature column, 23 °C repeated n times. The n at each call must equal the
  // number of points in that table: 10, 11 and 8.
  auto t = [](std::size_t n) { return std::vector<double>(n, 23.0); };
  addMatProperty(MatPropertyType::UniaxialTestData,
                 new UniaxialTestData(t(10), {0, 0.02, 0.06, 0.28, 0.47, 0.67, 0.77, 0.82, 0.85, 0.89},
                                      {0, 0.08, 0.12, 0.3, 0.4, 0.57, 0.7, 0.78, 0.9, 1}, celsius, MPa));
  addMatProperty(MatPropertyType::BiaxialTestData,
                 new BiaxialTestData(t(11), {0, 0.02, 0.06, 0.12, 0.28, 0.43, 0.57, 0.65, 0.72, 0.8, 0.89},
                                     {0, 0.14, 0.25, 0.4, 0.6, 0.8, 0.95, 1.16, 1.4, 1.72, 2.4}, celsius, MPa));
  addMatProperty(MatPropertyType::ShearTestData,
                 new ShearTestData(t(8), {0, 0.02, 0.07, 0.2, 0.59, 0.73, 0.83, 0.89},
                                   {0, 0.08, 0.2, 0.37, 0.71, 0.92, 1.1, 1.28}, celsius, MPa));
}

ElastomerYeoh::ElastomerYeoh() { initialize(); }
void ElastomerYeoh::initialize() {
  setIdentity(*this, 35, "Elastomer (Yeoh)", "Elastomer Yeoh");
  std::vector<double> x, y;
  // The curve is steep at its start, so the first two steps are anchored singly and the long,
  // flatter rest by two straight runs. The three curves come out with 65, 51 and 53 points.
  through({{0, 0, 0}, {1, 0.011665, 85112}, {2, 0.022715, 140359}, {32, 0.343781, 835188}, {64, 0.67866, 1541960}}, x, y);
  addTable(*this, Uniaxial, 21, x, y);
  // x and y can be reused because through() assigns both anew, dropping the previous curve.
  through({{0, 0, 0}, {1, 0.005654, 123750}, {2, 0.012419, 200811}, {25, 0.190032, 959818}, {50, 0.438326, 1811947}}, x, y);
  addTable(*this, Biaxial, 21, x, y);
  through({{0, 0, 0}, {1, 0.012065, 139433}, {2, 0.025226, 227981}, {26, 0.32731, 1022877}, {52, 0.660926, 1769177}}, x, y);
  addTable(*this, Shear, 21, x, y);
}

NeopreneRubber::NeopreneRubber() { initialize(); }
void NeopreneRubber::initialize() {
  setIdentity(*this, 45, "Neoprene Rubber", "Neoprene Rubber");
  addTable(*this, Uniaxial, 21, mooneyStrains,
           {10691.01486, 16800.46169, 21382.71919, 29019.35536, 36655.99154, 41237.55956, 47347.0064,  61093.08941,
            73311.2936,  85530.18728, 111494.4745, 137458.7617, 161895.8596, 189388.0256, 213825.1235, 238262.2213,
            264226.5085, 290190.7957, 314627.8936, 340592.1808, 366557.1575, 392521.4447, 442922.8298});
  // The biaxial, shear and volumetric tables have their own x columns, with 16, 12 and 4 points;
  // just the uniaxial one relies on the shared strains.
  addTable(*this, Biaxial, 21,
           {0.02, 0.06, 0.11, 0.14, 0.2, 0.31, 0.42, 0.68, 0.94, 1.49, 2.03, 2.43, 2.75, 3.07, 3.26, 3.45},
           {6470.042784, 10962.6684,  16607.40841, 18078.06072, 22918.18224, 30528.61833, 35735.54108, 45521.96342,
            53637.09594, 67470.05293, 87115.98208, 101217.8347, 119968.824,  138624.6656, 154788.741,  169976.5183});
  addTable(*this, Shear, 21, {0.1034, 0.1724, 0.2828, 0.4276, 0.8483, 1.3862, 2, 2.4897, 3.0345, 3.4483, 3.7793, 4.0621},
           {11031.616, 16547.424, 23166.3936, 28957.992, 41368.56, 53779.128, 66189.696, 76669.7312, 89356.0896,
            102594.0288, 114315.1208, 125484.632});
  addTable(*this, Volumetric, 21, {0.8847, 0.9127, 0.9412, 0.9703}, {1593379.036, 1207961.952, 814960.632, 413685.6});
}

// The gaskets belong to group 2, so they set name and group themselves instead of calling
// setIdentity(), which would put them in group 3. No material type is set here.
GasketLinearUnloading::GasketLinearUnloading() {
  setName(QObject::tr("Gasket Linear Unloading"));
  setLibraryGroup(2);
  setLibraryName("Gasket Linear Unloading");
}

GasketNonlinearUnloading::GasketNonlinearUnloading() {
  setName(QObject::tr("Gasket Nonlinear Unloading"));
  setLibraryGroup(2);
  setLibraryName("Gasket Nonlinear Unloading");
}

}  // namespace kvMat
