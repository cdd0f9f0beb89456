/*
 * Holds one beam section's inputs, tells listeners when they change and has them computed. Single
 * setters store the value first and signal afterwards, so a listener that reads back sees the new
 * state. For a calculation the type selects both the dimension list and the shape object that
 * works on it, and eight numbers must come back to count as success. checkInputs is a separate
 * grading that calculateCrossSection does not call.
 */
#include "MyCrossSection.h"

#include <cmath>
#include <memory>

#include "BeamAngle.h"
#include "BeamC.h"
#include "BeamHollowCircle.h"
#include "BeamHollowRectangle.h"
#include "BeamI.h"
#include "BeamRectangle.h"
#include "BeamRoundBar.h"
#include "BeamT.h"
#include "kvUnitSentinel.h"

namespace kvNum {

namespace {

std::unique_ptr<BeamBase> makeShape(BeamType type) {
  switch (type) {
    case BEAM_I: return std::make_unique<BeamI>();
    case BEAM_T: return std::make_unique<BeamT>();
    case BEAM_RECTANGLE: return std::make_unique<BeamRectangle>();
    case BEAM_C: return std::make_unique<BeamC>();
    case BEAM_HOLLOW_RECTANGLE: return std::make_unique<BeamHollowRectangle>();
    case BEAM_ROUND_BAR: return std::make_unique<BeamRoundBar>();
    case BEAM_ANGLE: return std::make_unique<BeamAngle>();
    case BEAM_HOLLOW_CIRCLE: return std::make_unique<BeamHollowCircle>();
    default: return nullptr;
  }
}

}  // namespace

MyCrossSection::MyCrossSection() = default;

MyCrossSection::MyCrossSection(unsigned int id_, const QString& name_) : id(id_), name(name_) {}

// The copy starts with id 0, no name, no unit, no results and no listeners. Until a unit is set,
// checkInputs grades it Undefined.
MyCrossSection::MyCrossSection(const MyCrossSection& other)
    : beamType(other.beamType),
      b(other.b),
      B(other.B),
      h(other.h),
      H(other.H),
      d(other.d),
      d1(other.d1),
      t(other.t) {}

MyCrossSection& MyCrossSection::operator=(const MyCrossSection& other) {
  if (this == &other) return *this;
  beamType = other.beamType;
  b = other.b;
  B = other.B;
  h = other.h;
  H = other.H;
  d = other.d;
  d1 = other.d1;
  t = other.t;
  return *this;
}

MyCrossSection::~MyCrossSection() = default;

// Writes the members directly, so no listener is told; the results stay as they were.
void MyCrossSection::initMyCrossSection(BeamType type, const QString& unit) {
  beamType = type;
  lengthUnit = unit;
  initData();
}

void MyCrossSection::initData() {
  b = 10.0;
  B = 50.0;
  h = 10.0;
  H = 50.0;
  d = 40.0;
  d1 = 30.0;
  t = 6.0;
}

void MyCrossSection::setName(const char* text) {
  name = text ? QString::fromUtf8(text) : QString();
}

void MyCrossSection::setName(const QString& value) { name = value; }

bool MyCrossSection::getDimensionData(std::vector<double>& values) const {
  values.assign({b, B, h, H, d, d1, t});
  return true;
}

bool MyCrossSection::getDimensionData(BeamType& type, std::vector<double>& values) const {
  type = beamType;
  switch (beamType) {
    case BEAM_I:
    case BEAM_T:
    case BEAM_C:
    case BEAM_HOLLOW_RECTANGLE: values.assign({b, B, h, H}); return true;
    case BEAM_RECTANGLE: values.assign({B, H}); return true;
    case BEAM_ROUND_BAR: values.assign({d}); return true;
    case BEAM_ANGLE: values.assign({b, d, t}); return true;
    case BEAM_HOLLOW_CIRCLE: values.assign({d, d1}); return true;
    default: return false;
  }
}

bool MyCrossSection::getData(unsigned int, std::string& nameOut, BeamType& type,
                             std::vector<double>& values) const {
  nameOut = name.toUtf8().toStdString();
  type = beamType;
  return getDimensionData(values);
}

void MyCrossSection::setOne(double& field, double value) {
  field = value;
  signalDimensionChanged();
  signalSectionChanged();
}

void MyCrossSection::setValue_b(double value) { setOne(b, value); }
void MyCrossSection::setValue_bigB(double value) { setOne(B, value); }
void MyCrossSection::setValue_h(double value) { setOne(h, value); }
void MyCrossSection::setValue_bigH(double value) { setOne(H, value); }
void MyCrossSection::setValue_d(double value) { setOne(d, value); }
void MyCrossSection::setValue_d1(double value) { setOne(d1, value); }
void MyCrossSection::setValue_t(double value) { setOne(t, value); }

void MyCrossSection::setDimensionData(const std::vector<double>& values) {
  // The order must match the seven-value getDimensionData, which makes the two a round trip.
  if (values.size() != 7) return;
  b = values[0];
  B = values[1];
  h = values[2];
  H = values[3];
  d = values[4];
  d1 = values[5];
  t = values[6];
  // Unset before the signal, so that a listener never reads results of the old dimensions.
  results.assign(8, kvUnit::invalidValue());
  signalDimensionChanged();
}

void MyCrossSection::setBeamType(BeamType type) {
  beamType = type;
  signalBeamTypeChanged(type);
}

void MyCrossSection::setLengthUnit(const QString& unit) {
  lengthUnit = unit;
  signalLengthUnitChanged(unit);
}

// Undefined outranks Error: an unset dimension is reported before a bad one. All seven dimensions
// count, also those the shape does not use, so a round bar with h = 0 grades as Error.
int MyCrossSection::checkInputs() const {
  if (beamType == BEAM_NONE || lengthUnit.isEmpty()) return Interface::Undefined;
  const double all[] = {b, B, h, H, d, d1, t};
  for (double v : all)
    if (kvUnit::isInvalidValue(v)) return Interface::Undefined;
  // A type read from a file outside the eight shapes has nothing to compute.
  if (!isBeamShape(beamType)) return Interface::Error;
  for (double v : all)
    if (!std::isfinite(v) || v <= 0.0) return Interface::Error;
  return Interface::Valid;
}

bool MyCrossSection::calculateCrossSection(std::vector<double>& out) {
  out.clear();
  std::vector<double> dims;
  BeamType type = BEAM_NONE;
  if (!getDimensionData(type, dims)) return false;
  // Never null here: getDimensionData has already turned away every type for which makeShape has
  // no object.
  std::unique_ptr<BeamBase> shape = makeShape(type);
  if (!shape->calculateAll(dims, results) || results.size() != 8) return false;
  // A caller inside the class may pass the results member itself, which is then already filled. On
  // failure out stays empty.
  if (&out != &results) out = results;
  return true;
}

}  // namespace kvNum
