#pragma once

// The built-in library materials: classes that build their properties from fixed literals,
// converted into the current unit system's default units when the material is made.

#include "MyMaterial.h"

namespace kvMat {

/// What a library material class shares: its literals turned into default units.
class LibraryMaterial : public MyMaterial {
 public:
  void Free() override { delete this; }

 protected:
  /// The literal `value` in `from`, converted into the default unit of `target` (through the
  /// family of `quantity`).
  static double convert(int quantity, double value, int from, int target);
  static kvUnit::UnitType defaultUnit(int quantity);
  /// The identity of the material (name as given, or translated).
  void identify(MaterialType type, const char* name, bool translated, int group, const char* tooltip);
};

/// The values of a linear metal; unset entries (NaN) are not added.
struct MetalData {
  double density, expansion, youngs, poisson, tensileYield, compressiveYield, tensileUltimate,
      compressiveUltimate, conductivity, specificHeat;
};

/// Adds the basic, elastic, strength and thermal properties of a metal in library order.
void addMetalProperties(MyMaterial& m, const MetalData& d, bool withStrainLife);

#define KV_LIBRARY_MATERIAL(cls)                       \
  class cls : public LibraryMaterial {                 \
   public:                                             \
    cls();                                             \
    static MyMaterial* Create() { return new cls; }    \
                                                       \
   private:                                            \
    void initialize();                                 \
  };

class StructuralSteel : public LibraryMaterial {
 public:
  StructuralSteel();
  StructuralSteel(unsigned id, const char* name);
  static MyMaterial* Create() { return new StructuralSteel; }

 private:
  void initialize();
};

KV_LIBRARY_MATERIAL(AluminumAlloy)
KV_LIBRARY_MATERIAL(GrayCastIron)
KV_LIBRARY_MATERIAL(StainlessSteel)
KV_LIBRARY_MATERIAL(TitaniumAlloy)
KV_LIBRARY_MATERIAL(CopperAlloy)
KV_LIBRARY_MATERIAL(Solder)
KV_LIBRARY_MATERIAL(Tungsten)
KV_LIBRARY_MATERIAL(Brass)
KV_LIBRARY_MATERIAL(Bronze)
KV_LIBRARY_MATERIAL(Copper)
KV_LIBRARY_MATERIAL(NodularCastIron)

/// Complete, but made by no part of the system (it has no producer).
class MagnesiumAlloy : public MyMaterial {
 public:
  MagnesiumAlloy();

 private:
  void initialize();
};

/// A zinc entry without data: made only when asked for by its number.
class Zinc : public LibraryMaterial {
 public:
  Zinc();
  static MyMaterial* Create() { return new Zinc; }
};

class Air : public LibraryMaterial {
 public:
  Air();
  Air(unsigned id, const char* name);
  static MyMaterial* Create() { return new Air; }

 private:
  void initialize();
};

KV_LIBRARY_MATERIAL(Argon)
KV_LIBRARY_MATERIAL(ArgonLiquid)
KV_LIBRARY_MATERIAL(Ash)
KV_LIBRARY_MATERIAL(WaterLiquid)
KV_LIBRARY_MATERIAL(WaterVapor)

KV_LIBRARY_MATERIAL(Concrete)
KV_LIBRARY_MATERIAL(Diamond)
KV_LIBRARY_MATERIAL(Granite)
KV_LIBRARY_MATERIAL(Teflon)
KV_LIBRARY_MATERIAL(Wood)
KV_LIBRARY_MATERIAL(Sapphire)

/// Complete, but made by no part of the system (no producer).
class ConcreteNL : public MyMaterial {
 public:
  ConcreteNL();

 private:
  void initialize();
};

/// Complete, but made by no part of the system (no producer).
class Polyethylene : public MyMaterial {
 public:
  Polyethylene();

 private:
  void initialize();
};

/// Complete, but made by no part of the system (no producer). Its permeability and resistivity
/// belong to the electromagnetic properties and are not carried yet.
class SiliconAnisotropic : public MyMaterial {
 public:
  SiliconAnisotropic();

