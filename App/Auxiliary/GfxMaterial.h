#pragma once

#include <cstdint>

#include "Color.h"

namespace Obj {

/// Surface shading parameters: four lighting colours, a shininess and a transparency (each 0
/// to 1), and the number of the named preset that produced them (UserDefined for values set
/// by hand or by a name that matches no preset).
class GfxMaterial {
 public:
  enum MaterialType : std::uint32_t {
    Default = 0,
    Brass = 1,
    Bronze = 2,
    Copper = 3,
    Gold = 4,
    Pewter = 5,
    Plaster = 6,
    Plastic = 7,
    Silver = 8,
    Steel = 9,
    Stone = 10,
    ShinyPlastic = 11,
    Satin = 12,
    Metalized = 13,
    NeonGNC = 14,
    Chrome = 15,
    Aluminium = 16,
    Obsidian = 17,
    NeonPHC = 18,
    Jade = 19,
    Ruby = 20,
    Emerald = 21,
    UserDefined = 22
  };

  /// The values of the "Steel" preset, with the type UserDefined.
  GfxMaterial();
  /// Everything zero, then set(name).
  explicit GfxMaterial(const char* name);
  /// Everything zero, then set_type(type).
  explicit GfxMaterial(MaterialType type);

  /// The preset of that exact (case-sensitive) name; an unknown or null name sets the type
  /// UserDefined and leaves every other field.
  void set(const char* name);
  /// Stores the type; 1 to 21 take that preset, UserDefined keeps the values, 0 and every
  /// other value take the "Default" values (the type keeps the value given).
  void set_type(MaterialType type);
  /// A random preset, 0 to 21.
  void setRandomType();

  bool operator==(const GfxMaterial& other) const;
  bool operator!=(const GfxMaterial& other) const { return !(*this == other); }

  Color ambient;
  Color diffuse;
  Color specular;
  Color emissive;
  float shininess = 0.0f;
  float transparency = 0.0f;
  MaterialType type = UserDefined;

 private:
  void takePreset(int index);
};

}  // namespace Obj
