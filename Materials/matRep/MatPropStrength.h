#pragma once

// The strength limits of an isotropic material: tensile and compressive yield and ultimate
// strengths. No solver deck reads them; strength laws and failure checks do.

#include "ScalarProperty.h"

namespace kvMat {

/// What the four strength classes share: one stress, checked for sign but never refusing a deck.
class StrengthLimit : public ScalarProperty {
 public:
  /// Strength limits reach no solver deck, so they never hold a material's deck back.
  Interface::eKVObjectState checkInputs() override { return Interface::Valid; }

 protected:
  using ScalarProperty::ScalarProperty;
};

class TensileYieldStrength : public StrengthLimit {
  KV_MAT_PROPERTY_HEADER(TensileYieldStrength)
  TensileYieldStrength();
  TensileYieldStrength(double value, kvUnit::UnitType unit);
  static const ScalarForm& scalarForm();
};

class CompressiveYieldStrength : public StrengthLimit {
  KV_MAT_PROPERTY_HEADER(CompressiveYieldStrength)
  CompressiveYieldStrength();
  CompressiveYieldStrength(double value, kvUnit::UnitType unit);
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                            kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                            double value, kvUnit::UnitType unit) override;
  static const ScalarForm& scalarForm();
};

class TensileUltimateStrength : public StrengthLimit {
  KV_MAT_PROPERTY_HEADER(TensileUltimateStrength)
  TensileUltimateStrength();
  TensileUltimateStrength(double value, kvUnit::UnitType unit);
  static const ScalarForm& scalarForm();
};

class CompressiveUltimateStrength : public StrengthLimit {
  KV_MAT_PROPERTY_HEADER(CompressiveUltimateStrength)
  CompressiveUltimateStrength();
  CompressiveUltimateStrength(double value, kvUnit::UnitType unit);
  static const ScalarForm& scalarForm();
};

}  // namespace kvMat
