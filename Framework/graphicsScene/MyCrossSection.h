#pragma once

#include <string>
#include <vector>

#include <QString>
#include <boost/signals2/signal.hpp>

#include "BeamType.h"
#include "KVObjectState.h"

namespace kvNum {

/// One beam cross-section: its shape, seven named dimensions (b, B, h, H, d, d1, t) in its own
/// length unit, and the section properties computed last. The section owns its signals and
/// not its listeners; destroying it disconnects every listener.
class MyCrossSection {
public:
  /// Emitted after a single dimension was set.
  boost::signals2::signal<void()> signalSectionChanged;
  /// Emitted with the type whenever the beam type is set.
  boost::signals2::signal<void(BeamType)> signalBeamTypeChanged;
  /// Emitted with the unit whenever the length unit is set.
  boost::signals2::signal<void(const QString&)> signalLengthUnitChanged;
  /// Emitted after one dimension or all of them were set.
  boost::signals2::signal<void()> signalDimensionChanged;

  MyCrossSection();
  MyCrossSection(unsigned int id, const QString& name);
  /// Takes the source's type and dimensions only.
  MyCrossSection(const MyCrossSection& other);
  /// Copies the type and the dimensions only; emits nothing.
  MyCrossSection& operator=(const MyCrossSection& other);
  ~MyCrossSection();

  void initMyCrossSection(BeamType type, const QString& lengthUnit);
  void initData();
  void setName(const char* text);
  void setName(const QString& name);
  const QString& getName() const { return name; }
  unsigned int getId() const { return id; }

  BeamType getBeamType() const { return beamType; }
  double getValue_b() const { return b; }
  double getValue_bigB() const { return B; }
  double getValue_h() const { return h; }
  double getValue_bigH() const { return H; }
  double getValue_d() const { return d; }
  double getValue_d1() const { return d1; }
  double getValue_t() const { return t; }

  /// All seven dimensions, b, B, h, H, d, d1, t.
  bool getDimensionData(std::vector<double>& values) const;
  /// The type and its dimension list; false (values untouched) for a type outside 1 to 8.
  bool getDimensionData(BeamType& type, std::vector<double>& values) const;
  /// Name (UTF-8), type and all seven dimensions, whatever the type.
  bool getData(unsigned int index, std::string& name, BeamType& type,
               std::vector<double>& values) const;
  const QString& getLengthUnit() const { return lengthUnit; }
  /// The results stored last: none, eight unset values, or eight computed values.
  const std::vector<double>& getResults() const { return results; }

  void setValue_b(double value);
  void setValue_bigB(double value);
  void setValue_h(double value);
  void setValue_bigH(double value);
  void setValue_d(double value);
  void setValue_d1(double value);
  void setValue_t(double value);
  /// Seven values replace all dimensions and unset the results; any other length is ignored.
  void setDimensionData(const std::vector<double>& values);
  void setBeamType(BeamType type);
  /// Stores the unit; the dimensions are not converted.
  void setLengthUnit(const QString& unit);

  /// 0 Undefined (no type, no unit or an unset dimension), 2 Error (a dimension not a positive
  /// finite number, or an unknown type), 3 Valid.
  int checkInputs() const;
  /// Computes [A, Ixx, Iyy, Xc, Yc, Sxx, Syy, J] into results; false and results empty when
  /// the section has no shape.
  bool calculateCrossSection(std::vector<double>& results);

private:
  void setOne(double& field, double value);

  unsigned int id = 0;
  QString name;
  BeamType beamType = BEAM_I;
  double b = 10.0;
  double B = 50.0;
  double h = 10.0;
  double H = 50.0;
  double d = 40.0;
  double d1 = 30.0;
  double t = 6.0;
  QString lengthUnit;
  std::vector<double> results;
};

}  // namespace kvNum