 private:
  void initialize();
};

/// The base of the atoms: one property, the atomic mass in amu.
class AtomBase : public LibraryMaterial {
 public:
  AtomBase();

 protected:
  /// The identity of an atom and the mass of its element in amu.
  void setAtom(MaterialType type, const char* name, double mass);

 private:
  void initialize();
};

#define KV_ATOM(cls)                                \
  class cls : public AtomBase {                     \
   public:                                          \
    cls();                                          \
    static MyMaterial* Create() { return new cls; } \
  };
KV_ATOM(AtomH)
KV_ATOM(AtomHe)
KV_ATOM(AtomLi)
KV_ATOM(AtomBe)
KV_ATOM(AtomB)
KV_ATOM(AtomC)
KV_ATOM(AtomN)
KV_ATOM(AtomO)
KV_ATOM(AtomF)
KV_ATOM(AtomNe)
KV_ATOM(AtomNa)

KV_LIBRARY_MATERIAL(ElastomerMooneyRivlin)
KV_LIBRARY_MATERIAL(ElastomerNeoHookean)
KV_LIBRARY_MATERIAL(ElastomerOgden)
KV_LIBRARY_MATERIAL(ElastomerUniaxialBiaxialShear)
KV_LIBRARY_MATERIAL(ElastomerYeoh)
KV_LIBRARY_MATERIAL(NeopreneRubber)

/// Gasket entries without data; the factory does not know them.
class GasketLinearUnloading : public MyMaterial {
 public:
  GasketLinearUnloading();
};
class GasketNonlinearUnloading : public MyMaterial {
 public:
  GasketNonlinearUnloading();
};

KV_LIBRARY_MATERIAL(ElectricalSteelNGO_AKSteelsM19)
KV_LIBRARY_MATERIAL(ElectricalSteelGO_ATIsM6)
KV_LIBRARY_MATERIAL(CobaltSteel_Carpenters50A)
KV_LIBRARY_MATERIAL(Metglas_2605SA1)
KV_LIBRARY_MATERIAL(NickelSteel_Carpenters49NGO)
KV_LIBRARY_MATERIAL(LowCarbonSteel_MildSteel)
KV_LIBRARY_MATERIAL(SS416)
KV_LIBRARY_MATERIAL(Supermendure)

KV_LIBRARY_MATERIAL(Ferrite)
KV_LIBRARY_MATERIAL(IronPowderCore_Micrometals30Material)
KV_LIBRARY_MATERIAL(AlloyPowderCore_MagneticsKoolMu40mu)
KV_LIBRARY_MATERIAL(Ferrite_MagneticsPMaterial)

/// Complete, but made by no part of the system (no producer); it carries no data.
class MHzFerrite_Ferroxcube3B1 : public MyMaterial {
 public:
  MHzFerrite_Ferroxcube3B1();

 private:
  void initialize();
};

#define KV_TDK_GRADE(cls)                           \
  class cls : public LibraryMaterial {              \
   public:                                          \
    cls();                                          \
    static MyMaterial* Create() { return new cls; } \
    QString getDescription() const;                 \
                                                    \
   private:                                         \
    void initialize();                              \
  };
KV_TDK_GRADE(TDK_N48)
KV_TDK_GRADE(TDK_N45)
KV_TDK_GRADE(TDK_N30)
KV_TDK_GRADE(TDK_T38)
KV_TDK_GRADE(TDK_T66)
KV_TDK_GRADE(TDK_N49)
KV_TDK_GRADE(TDK_N87)
KV_TDK_GRADE(TDK_N97)
KV_TDK_GRADE(TDK_N41)
KV_TDK_GRADE(TDK_K1)
KV_TDK_GRADE(TDK_M33)
KV_TDK_GRADE(TDK_PC200)

/// Registers the producers of the library materials with the material factory.
void registerLibraryMaterials();

}  // namespace kvMat
