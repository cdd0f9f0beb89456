/*
 * Declares the density property, which leaves storage to ScalarProperty and adds its descriptor
 * and writers.
 */
#pragma once

#include "ScalarProperty.h"

namespace kvMat {

/// Mass density: a constant or a table over temperature.
class Density : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(Density)
  Density();
  Density(double value, kvUnit::UnitType unit);

  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;
  // Adds to a JSON object instead of a stream, and reports failure by its result alone.
  bool write_ngsolve_json(nlohmann::json& config) override;

  static const char* sDensity;
  static const ScalarForm& scalarForm();
};

}  // namespace kvMat
