#include "CAEBodyC.h"
#include "CAEContact.h"
#include "CaseFixture.h"
#include "CodeAsterControl.h"
#include "DriverAsterDataWriteMesh.h"
#include "DriverGmshDataWriteMesh.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropOrthotropicElasticity.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "MyMaterialBase.h"
#include "UnitBase.h"
#include "UnitsHub.h"
#include "kvUnitTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <regex>
#include <set>

using namespace kvCAE;
using namespace caseTest;

namespace {

/// An isotropic elastic material (E, nu) with a density.
class ElasticMaterial : public kvMat::MyMaterialBase {
 public:
  ElasticMaterial(unsigned id, double E, double nu, double rho) : e(E), poisson(nu), density(rho) { setId(id); }
  bool hasProperty(kvMat::MatPropertyType kind) const override {
    return static_cast<int>(kind) == 514 || (static_cast<int>(kind) == 4 && density > 0.0);
  }
  bool getPropertyValue(kvMat::MatPropertyType kind, const char* name, kvMat::SeparatorVariantType& cell, double& value,
                        std::vector<double>&, std::vector<double>&) override {
    cell = kvMat::SeparatorVariantType(1);
    if (static_cast<int>(kind) == 4 && density > 0.0) return value = density, true;
    if (static_cast<int>(kind) != 514 || !name) return false;
    if (std::string(name) == "Young's Modulus") return value = e, true;
    if (std::string(name) == "Poisson's Ratio") return value = poisson, true;
    return false;
  }
  double e, poisson, density;
};

/// The keywords of the commands as the Code_Aster reference documents them, with the words a
/// few of them take; every call is checked and logged, and FIN must come once, last.
const char* const stubCommands = R"PY(
import json, sys
LOG = []
_done = []

class Obj:
    def __init__(self, kind, name=None):
        self.kind = kind
        self.name = name
    def __repr__(self):
        return "<%s %s>" % (self.kind, self.name)

def _F(**kw):
    return dict(kw)

# A concept (the result a command gives a name to) has a name of at most 8 characters.
def _concept(name):
    if not (isinstance(name, str) and 0 < len(name) <= 8):
        raise NameError("concept name %r is longer than 8 characters" % (name,))

def CO(name):
    _concept(name)
    obj = Obj("CO", name)
    sys._getframe(1).f_globals[name] = obj
    return obj

def _seq(v):
    return list(v) if isinstance(v, (list, tuple)) else [v]

def _check(cmd, kw, allowed, facts=None):
    if _done:
        raise RuntimeError("%s after FIN" % cmd)
    for k in kw:
        if k not in allowed:
            raise TypeError("%s: unknown keyword %s" % (cmd, k))
    for key, inner in (facts or {}).items():
        if key in kw:
            for f in _seq(kw[key]):
                if not isinstance(f, dict):
                    raise TypeError("%s/%s: not a factor keyword" % (cmd, key))
                for k in f:
                    if k not in inner:
                        raise TypeError("%s/%s: unknown keyword %s" % (cmd, key, k))
    LOG.append({"cmd": cmd, "kw": {k: (repr(v) if isinstance(v, Obj) else v) for k, v in kw.items()}})

def _words(cmd, value, allowed):
    for v in _seq(value):
        if v not in allowed:
            raise ValueError("%s: %r is not one of %r" % (cmd, v, allowed))

# The groups of the native mesh read by LIRE_MAILLAGE, by kind; None without one.
_MESH = None

# The blocks of a native mesh: the kind of each cell by name, and the members of each group.
_FACES = {"TRIA3", "QUAD4", "TRIA6", "QUAD8", "TRIA7", "QUAD9"}

def _read_mail(path):
    groups = {"GROUP_MA": {}, "GROUP_NO": {}, "cells": {}}
    block, name = None, None
    for line in open(path).read().split("\n"):
        words = line.split()
        if not words or words[0] == "%":
            continue
        if words[0] in ("FINSF", "FIN"):
            block, name = None, None
        elif block is None:
            block = words[0]
        elif block in ("GROUP_MA", "GROUP_NO"):
            if name is None:
                name = words[0]
                groups[block].setdefault(name, [])
            else:
                groups[block][name].extend(words)
        elif block not in ("TITRE", "COOR_3D"):
            groups["cells"][words[0]] = block
    return groups

def _groups(cmd, f):
    for kind in ("GROUP_MA", "GROUP_NO"):
        g = f.get(kind)
        if g is None:
            continue
        for name in _seq(g):
            # The mesh writers' names: "ID_" and the id, or "G" and the id, in at most 8 characters.
            if not (isinstance(name, str) and len(name) <= 8 and
                    ((name.startswith("ID_") and name[3:].isdigit()) or (name.startswith("G") and name[1:].isdigit()))):
                raise ValueError("%s: bad group %r" % (cmd, name))
            if _MESH is not None and name not in _MESH[kind]:
                raise ValueError("%s: the mesh has no %s %s" % (cmd, kind, name))
            if _MESH is not None and not _MESH[kind][name]:
                raise ValueError("%s: the mesh's %s %s is empty" % (cmd, kind, name))

# The groups the model was given; a pressure lies on faces (cells of two dimensions) of the model,
# and those modelled as 3D faces of a solid are turned out of their volumes first (ORIE_PEAU).
_MODELLED = set()
_SOLID_FACES = set()
_ORIENTED = set()

def _pressed(f):
    # A mesh of groups alone (no cell blocks) is not looked into.
    if _MESH is None or not _MESH["cells"]:
        return
    modelled = set()
    for group in _MODELLED:
        modelled.update(_MESH["cells"] if group is True else _MESH["GROUP_MA"].get(group, []))
    for name in _seq(f.get("GROUP_MA", [])):
        if name in _SOLID_FACES and name not in _ORIENTED:
            raise ValueError("AFFE_CHAR_MECA/PRES_REP: the faces of %s are not oriented" % name)
        for cell in _MESH["GROUP_MA"][name]:
            if _MESH["cells"].get(cell) not in _FACES:
                raise ValueError("AFFE_CHAR_MECA/PRES_REP: the cell %s of %s is no face" % (cell, name))
            if cell not in modelled:
                raise ValueError("AFFE_CHAR_MECA/PRES_REP: the cell %s of %s is not in the model" % (cell, name))

def DEBUT(**kw):
    _check("DEBUT", kw, {"LANG", "PAR_LOT", "IMPR_MACRO", "INFO"})

def PRE_GMSH(**kw):
    _check("PRE_GMSH", kw, {"UNITE_GMSH", "UNITE_MAILLAGE"})
    return None

def LIRE_MAILLAGE(**kw):
    _check("LIRE_MAILLAGE", kw, {"FORMAT", "UNITE", "INFO", "NOM_MED", "VERI_MAIL"})
    _words("LIRE_MAILLAGE/FORMAT", kw.get("FORMAT", "MED"), {"ASTER", "MED", "GMSH", "IDEAS", "GIBI"})
    if kw.get("FORMAT", "MED") != "ASTER" and kw.get("UNITE") == 21:
        raise ValueError("PRE_GMSH writes the ASTER format")
    # A native mesh on unit 20, named by the export file, is read for its groups.
    global _MESH
    if kw.get("FORMAT") == "ASTER" and kw.get("UNITE") == 20:
        for line in open("korvan.export").read().split("\n"):
            words = line.split()
            if len(words) == 5 and words[:2] == ["F", "mail"] and words[4] == "20":
                _MESH = _read_mail(words[2])
    return Obj("maillage")

def MODI_MAILLAGE(**kw):
    _check("MODI_MAILLAGE", kw, {"reuse", "MAILLAGE", "ORIE_PEAU"}, {"ORIE_PEAU": {"GROUP_MA_PEAU", "GROUP_MA_INTERNE"}})
    if kw.get("reuse") is not kw["MAILLAGE"] or kw["MAILLAGE"].kind != "maillage":
        raise ValueError("MODI_MAILLAGE: reuse must be the mesh")
    for f in _seq(kw["ORIE_PEAU"]):
        for name in _seq(f["GROUP_MA_PEAU"]):
            _groups("MODI_MAILLAGE", {"GROUP_MA": name})
            if _MESH is not None and _MESH["cells"] and any(_MESH["cells"].get(c) not in _FACES
                                                            for c in _MESH["GROUP_MA"][name]):
                raise ValueError("MODI_MAILLAGE/ORIE_PEAU: %s holds cells that are no faces" % name)
            _ORIENTED.add(name)
    return kw["MAILLAGE"]

def DEFI_MATERIAU(**kw):
    _check("DEFI_MATERIAU", kw, {"ELAS"}, {"ELAS": {"E", "NU", "RHO", "ALPHA"}})
    for v in kw["ELAS"].values():
        if not isinstance(v, float):
            raise TypeError("DEFI_MATERIAU: %r is not a real" % v)
    return Obj("mater")

def AFFE_MATERIAU(**kw):
    _check("AFFE_MATERIAU", kw, {"MAILLAGE", "MODELE", "AFFE"}, {"AFFE": {"TOUT", "GROUP_MA", "MATER"}})
    for f in _seq(kw["AFFE"]):
        _groups("AFFE_MATERIAU", f)
        if f["MATER"].kind != "mater":
            raise TypeError("AFFE_MATERIAU: MATER")
    return Obj("cham_mater")

def AFFE_MODELE(**kw):
    _check("AFFE_MODELE", kw, {"MAILLAGE", "AFFE"}, {"AFFE": {"TOUT", "GROUP_MA", "PHENOMENE", "MODELISATION"}})
    for f in _seq(kw["AFFE"]):
        _groups("AFFE_MODELE", f)
        _MODELLED.update(_seq(f.get("GROUP_MA", [])))
        if f.get("MODELISATION") == "3D" and _MESH is not None:
            for name in _seq(f.get("GROUP_MA", [])):
                if _MESH["GROUP_MA"][name] and all(_MESH["cells"].get(c) in _FACES for c in _MESH["GROUP_MA"][name]):
                    _SOLID_FACES.add(name)
        if f.get("TOUT") == "OUI":
            _MODELLED.add(True)
        _words("AFFE_MODELE/PHENOMENE", f["PHENOMENE"], {"MECANIQUE", "THERMIQUE", "ACOUSTIQUE"})
        _words("AFFE_MODELE/MODELISATION", f["MODELISATION"],
               {"3D", "DKT", "DST", "COQUE_3D", "D_PLAN", "C_PLAN", "AXIS", "POU_D_E", "POU_D_T"})
    return Obj("modele")

def AFFE_CARA_ELEM(**kw):
    _check("AFFE_CARA_ELEM", kw, {"MODELE", "COQUE", "POUTRE", "DISCRET"}, {"COQUE": {"GROUP_MA", "EPAIS", "VECTEUR"}})
    for f in _seq(kw["COQUE"]):
        _groups("AFFE_CARA_ELEM", f)
    return Obj("cara_elem")

def AFFE_CHAR_MECA(**kw):
    _check("AFFE_CHAR_MECA", kw, {"MODELE", "DDL_IMPO", "PRES_REP", "FORCE_NODALE", "PESANTEUR"},
           {"DDL_IMPO": {"GROUP_MA", "GROUP_NO", "TOUT", "DX", "DY", "DZ", "DRX", "DRY", "DRZ"},
            "PRES_REP": {"GROUP_MA", "TOUT", "PRES"}})
    for key in ("DDL_IMPO", "PRES_REP"):
        for f in _seq(kw.get(key, [])):
            _groups("AFFE_CHAR_MECA", f)
            if key == "PRES_REP":
                _pressed(f)
            if len([k for k in f if k not in ("GROUP_MA", "GROUP_NO", "TOUT")]) == 0:
                raise ValueError("AFFE_CHAR_MECA/%s: no value" % key)
    return Obj("char_meca")

def DEFI_LIST_REEL(**kw):
    _check("DEFI_LIST_REEL", kw, {"DEBUT", "INTERVALLE", "VALE"}, {"INTERVALLE": {"JUSQU_A", "NOMBRE", "PAS"}})
    last = kw["DEBUT"]
    for f in _seq(kw["INTERVALLE"]):
        if not f["JUSQU_A"] > last:
            raise ValueError("DEFI_LIST_REEL: instants do not increase")
        last = f["JUSQU_A"]
    return Obj("listr8")

def DEFI_FONCTION(**kw):
    _check("DEFI_FONCTION", kw, {"NOM_PARA", "NOM_RESU", "VALE", "INTERPOL", "PROL_GAUCHE", "PROL_DROITE"})
    _words("DEFI_FONCTION/NOM_PARA", kw["NOM_PARA"], {"INST", "X", "Y", "Z", "TEMP"})
    for key in ("PROL_GAUCHE", "PROL_DROITE"):
        _words("DEFI_FONCTION/" + key, kw.get(key, "EXCLU"), {"CONSTANT", "LINEAIRE", "EXCLU"})
    vale = _seq(kw["VALE"])
    if len(vale) < 2 or len(vale) % 2 or not all(isinstance(v, float) for v in vale):
        raise ValueError("DEFI_FONCTION: VALE holds pairs of reals")
    xs = vale[0::2]
    if any(not b > a for a, b in zip(xs, xs[1:])):
        raise ValueError("DEFI_FONCTION: abscissas do not increase")
    return Obj("fonction")

def MECA_STATIQUE(**kw):
    _check("MECA_STATIQUE", kw, {"MODELE", "CHAM_MATER", "CARA_ELEM", "EXCIT", "LIST_INST", "INST", "SOLVEUR", "INFO"},
           {"EXCIT": {"CHARGE", "FONC_MULT", "TYPE_CHARGE"}})
    for f in _seq(kw.get("EXCIT", [])):
        if f["CHARGE"].kind != "char_meca" or ("FONC_MULT" in f and f["FONC_MULT"].kind != "fonction"):
            raise TypeError("MECA_STATIQUE/EXCIT: CHARGE or FONC_MULT")
    return Obj("evol_elas")

def CALC_CHAMP(**kw):
    _check("CALC_CHAMP", kw, {"reuse", "RESULTAT", "CONTRAINTE", "FORCE", "CRITERES", "DEFORMATION"})
    if "reuse" in kw and kw["reuse"] is not kw["RESULTAT"]:
        raise ValueError("CALC_CHAMP: reuse must be the result")
    _words("CALC_CHAMP/CONTRAINTE", kw.get("CONTRAINTE", []), {"SIGM_ELNO", "SIGM_NOEU", "SIEF_ELNO", "SIEF_NOEU"})
    _words("CALC_CHAMP/FORCE", kw.get("FORCE", []), {"FORC_NODA", "REAC_NODA"})
    return kw["RESULTAT"]

def ASSEMBLAGE(**kw):
    _check("ASSEMBLAGE", kw, {"MODELE", "CHAM_MATER", "CARA_ELEM", "CHARGE", "NUME_DDL", "MATR_ASSE"},
           {"MATR_ASSE": {"MATRICE", "OPTION"}})
    for f in _seq(kw["MATR_ASSE"]):
        _words("ASSEMBLAGE/OPTION", f["OPTION"], {"RIGI_MECA", "MASS_MECA", "AMOR_MECA"})
        f["MATRICE"].kind = "matr_asse"

def CALC_MODES(**kw):
    _check("CALC_MODES", kw, {"MATR_RIGI", "MATR_MASS", "OPTION", "CALC_FREQ", "SOLVEUR_MODAL", "VERI_MODE"},
           {"CALC_FREQ": {"NMAX_FREQ", "FREQ"}})
    _words("CALC_MODES/OPTION", kw["OPTION"], {"PLUS_PETITE", "BANDE", "CENTRE", "TOUT", "PROCHE", "SEPARE", "AJUSTE"})
    if kw["MATR_RIGI"].kind != "matr_asse" or kw["MATR_MASS"].kind != "matr_asse":
        raise TypeError("CALC_MODES: matrices")
    return Obj("mode_meca")

def IMPR_RESU(**kw):
    _check("IMPR_RESU", kw, {"FORMAT", "UNITE", "RESU"}, {"RESU": {"RESULTAT", "MAILLAGE", "NOM_CHAM"}})
    _words("IMPR_RESU/FORMAT", kw["FORMAT"], {"RESULTAT", "MED", "GMSH", "IDEAS", "CASTEM"})

def FIN(**kw):
    _check("FIN", kw, {"FORMAT_HDF", "RETASSAGE"})
    for name, value in sys._getframe(1).f_globals.items():
        if isinstance(value, Obj):
            _concept(name)
    _done.append(True)
    with open("calls.json", "w") as out:
        json.dump(LOG, out, default=repr)

__all__ = ["_F", "CO", "DEBUT", "PRE_GMSH", "LIRE_MAILLAGE", "MODI_MAILLAGE", "DEFI_MATERIAU", "AFFE_MATERIAU", "AFFE_MODELE",
           "AFFE_CARA_ELEM", "AFFE_CHAR_MECA", "DEFI_LIST_REEL", "DEFI_FONCTION", "MECA_STATIQUE", "CALC_CHAMP", "ASSEMBLAGE",
           "CALC_MODES", "IMPR_RESU", "FIN"]
)PY";

struct CommRun {
  ProcessResult result;
  std::string calls;
};

/// Runs korvan.comm in Python with the stub module beside it.
CommRun runComm(const fs::path& dir) {
  fs::create_directories(dir / "stub/code_aster");
  writeFile(dir / "stub/code_aster/__init__.py", "");
  writeFile(dir / "stub/code_aster/Commands.py", stubCommands);
  fs::remove(dir / "calls.json");
  CommRun run;
  run.result = caseTest::run(python(),
                             {"-c", "import sys; sys.path.insert(0, 'stub'); exec(open('korvan.comm').read())"}, dir);
  run.calls = readFile(dir / "calls.json");
  return run;
}

struct Study {
  CAERep repository;
  std::vector<std::unique_ptr<ElasticMaterial>> materials;
  CAESet* set = nullptr;
  explicit Study(eAnalysisType analysis) {
    set = new CAESet(1, DOC_GENERIC);
    set->systemPart->physicsType = PHYSICS_STRUCTURAL;
    set->systemPart->analysisType = analysis;
    set->systemPart->unitSystem = 1;
    set->meshPart->lengthScale = 1.0;
    repository.add(1, set);
    repository.setActiveDocument(1, "Plate", "Code_Aster");
  }
  void part(unsigned id, unsigned materialId, bool shell, double thickness = 0.0, double rho = 7850.0) {
    materials.push_back(std::make_unique<ElasticMaterial>(materialId, 2.1e11, 0.3, rho));
    auto* dc = new CAEDC("part", materials.back().get());
    dc->setTopoType(kvMsh::MeshTopoType(shell ? 2 : 1), false, false, 1.0);
    if (shell) dc->setShellProperties(thickness, 5, false, 0, 0, 1);
    set->dcSet->add(id, dc);
  }
  /// Part 1, a solid of `material` (held by the caller), clamped by a fixed support (3).
  void clampedSolid(kvMat::MyMaterialBase* material) {
    auto* dc = new CAEDC("part", material);
    dc->setTopoType(kvMsh::MeshTopoType(1), false, false, 1.0);
    set->dcSet->add(1, dc);
    condition(3, BC_FIXED_SUPPORT, {}, {});
  }
  void condition(unsigned id, BCType type, std::vector<bool> flags, std::vector<double> values) {
    auto* bc = new CAEBC(id, ("bc " + std::to_string(id)).c_str(), type, 3);
    bc->addStep(1, 1.0, flags, values, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
  }
};

}  // namespace

TEST(CodeAster, StaticCommandFileRunsAgainstTheDocumentedCommands) {
  const fs::path dir = ownFolder("aster");
  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  study.part(12, 7, true, 2.0);
  study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {1, 1, 1});
  study.condition(4, BC_DISPLACEMENT, {false, true, false}, {0, 2.5, 0});
  study.condition(5, BC_PRESSURE, {true}, {0.1});
  study.condition(6, BC_TEMPERATURE, {false}, {393.15});  // left free: no load, and no keyword
  study.condition(8, BC_DISPLACEMENT, {false, false, false}, {1, 1, 1});
  ASSERT_TRUE(study.set->solvePart->setStepEndTimes(2, {1.0, 3.0}));
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  CommRun run = runComm(dir);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output << comm;

  EXPECT_NE(comm.find("MA = LIRE_MAILLAGE(FORMAT=\"ASTER\", UNITE=21"), std::string::npos);
  EXPECT_NE(comm.find("MODELISATION=\"DKT\""), std::string::npos);
  EXPECT_NE(comm.find("COQUE=(_F(GROUP_MA=\"ID_12\", EPAIS=2.0),)"), std::string::npos) << comm;
  // One material, assigned to the two parts' groups.
  EXPECT_NE(comm.find("AFFE=(_F(GROUP_MA=\"ID_1\", MATER=MAT_1), _F(GROUP_MA=\"ID_12\", MATER=MAT_1),)"),
            std::string::npos)
      << comm;
  EXPECT_NE(comm.find("_F(GROUP_MA=\"ID_3\", DX=0.0, DY=0.0, DZ=0.0), _F(GROUP_MA=\"ID_4\", DY=2.5)"),
            std::string::npos);
  EXPECT_EQ(comm.find("ID_8\", D"), std::string::npos);
  EXPECT_NE(comm.find("PRES_REP=_F(GROUP_MA=\"ID_5\", PRES=0.1)"), std::string::npos);
  EXPECT_NE(comm.find("# NOT MAPPED YET: bc 6"), std::string::npos);
  EXPECT_EQ(comm.find("FIN()"), comm.rfind("FIN()"));
  EXPECT_NE(run.calls.find("\"MECA_STATIQUE\""), std::string::npos);
  EXPECT_NE(run.calls.find("\"CALC_CHAMP\""), std::string::npos);
  EXPECT_NE(run.calls.find("\"JUSQU_A\": 3.0"), std::string::npos) << run.calls;
  ASSERT_EQ(writer.warnings().size(), 2u);

  const std::string exportFile = readFile(dir / "korvan.export");
  EXPECT_NE(exportFile.find("F comm korvan.comm D 1\n"), std::string::npos);
  EXPECT_NE(exportFile.find("F msh aster_korvan.msh D 20\n"), std::string::npos);
  EXPECT_NE(exportFile.find("F rmed korvan.rmed R 80\n"), std::string::npos);
  EXPECT_NE(exportFile.find("F mess korvan.log R 6\n"), std::string::npos);
}

TEST(CodeAster, ModalCommandFileAndRefusals) {
  const fs::path dir = ownFolder("aster");
  {
    Study study(ANALYSIS_MODAL);
    study.part(1, 7, false);
    study.condition(3, BC_FIXED_SUPPORT, {}, {});
    study.set->solvePart->modeCount = 4;
    CodeAsterControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
    CommRun run = runComm(dir);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output << readFile(dir / "korvan.comm");
    EXPECT_NE(run.calls.find("\"CALC_MODES\""), std::string::npos);
    EXPECT_NE(run.calls.find("\"NMAX_FREQ\": 4"), std::string::npos) << run.calls;
    EXPECT_NE(run.calls.find("\"RHO\": 7850.0"), std::string::npos);
  }
  const std::string kept = readFile(dir / "korvan.comm");
  struct Case {
    const char* what;
    bool shell;
    double thickness, rho;
    eAnalysisType analysis;
  } cases[] = {{"modal without density", false, 0.0, 0.0, ANALYSIS_MODAL},
               {"shell without thickness", true, 0.0, 7850.0, ANALYSIS_STATIC}};
  for (const Case& c : cases) {
    Study study(c.analysis);
    study.part(1, 7, c.shell, c.thickness, c.rho);
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository)) << c.what;
    EXPECT_FALSE(writer.error().empty());
    EXPECT_EQ(readFile(dir / "korvan.comm"), kept) << c.what;
  }
  {
    // A modal study that asks for no modes is refused, as by the other decks, where CALC_MODES
    // was asked for 6 of them.
    Study none(ANALYSIS_MODAL);
    none.part(1, 7, false);
    none.condition(3, BC_FIXED_SUPPORT, {}, {});
    none.set->solvePart->modeCount = 0;
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &none.repository));
    EXPECT_NE(writer.error().find("asks for no modes"), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), kept);
  }
  // A native mesh beside the command file is read as it is.
  Study native(ANALYSIS_STATIC);
  native.part(1, 7, false);
  native.condition(3, BC_FIXED_SUPPORT, {}, {});
  const fs::path other = ownFolder("aster") / "native";
  fs::create_directories(other);
  writeFile(other / "aster_korvan.mail", "COOR_3D\nFIN\n");
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(other.string(), &native.repository));
  EXPECT_NE(readFile(other / "korvan.comm").find("LIRE_MAILLAGE(FORMAT=\"ASTER\", UNITE=20"), std::string::npos);
  EXPECT_NE(readFile(other / "korvan.export").find("F mail aster_korvan.mail D 20\n"), std::string::npos);
}

// The native mesh holds the nodes of a condition on vertices as a GROUP_NO and the elements of
// one on faces or edges as a GROUP_MA, under the one name of the condition where it holds both:
// each support names its group by the keyword of the group's kind (the command file named every
// one GROUP_MA, and Code_Aster stopped on the node groups). Without a native mesh to read they
// stay element groups.
TEST(CodeAster, SupportsNameTheNodeGroupsOfTheNativeMeshAsNodeGroups) {
  const fs::path dir = ownFolder("aster-node-groups");
  fs::create_directories(dir);
  auto block = [](const char* kind, const char* name, const char* member) {
    return std::string(" ") + kind + "\n " + name + "\n " + member + "\n FINSF\n %\n";
  };
  writeFile(dir / "aster_korvan.mail", std::string(" COOR_3D\n N1 0 0 0\n FINSF\n %\n") +
                                           block("GROUP_MA", "ID_1", "M1") + block("GROUP_NO", "ID_3", "N1") +
                                           block("GROUP_MA", "ID_4", "M2") + block("GROUP_NO", "ID_4", "N2") +
                                           block("GROUP_MA", "ID_5", "M3") + " FIN\n");
  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  study.condition(3, BC_FIXED_SUPPORT, {}, {});
  study.condition(4, BC_DISPLACEMENT, {false, true, false}, {0, 2.5, 0});
  study.condition(5, BC_FIXED_SUPPORT, {true, false, false}, {});
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  EXPECT_NE(comm.find("DDL_IMPO=(_F(GROUP_NO=\"ID_3\", DX=0.0, DY=0.0, DZ=0.0), _F(GROUP_MA=\"ID_4\", DY=2.5), "
                      "_F(GROUP_NO=\"ID_4\", DY=2.5), _F(GROUP_MA=\"ID_5\", DX=0.0),)"),
            std::string::npos)
      << comm;
  CommRun run = runComm(dir);
  EXPECT_EQ(run.result.exitCode, 0) << run.result.output << comm;
  // The stub refuses a group that the mesh does not hold as that kind.
  writeFile(dir / "korvan.comm", std::regex_replace(comm, std::regex("GROUP_NO=\"ID_3\""), "GROUP_MA=\"ID_3\""));
  run = runComm(dir);
  EXPECT_NE(run.result.exitCode, 0);
  EXPECT_NE(run.result.output.find("the mesh has no GROUP_MA ID_3"), std::string::npos) << run.result.output;
}

// The native mesh and the command file of a solid together: its boundary faces are no cells of
// the part, and a pressure on them went to a node group of their nodes, where the command file
// names the group of cells that a pressure needs (Code_Aster stopped on the missing GROUP_MA).
// The faces of a pressure are cells of the mesh in its cell group, which the model takes after
// they are turned out of the solid (a pressure acts against their normals); a support on faces
// and one on a vertex keep the node groups that hold them.
TEST(CodeAster, TheNativeMeshHoldsTheFacesTheCommandFileLoads) {
  const fs::path dir = ownFolder("aster-solid-faces");
  fs::remove(dir / "aster_korvan.mail");
  KMESHDataMesh mesh(1, true);
  const double c[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 4; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
  mesh.add_volume_and_id(1, 2, 3, 4, 1);
  mesh.add_face_and_id(1, 3, 2, 2);  // the base, pressed
  mesh.add_face_and_id(1, 2, 4, 3);  // a side, held
  KMESHDataGroup part(1, &mesh, KMDataElem_Volume), held(3, &mesh, KMDataElem_Face),
      pressed(5, &mesh, KMDataElem_Face), vertex(6, &mesh, KMDataElem_Node);
  part.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
  part.add_id(1);
  held.add_id(3);
  pressed.add_id(2);
  vertex.add_id(4);
  for (KMESHDataGroup* g : {&held, &pressed, &vertex}) g->set_group_type(GUIGroupBoundary);
  pressed.set_group_type(GUIGroupBoundary2);
  pressed.is_surface = true;  // as a study sets up a pressure on a solid's faces
  DriverAsterDataWriteMesh mail;
  mail.set_file_name((dir / "aster_korvan.mail").string());
  mail.set_mesh(&mesh);
  for (KMESHDataGroup* g : {&held, &pressed, &vertex}) mail.add_mesh_bc_group(g);
  mail.add_mesh_mat_group(&part);
  ASSERT_EQ(mail.Execute(false), TRANSFER_OK);

  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  study.condition(3, BC_FIXED_SUPPORT, {}, {});
  study.condition(5, BC_PRESSURE, {true}, {0.1});
  study.condition(6, BC_DISPLACEMENT, {false, false, true}, {0, 0, 0.5});
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  EXPECT_NE(comm.find("DDL_IMPO=(_F(GROUP_NO=\"ID_3\", DX=0.0, DY=0.0, DZ=0.0), _F(GROUP_NO=\"ID_6\", DZ=0.5),)"),
            std::string::npos)
      << comm;
  EXPECT_NE(comm.find("MA = MODI_MAILLAGE(reuse=MA, MAILLAGE=MA, ORIE_PEAU=_F(GROUP_MA_PEAU=(\"ID_5\",)))"),
            std::string::npos)
      << comm;
  CommRun run = runComm(dir);
  EXPECT_EQ(run.result.exitCode, 0) << run.result.output << comm << readFile(dir / "aster_korvan.mail");
  EXPECT_NE(run.calls.find("\"PRES_REP\": {\"GROUP_MA\": \"ID_5\", \"PRES\": 0.1}"), std::string::npos) << run.calls;
}

// A part whose elements all belong to an earlier part holds no cells in either mesh form (the
// native mesh writes its group empty, the GMSH mesh writes no cell of it): the command file
// gives it no material and no model, which Code_Aster would refuse on such a group.
TEST(CodeAster, APartWhollyInAnEarlierPartIsLeftOutOfTheMaterialAndModel) {
  for (const bool gmsh : {false, true}) {
    SCOPED_TRACE(gmsh ? "gmsh" : "native");
    const fs::path dir = ownFolder(gmsh ? "aster-within-msh" : "aster-within-mail");
    for (const char* name : {"aster_korvan.mail", "aster_korvan.msh"}) fs::remove(dir / name);
    KMESHDataMesh mesh(1, true);
    const double c[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (int i = 0; i < 5; ++i) mesh.add_node_and_id(c[i][0], c[i][1], c[i][2], i + 1);
    mesh.add_volume_and_id(1, 2, 3, 4, 1);
    mesh.add_volume_and_id(2, 3, 4, 5, 2);
    KMESHDataGroup first(1, &mesh, KMDataElem_Volume), within(2, &mesh, KMDataElem_Volume);
    first.setPartTopoMatInfo(GUIGroupMaterial, 1, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
    within.setPartTopoMatInfo(GUIGroupMaterial, 2, KMDataElem_Volume, kvMsh::MeshTopoSolid, 8);
    first.add_id(1);
    first.add_id(2);
    within.add_id(2);
    KMESHDataGroup held(3, &mesh, KMDataElem_Node);
    for (int node : {1, 2, 3}) held.add_id(node);
    held.set_group_type(GUIGroupBoundary);
    DriverAsterDataWriteMesh mail;
    DriverGmshDataWriteMesh msh;
    msh.asterNaming = true;
    TransferKMDataMesh& writer = gmsh ? static_cast<TransferKMDataMesh&>(msh) : mail;
    TransferGroupLists& lists = gmsh ? static_cast<TransferGroupLists&>(msh) : mail;
    writer.set_file_name((dir / (gmsh ? "aster_korvan.msh" : "aster_korvan.mail")).string());
    writer.set_mesh(&mesh);
    lists.add_mesh_mat_group(&first);
    lists.add_mesh_mat_group(&within);
    lists.add_mesh_bc_group(&held);
    // The writer warns of the element that two parts hold.
    ASSERT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);

    Study study(ANALYSIS_STATIC);
    study.part(1, 7, false);
    study.part(2, 8, false);
    study.condition(3, BC_FIXED_SUPPORT, {}, {});
    CodeAsterControl control;
    ASSERT_TRUE(control.writeScripts(dir.string(), &study.repository)) << control.error();
    const std::string comm = readFile(dir / "korvan.comm");
    EXPECT_NE(comm.find("CHM = AFFE_MATERIAU(MAILLAGE=MA, AFFE=(_F(GROUP_MA=\"ID_1\", MATER=MAT_1),))"),
              std::string::npos)
        << comm;
    EXPECT_NE(comm.find("MO = AFFE_MODELE(MAILLAGE=MA, AFFE=(_F(GROUP_MA=\"ID_1\", PHENOMENE=\"MECANIQUE\", "
                        "MODELISATION=\"3D\"),))"),
              std::string::npos)
        << comm;
    EXPECT_EQ(comm.find("\"ID_2\""), std::string::npos) << comm;
    bool noted = false;
    for (const std::string& note : control.warnings()) noted = noted || note.find("part 2 ") != std::string::npos;
    EXPECT_TRUE(noted);
    if (!gmsh) {
      CommRun run = runComm(dir);
      EXPECT_EQ(run.result.exitCode, 0) << run.result.output << comm << readFile(dir / "aster_korvan.mail");
    }
  }
}

// Ids of six digits and more are named "G" and the id by the mesh writers, so that the name keeps
// to Code_Aster's 8 characters: the command file names the same groups, and an id that gives no
// such name refuses the pair.
TEST(CodeAster, LargeIdsNameTheGroupsTheMeshWritersGiveThem) {
  const fs::path dir = ownFolder("aster-large-ids");
  fs::create_directories(dir);
  auto block = [](const char* kind, int id, const char* member) {
    return std::string(" ") + kind + "\n " + DriverAsterDataWriteMesh::asterGroupName(id) + "\n " + member +
           "\n FINSF\n %\n";
  };
  writeFile(dir / "aster_korvan.mail", std::string(" COOR_3D\n N1 0 0 0\n FINSF\n %\n") +
                                           block("GROUP_MA", 123456, "M1") + block("GROUP_NO", 100001, "N1") +
                                           block("GROUP_MA", 100002, "M2") + block("GROUP_MA", 99999, "M3") + " FIN\n");
  Study study(ANALYSIS_STATIC);
  study.part(123456, 7, false);
  study.condition(100001, BC_FIXED_SUPPORT, {}, {});
  study.condition(100002, BC_PRESSURE, {true}, {0.1});
  study.condition(99999, BC_PRESSURE, {true}, {0.2});
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  for (const char* name : {"GROUP_MA=\"G123456\"", "GROUP_NO=\"G100001\"", "GROUP_MA=\"G100002\"", "GROUP_MA=\"ID_99999\""})
    EXPECT_NE(comm.find(name), std::string::npos) << name << "\n" << comm;
  EXPECT_EQ(comm.find("ID_1"), std::string::npos) << comm;
  CommRun run = runComm(dir);
  EXPECT_EQ(run.result.exitCode, 0) << run.result.output << comm;

  // The writers give an id of more than 7 digits no name: the mesh is refused, and so the pair.
  writeFile(dir / "korvan.comm", "old");
  Study huge(ANALYSIS_STATIC);
  huge.part(1, 7, false);
  huge.condition(123456789, BC_FIXED_SUPPORT, {}, {});
  ASSERT_FALSE(writer.writeScripts(dir.string(), &huge.repository));
  EXPECT_NE(writer.error().find("123456789"), std::string::npos) << writer.error();
  EXPECT_EQ(readFile(dir / "korvan.comm"), "old");
}

// The command file and the export file are one deck: a write that fails on either leaves the
// previous pair as it was, one that succeeds replaces both, and neither leaves a temporary or
// kept file beside them.
TEST(CodeAster, AFailedWriteKeepsThePreviousPair) {
  const std::string previousComm = "previous command file\n", previousExport = "previous export file\n";
  enum class Failure { None, ExportIsAFolder, CommIsAFolder, FileLimit, Refusal };
  struct Case {
    const char* what;
    Failure failure;
    bool previous = true;  // a previous pair stands in the folder
  };
  const Case cases[] = {{"nothing fails", Failure::None},
                        {"the export file cannot replace its target", Failure::ExportIsAFolder},
                        {"a fresh folder whose export file cannot be written", Failure::ExportIsAFolder, false},
                        {"the command file cannot replace its target", Failure::CommIsAFolder},
                        {"files may not grow beyond 64 bytes", Failure::FileLimit},
                        {"a modal analysis without density", Failure::Refusal}};
  const fs::path folder = ownFolder("aster-pair");
  int n = 0;
  for (const Case& c : cases) {
    const fs::path dir = folder / std::to_string(++n);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.failure == Failure::CommIsAFolder) {
      fs::create_directories(dir / "korvan.comm" / "inside");
    } else if (c.previous) {
      writeFile(dir / "korvan.comm", previousComm);
    }
    if (c.failure == Failure::ExportIsAFolder) {
      fs::create_directories(dir / "korvan.export" / "inside");
    } else {
      writeFile(dir / "korvan.export", previousExport);
    }
    Study study(c.failure == Failure::Refusal ? ANALYSIS_MODAL : ANALYSIS_STATIC);
    study.part(1, 7, false, 0.0, c.failure == Failure::Refusal ? 0.0 : 7850.0);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    CodeAsterControl writer;
    if (c.failure == Failure::None) {
      ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
      EXPECT_NE(readFile(dir / "korvan.comm").find("DDL_IMPO=(_F(GROUP_MA=\"ID_3\""), std::string::npos);
      EXPECT_NE(readFile(dir / "korvan.export").find("F comm korvan.comm D 1\n"), std::string::npos);
    } else if (c.failure == Failure::FileLimit) {
      EXPECT_EQ(writeUnderFileLimit([&] { return writer.writeScripts(dir.string(), &study.repository); }, 64),
                LimitedWrite::Failed)
          << c.what;
    } else {
      EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository)) << c.what;
      EXPECT_FALSE(writer.error().empty()) << c.what;
      if (c.failure == Failure::ExportIsAFolder) {
        EXPECT_NE(writer.error().find("korvan.export\""), std::string::npos) << c.what << ": " << writer.error();
      }
    }
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    if (!c.previous) {
      // No command file without its export file.
      EXPECT_EQ(names, (std::set<std::string>{"korvan.export"})) << c.what;
      continue;
    }
    EXPECT_EQ(names, (std::set<std::string>{"korvan.comm", "korvan.export"})) << c.what;
    if (c.failure != Failure::CommIsAFolder && c.failure != Failure::None) {
      EXPECT_EQ(readFile(dir / "korvan.comm"), previousComm) << c.what;
    }
    if (c.failure != Failure::ExportIsAFolder && c.failure != Failure::None) {
      EXPECT_EQ(readFile(dir / "korvan.export"), previousExport) << c.what;
    }
  }
}

// Python reads "nan" and "inf" as names that do not exist: a value of the case that is not a
// finite number refuses the pair, and the previous one stays.
TEST(CodeAster, AValueThatIsNotAFiniteNumberRefusesThePair) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double young, thickness, pressure, displacement;
  } cases[] = {{"Young's modulus", nan, 2.0, 0.1, 1.0},
               {"shell thickness", 2.1e11, inf, 0.1, 1.0},
               {"pressure", 2.1e11, 2.0, -inf, 1.0},
               {"displacement", 2.1e11, 2.0, 0.1, nan}};
  const fs::path dir = ownFolder("aster-finite");
  writeFile(dir / "korvan.comm", "previous\n");
  for (const Case& c : cases) {
    Study study(ANALYSIS_STATIC);
    study.part(12, 7, true, c.thickness);
    study.materials.back()->e = c.young;
    study.condition(3, BC_DISPLACEMENT, {true, false, false}, {c.displacement, 0, 0});
    study.condition(5, BC_PRESSURE, {true}, {c.pressure});
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository)) << c.what << "\n"
                                                                        << readFile(dir / "korvan.comm");
    EXPECT_NE(writer.error().find("not a finite number"), std::string::npos) << c.what << ": " << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous\n") << c.what;
  }
}

// A value left blank holds the unset marker: a free component of a displacement may keep it, a
// fixed component or a pressure that the command needs refuses the pair.
TEST(CodeAster, ABlankValueACommandNeedsRefusesThePair) {
  const double unset = kvUnit::dInvalidValue;
  {
    Study study(ANALYSIS_STATIC);
    study.part(12, 7, false, 1.0);
    study.condition(3, BC_DISPLACEMENT, {true, false, false}, {0.5, unset, unset});
    CodeAsterControl writer;
    ASSERT_TRUE(writer.writeScripts(ownFolder("aster-blank").string(), &study.repository)) << writer.error();
    const std::string comm = readFile(ownFolder("aster-blank") / "korvan.comm");
    EXPECT_NE(comm.find("DX=0.5)"), std::string::npos) << comm;
    EXPECT_EQ(comm.find("7.8886"), std::string::npos) << comm;
  }
  struct Case {
    const char* what;
    BCType type;
    std::vector<bool> flags;
    std::vector<double> values;
  } cases[] = {{"displacement", BC_DISPLACEMENT, {true, true, false}, {0.5, unset, 0}},
               {"pressure", BC_PRESSURE, {true}, {unset}}};
  const fs::path dir = ownFolder("aster-blank-refused");
  writeFile(dir / "korvan.comm", "previous\n");
  for (const Case& c : cases) {
    Study study(ANALYSIS_STATIC);
    study.part(12, 7, false, 1.0);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    study.condition(5, c.type, c.flags, c.values);
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository)) << c.what << "\n" << readFile(dir / "korvan.comm");
    EXPECT_NE(writer.error().find("left blank"), std::string::npos) << c.what << ": " << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous\n") << c.what;
  }
}

// The export file is read as blank-separated fields, one line a file: a mesh file name with a
// blank or a line break cannot be named there, and the pair is refused instead of pointing the run
// at a file that does not exist or adding a line of its own.
TEST(CodeAster, AMeshNameTheExportFileCannotHoldRefusesThePair) {
  const fs::path dir = ownFolder("aster-mesh-name");
  writeFile(dir / "korvan.comm", "previous comm\n");
  writeFile(dir / "korvan.export", "previous export\n");
  for (const char* name : {"my plate.msh", "plate\nP ncpus 64.msh", "tab\there.mail"}) {
    writeFile(dir / name, "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n");
    Study study(ANALYSIS_STATIC);
    study.part(1, 7, false);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    study.set->meshPart->setMeshFileFull((dir / name).string());
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository)) << name << "\n"
                                                                         << readFile(dir / "korvan.export");
    EXPECT_NE(writer.error().find("mesh file name"), std::string::npos) << name << ": " << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n") << name;
    EXPECT_EQ(readFile(dir / "korvan.export"), "previous export\n") << name;
  }
  // A plain name beside it is named as it is.
  writeFile(dir / "plate_1.msh", "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n");
  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
  study.set->meshPart->setMeshFileFull((dir / "plate_1.msh").string());
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  EXPECT_NE(readFile(dir / "korvan.export").find("\nF msh plate_1.msh D 20\n"), std::string::npos);
}

// Without a part there is no material to assign, and the analysis would name a material field
// that the command file never made: such a case is refused with its reason, for either analysis.
TEST(CodeAster, ACaseWithoutPartsIsRefused) {
  const fs::path dir = ownFolder("aster-no-parts");
  writeFile(dir / "korvan.comm", "previous comm\n");
  for (eAnalysisType analysis : {ANALYSIS_STATIC, ANALYSIS_MODAL}) {
    Study study(analysis);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository)) << readFile(dir / "korvan.comm");
    EXPECT_NE(writer.error().find("no part"), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n");
  }
}

// The command file models every part that is not a shell as a 3D solid and carries no beam
// section: the segments of a beam or truss part would take no element (or fail the model), and a
// frame would be solved without its members. Such a case is refused by the part's name, with the
// previous pair kept; a solid and a shell beside it are written as before.
TEST(CodeAster, ABeamOrTrussPartIsRefusedByName) {
  const fs::path dir = ownFolder("aster-beam");
  const struct {
    int topology;
    const char* kind;
  } table[] = {{kvMsh::MeshTopoBeam, "beam"}, {kvMsh::MeshTopoTruss, "truss"}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.kind);
    writeFile(dir / "korvan.comm", "previous comm\n");
    writeFile(dir / "korvan.export", "previous export\n");
    Study study(ANALYSIS_STATIC);
    study.part(1, 7, false);
    study.part(12, 7, true, 2.0);
    study.materials.push_back(std::make_unique<ElasticMaterial>(7, 2.1e11, 0.3, 7850.0));
    auto* member = new CAEDC("Strut", study.materials.back().get());
    member->setTopoType(kvMsh::MeshTopoType(c.topology), false, false, 1.0);
    member->setCrossSectionId(5);
    study.set->dcSet->add(4, member);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository)) << readFile(dir / "korvan.comm");
    EXPECT_NE(writer.error().find(std::string(c.kind) + " part \"Strut\""), std::string::npos) << writer.error();
    EXPECT_NE(writer.error().find("cross section"), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n");
    EXPECT_EQ(readFile(dir / "korvan.export"), "previous export\n");
  }
}

// A part whose cells are faces or edges and that is no shell of the study's own (a surface-mesh
// shell, without a thickness, or a 2-D or 1-D fluid part) would go in under the 3D modelling,
// where its triangles take no stiffness, and the export would report success on a model without
// it. A layered shell went in as one DKT shell of the part's thickness and of the material of its
// first ply, the laminate's other plies left out. Such a case is refused by the part's name, with
// the previous pair kept.
TEST(CodeAster, APartOfFacesWithoutAShellSectionIsRefusedByName) {
  const fs::path dir = ownFolder("aster-stlshell");
  const struct {
    int topology;
    const char* kind;
    const char* why;
  } table[] = {{kvMsh::MeshTopoStlShell, "surface-mesh shell part \"Skin\"", "no thickness"},
               {kvMsh::MeshTopoFluid2d, "2-D fluid part \"Skin\"", "no structural element"},
               {kvMsh::MeshTopoFluid1d, "1-D fluid part \"Skin\"", "no structural element"},
               {kvMsh::MeshTopoMlShell, "layered shell part \"Skin\"", "no laminate"}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.kind);
    writeFile(dir / "korvan.comm", "previous comm\n");
    writeFile(dir / "korvan.export", "previous export\n");
    Study study(ANALYSIS_STATIC);
    study.part(1, 7, false);
    study.part(12, 7, true, 2.0);
    study.materials.push_back(std::make_unique<ElasticMaterial>(7, 2.1e11, 0.3, 7850.0));
    auto* skin = new CAEDC("Skin", study.materials.back().get());
    skin->setTopoType(kvMsh::MeshTopoType(c.topology), false, false, 1.0);
    skin->setShellProperties(2.0, 5, false, 0, 0, 1);
    study.set->dcSet->add(4, skin);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository)) << readFile(dir / "korvan.comm");
    EXPECT_NE(writer.error().find(c.kind), std::string::npos) << writer.error();
    EXPECT_NE(writer.error().find(c.why), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n");
    EXPECT_EQ(readFile(dir / "korvan.export"), "previous export\n");
  }
  // A surface-mesh solid, meshed into tetrahedra, is a 3D part like any other.
  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  study.materials.push_back(std::make_unique<ElasticMaterial>(7, 2.1e11, 0.3, 7850.0));
  auto* block = new CAEDC("Block", study.materials.back().get());
  block->setTopoType(kvMsh::MeshTopoStl3d, false, false, 1.0);
  study.set->dcSet->add(4, block);
  study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  EXPECT_NE(readFile(dir / "korvan.comm").find("_F(GROUP_MA=\"ID_4\", PHENOMENE=\"MECANIQUE\", MODELISATION=\"3D\")"),
            std::string::npos);
}

// The command file holds a mechanical analysis: a heat study (its temperatures, films and fluxes
// left out as unmapped) would run as a structural static one on whatever supports it holds, and
// an electromagnetic one likewise. Such a study is refused by its physics; the previous files stay.
TEST(CodeAster, AStudyOfAnotherPhysicsIsRefused) {
  const fs::path dir = ownFolder("aster-physics");
  for (ePhysicsType physics : {PHYSICS_THERMAL, PHYSICS_ELECTROMAGNETICS, PHYSICS_STRUCTURAL}) {
    SCOPED_TRACE(int(physics));
    writeFile(dir / "korvan.comm", "previous comm\n");
    writeFile(dir / "korvan.export", "previous export\n");
    Study study(ANALYSIS_STATIC);
    study.set->systemPart->physicsType = physics;
    study.part(1, 7, false);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {1, 1, 1});
    const bool structural = physics == PHYSICS_STRUCTURAL;
    // In the structural study a temperature would be a thermal load, refused on its own.
    study.condition(4, BC_TEMPERATURE, {!structural}, {350.0});
    CodeAsterControl writer;
    EXPECT_EQ(writer.writeScripts(dir.string(), &study.repository), structural) << writer.error();
    if (structural) {
      EXPECT_NE(readFile(dir / "korvan.comm").find("MECA_STATIQUE"), std::string::npos);
      continue;
    }
    EXPECT_NE(writer.error().find("structural"), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n");
    EXPECT_EQ(readFile(dir / "korvan.export"), "previous export\n");
  }
}

// A shell part is modelled as DKT, whose nodes also turn (DRX, DRY, DRZ): a fixed support on a
// shell body clamps the rotations too, and a displacement there imposes the rotations it sets.
// Supports on solids, whose 3D nodes have no rotations, name none, and a rotation a displacement
// gives them is named in a warning as left out.
TEST(CodeAster, AFixedSupportOnAShellClampsItsRotations) {
  const fs::path dir = ownFolder("aster-shell");
  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  study.part(12, 7, true, 2.0);
  study.condition(3, BC_FIXED_SUPPORT, {true, true, true, true, true, true}, {0, 0, 0, 0, 0, 0});
  study.set->bcSet->getBCs().at(3)->onShellBody = true;
  study.condition(4, BC_DISPLACEMENT, {true, false, false, false, false, true}, {0.5, 0, 0, 0, 0, 0.01});
  study.set->bcSet->getBCs().at(4)->onShellBody = true;
  study.condition(9, BC_FIXED_SUPPORT, {true, true, true, true, true, true}, {0, 0, 0, 0, 0, 0});
  study.condition(10, BC_DISPLACEMENT, {false, true, false, true, false, false}, {0, 2.5, 0, 0.2, 0, 0});
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  EXPECT_NE(comm.find("_F(GROUP_MA=\"ID_3\", DX=0.0, DY=0.0, DZ=0.0, DRX=0.0, DRY=0.0, DRZ=0.0)"), std::string::npos)
      << comm;
  EXPECT_NE(comm.find("_F(GROUP_MA=\"ID_4\", DX=0.5, DRZ=0.01)"), std::string::npos) << comm;
  EXPECT_NE(comm.find("_F(GROUP_MA=\"ID_9\", DX=0.0, DY=0.0, DZ=0.0)"), std::string::npos) << comm;
  EXPECT_NE(comm.find("_F(GROUP_MA=\"ID_10\", DY=2.5)"), std::string::npos) << comm;
  // The rotation the displacement on solids gives, which goes out nowhere, is named in a warning;
  // the shell's, which goes out, and the clamps' rotations at 0 are not.
  std::vector<std::string> turned;
  for (const std::string& w : writer.warnings())
    if (w.find("rotations") != std::string::npos) turned.push_back(w);
  EXPECT_EQ(turned, std::vector<std::string>{"the rotations of the displacement bc 10 (ID_10) are left out of the "
                                             "Code_Aster loads: the nodes of solid elements have no rotations"});
  CommRun run = runComm(dir);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output << comm;
}

// A fixed support holds the components its row imposes, at 0 whatever the row's values (the
// model marks an imposed component with 1): a roller on a symmetry plane, or a pinned shell edge
// whose rotations stay free, is no clamp, or every frequency and displacement of the study
// changes.
TEST(CodeAster, AFixedSupportHoldsTheComponentsItImposes) {
  const fs::path dir = ownFolder("aster-rollers");
  Study study(ANALYSIS_MODAL);
  study.part(1, 7, false);
  study.part(12, 7, true, 2.0);
  // A support whose flags leave every component it can hold free holds nothing (a solid's nodes
  // have no rotations to hold): it is named and left out, never a clamp.
  const struct {
    unsigned id;
    std::vector<bool> flags;
    bool shell;
    const char* entry;  // nullptr: left out
    const char* note;   // a warning that names the support (nullptr: none)
  } table[] = {
      {3, {true, false, false}, false, "_F(GROUP_MA=\"ID_3\", DX=0.0)", nullptr},
      {4, {false, true, true, true, true, true}, false, "_F(GROUP_MA=\"ID_4\", DY=0.0, DZ=0.0)", nullptr},
      {5, {true, true, true, false, false, false}, true, "_F(GROUP_MA=\"ID_5\", DX=0.0, DY=0.0, DZ=0.0)", nullptr},
      {6, {false, false, true, true, false, false}, true, "_F(GROUP_MA=\"ID_6\", DZ=0.0, DRX=0.0)", nullptr},
      {7, {false, false, false, false, false, false}, true, nullptr,
       "fixed support bc 7 (ID_7) holds no component and is left out"},
      {8, {false, false, false}, false, nullptr, "fixed support bc 8 (ID_8) holds no component and is left out"},
      {9, {false, false, false, true, true, true}, false, nullptr,
       "fixed support bc 9 (ID_9) holds no component the nodes of solid elements have (they have no rotations) and "
       "is left out"},
      {10, {false, false, false, false, true, false}, true, "_F(GROUP_MA=\"ID_10\", DRY=0.0)", nullptr},
  };
  for (const auto& c : table) {
    std::vector<double> marks;
    for (bool f : c.flags) marks.push_back(f ? 1.0 : 0.0);
    study.condition(c.id, BC_FIXED_SUPPORT, c.flags, marks);
    study.set->bcSet->getBCs().at(c.id)->onShellBody = c.shell;
  }
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  for (const auto& c : table) {
    const std::string group = "GROUP_MA=\"ID_" + std::to_string(c.id) + "\"";
    if (c.entry)
      EXPECT_NE(comm.find(c.entry), std::string::npos) << c.entry << "\n" << comm;
    else
      EXPECT_EQ(comm.find(group), std::string::npos) << group << "\n" << comm;
    const std::string named = c.note ? c.note : "(ID_" + std::to_string(c.id) + ")";
    bool noted = false;
    for (const std::string& w : writer.warnings()) noted = noted || w.find(named) != std::string::npos;
    EXPECT_EQ(noted, c.note != nullptr) << named;
  }
  EXPECT_EQ(comm.find("=1.0"), std::string::npos) << comm;
  CommRun run = runComm(dir);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output << comm;
  EXPECT_NE(run.calls.find("\"CALC_MODES\""), std::string::npos);
}

// The model assigns its cells in order, a later assignment replacing an earlier one: the faces of
// a pressure on solids become 3D face elements, but a pressure on a shell body lies on the shell's
// own DKT cells, which must stay shells and take the pressure themselves.
TEST(CodeAster, APressureOnAShellLeavesItsCellsShells) {
  const fs::path dir = ownFolder("aster-shell-pressure");
  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  study.part(12, 7, true, 2.0);
  study.condition(3, BC_FIXED_SUPPORT, {true, true, true, true, true, true}, {0, 0, 0, 0, 0, 0});
  study.condition(5, BC_PRESSURE, {true}, {0.1});
  study.set->bcSet->getBCs().at(5)->onShellBody = true;
  study.condition(6, BC_PRESSURE, {true}, {0.2});
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  EXPECT_EQ(comm.find("_F(GROUP_MA=\"ID_5\", PHENOMENE=\"MECANIQUE\", MODELISATION=\"3D\")"), std::string::npos) << comm;
  EXPECT_NE(comm.find("_F(GROUP_MA=\"ID_6\", PHENOMENE=\"MECANIQUE\", MODELISATION=\"3D\")"), std::string::npos) << comm;
  EXPECT_NE(comm.find("PRES_REP=_F(GROUP_MA=\"ID_5\", PRES=0.1)"), std::string::npos) << comm;
  EXPECT_NE(comm.find("PRES_REP=_F(GROUP_MA=\"ID_6\", PRES=0.2)"), std::string::npos) << comm;
  CommRun run = runComm(dir);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output << comm;
}

// The materials answer in the units hub's current units, which the user may have set to anything
// for display: the command file takes them in the case's own units, as its other values.
TEST(CodeAster, MaterialValuesGoInTheCaseUnitsWhateverTheDisplayUnits) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  {
    kvMat::MyMaterial steel(7, "Steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210.0, kvUnit::UnitType(65), 0.3));  // GPa
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    auto number = [](const std::string& text, const std::string& key) {
      const std::size_t at = text.find(key);
      return at == std::string::npos ? -1.0 : std::stod(text.substr(at + key.size()));
    };
    struct Case {
      int caseSystem, displaySystem;
      double e, rho;
    } cases[] = {{1, 3, 2.1e11, 7850.0}, {1, 5, 2.1e11, 7850.0}, {3, 1, 210000.0, 7.85e-9}, {3, 3, 210000.0, 7.85e-9}};
    for (const Case& c : cases) {
      SCOPED_TRACE("case system " + std::to_string(c.caseSystem) + ", display system " + std::to_string(c.displaySystem));
      const fs::path dir = ownFolder("aster-material-units");
      Study study(ANALYSIS_MODAL);
      study.set->systemPart->unitSystem = c.caseSystem;
      study.clampedSolid(&steel);
      hub->systems.system = kvUnit::UnitSystemType(c.displaySystem);
      CodeAsterControl writer;
      const bool ok = writer.writeScripts(dir.string(), &study.repository);
      hub->systems = saved;
      ASSERT_TRUE(ok) << writer.error();
      const std::string comm = readFile(dir / "korvan.comm");
      EXPECT_NEAR(number(comm, "ELAS=_F(E="), c.e, 1e-9 * c.e) << comm;
      EXPECT_NEAR(number(comm, ", NU="), 0.3, 1e-12) << comm;
      EXPECT_NEAR(number(comm, ", RHO="), c.rho, 1e-7 * c.rho) << comm;
    }
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

// A Poisson's ratio just below 0.5 whose 12 digits round to 0.5 went out as 0.5, the bound
// that leaves no bulk modulus; the command file holds the ratio itself.
TEST(CodeAster, APoissonRatioJustBelowOneHalfStaysBelowIt) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial rubber(7, "Rubber");
    rubber.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                          new kvMat::IsotropicElasticity(2.0, kvUnit::UnitType(65), 0.49999999999999));  // GPa
    rubber.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1500.0, kvUnit::UnitType(10)));
    const fs::path dir = ownFolder("aster-poisson");
    Study study(ANALYSIS_MODAL);
    study.set->systemPart->unitSystem = 1;
    study.clampedSolid(&rubber);
    CodeAsterControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
    const std::string comm = readFile(dir / "korvan.comm");
    EXPECT_NE(comm.find(", NU=0.49999999999999,"), std::string::npos) << comm;
  }
  kvMat::MaterialHub::destruct();
}

namespace {

// What the writer makes of a modal study of a clamped solid whose material holds an isotropic
// and an orthotropic elasticity and a density, the isotropic one suppressed or not.
struct TwoElasticities {
  bool written = false;
  std::string comm, error;
  std::vector<std::string> warnings;
};

TwoElasticities writeTwoElasticities(bool suppressIsotropic) {
  TwoElasticities out;
  kvMat::MaterialHub::initialize(0);
  {
    const kvUnit::UnitType pa = kvUnit::UnitType(51);
    kvMat::MyMaterial wood(7, "Wood");
    auto* iso = new kvMat::IsotropicElasticity(210e9, pa, 0.3);
    wood.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, iso);
    wood.addMatProperty(kvMat::MatPropertyType::OrthotropicElasticity,
                        new kvMat::OrthotropicElasticity(12e9, 1e9, 0.5e9, 0.4, 0.3, 0.35, 0.7e9, 0.1e9, 0.6e9, pa, pa,
                                                         pa, pa, pa, pa));
    wood.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(500.0, kvUnit::UnitType(10)));
    iso->getSuppressProperty()->setValueNoEvent(suppressIsotropic);
    const fs::path dir = ownFolder("aster-two-elasticities");
    fs::remove(dir / "korvan.comm");
    Study study(ANALYSIS_MODAL);
    study.clampedSolid(&wood);
    CodeAsterControl writer;
    out.written = writer.writeScripts(dir.string(), &study.repository);
    if (fs::exists(dir / "korvan.comm")) out.comm = readFile(dir / "korvan.comm");
    out.error = writer.error();
    out.warnings = writer.warnings();
  }
  kvMat::MaterialHub::destruct();
  return out;
}

}  // namespace

// A suppressed isotropic elasticity takes no part in the solve: with an active orthotropic one
// beside it, the command file takes the orthotropic constants (its X direction, with the note
// that says so), never the suppressed modulus and ratio.
TEST(CodeAster, ASuppressedIsotropicElasticityIsNotTheMaterials) {
  const TwoElasticities w = writeTwoElasticities(true);
  ASSERT_TRUE(w.written) << w.error;
  const std::size_t at = w.comm.find("ELAS=_F(E=");
  ASSERT_NE(at, std::string::npos) << w.comm;
  EXPECT_NEAR(std::stod(w.comm.substr(at + 10)), 12e9, 1e-3) << w.comm;
  bool told = false;
  for (const std::string& note : w.warnings) told = told || note.find("orthotropic") != std::string::npos;
  EXPECT_TRUE(told);
}

// ELAS takes the isotropic constants: an orthotropic elasticity active beside them went out of the
// command file without a word. The pair is refused naming the material, as the CalculiX, FrontISTR
// and Elmer blocks refuse the same material.
TEST(CodeAster, AnOrthotropicElasticityActiveBesideTheIsotropicOneIsRefused) {
  const TwoElasticities w = writeTwoElasticities(false);
  EXPECT_FALSE(w.written) << w.comm;
  EXPECT_NE(w.error.find("material 7 (\"Wood\")"), std::string::npos) << w.error;
  EXPECT_NE(w.error.find("an isotropic and an orthotropic elasticity"), std::string::npos) << w.error;
}

// ELAS takes one isotropic ratio, which Code_Aster refuses outside (-1, 0.5): an orthotropic
// material whose XY ratio lies there (rightly, for an orthotropic material) was written as
// NU=0.7 and told as written. It is refused naming the material; one inside goes out as before.
TEST(CodeAster, AnOrthotropicRatioThatELASRefusesIsRefused) {
  kvMat::MaterialHub::initialize(0);
  {
    const kvUnit::UnitType pa = kvUnit::UnitType(51);
    const struct {
      double nuXY;
      bool written;
    } cases[] = {{0.7, false}, {0.5, false}, {-1.0, false}, {0.49, true}, {-0.2, true}};
    for (const auto& c : cases) {
      kvMat::MyMaterial laminate(7, "Laminate");
      laminate.addMatProperty(kvMat::MatPropertyType::OrthotropicElasticity,
                              new kvMat::OrthotropicElasticity(40e9, 10e9, 10e9, c.nuXY, 0.3, 0.25, 4e9, 3e9, 4e9, pa,
                                                               pa, pa, pa, pa, pa));
      laminate.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(1800.0, kvUnit::UnitType(10)));
      const fs::path dir = ownFolder("aster-orthotropic-ratio");
      Study study(ANALYSIS_MODAL);
      study.clampedSolid(&laminate);
      CodeAsterControl writer;
      EXPECT_EQ(writer.writeScripts(dir.string(), &study.repository), c.written) << c.nuXY << ": " << writer.error();
      if (c.written) continue;
      EXPECT_NE(writer.error().find("material 7 (\"Laminate\")"), std::string::npos) << writer.error();
      EXPECT_NE(writer.error().find("Poisson's ratio"), std::string::npos) << writer.error();
    }
  }
  kvMat::MaterialHub::destruct();
}

// A suppressed density is no mass: a modal command file is refused for want of a density, where
// the suppressed value went out as RHO; unsuppressed again, the command file is the one from before.
TEST(CodeAster, ASuppressedDensityIsNoMass) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(7, "Steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    auto* density = new kvMat::Density(7850.0, kvUnit::UnitType(10));
    steel.addMatProperty(kvMat::MatPropertyType::Density, density);
    const fs::path dir = ownFolder("aster-suppressed-density");
    auto write = [&](bool& ok) {
      fs::remove_all(dir);
      Study study(ANALYSIS_MODAL);
      study.clampedSolid(&steel);
      CodeAsterControl writer;
      ok = writer.writeScripts(dir.string(), &study.repository);
      return ok ? readFile(dir / "korvan.comm") : writer.error();
    };
    bool ok = false;
    const std::string before = write(ok);
    ASSERT_TRUE(ok) << before;
    EXPECT_NE(before.find(", RHO=7850"), std::string::npos) << before;
    density->getSuppressProperty()->setValueNoEvent(true);
    const std::string refused = write(ok);
    EXPECT_FALSE(ok) << refused;
    EXPECT_NE(refused.find("density"), std::string::npos) << refused;
    density->getSuppressProperty()->setValueNoEvent(false);
    EXPECT_EQ(write(ok), before);
    EXPECT_TRUE(ok);
  }
  kvMat::MaterialHub::destruct();
}

// A density given as a table over temperature is the table's value at the case's reference
// (ambient) temperature, whatever unit the case gives that temperature in, the U.S. systems' degrees
// Fahrenheit and Rankine too (their tables are on those scales in their own units: 393.15 K is
// 248 degF and 707.67 degR, not 393.15 of either); a density left blank is no density, so a modal
// analysis is refused rather than run with the blank marker as its mass. The U.S. densities are
// 7800 kg/m^3 in lbf s^2/in^4 and slug/ft^3 as GNU units gives them.
TEST(CodeAster, ATableDensityIsItsValueAtTheReferenceTemperature) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS saved = hub->systems;
  const kvUnit::UnitType kelvin = kvUnit::UnitType(31), celsius = kvUnit::UnitType(32), kgM3 = kvUnit::UnitType(10);
  auto number = [](const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1.0 : std::stod(text.substr(at + key.size()));
  };
  struct Case {
    int caseSystem;
    double kelvins;  // the reference temperature
    double rho;      // in the case's units
  } cases[] = {{1, 393.15, 7800.0},       {3, 393.15, 7.8e-9},          {1, 200.0, 7850.0},
               {1, 600.0, 7750.0},        {4, 393.15, 0.00072986587},   {5, 393.15, 0.00072986587},
               {10, 393.15, 15.134499},   {14, 393.15, 0.00072986587}};
  for (const Case& c : cases) {
    SCOPED_TRACE("case system " + std::to_string(c.caseSystem) + " at " + std::to_string(c.kelvins) + " K");
    kvMat::MyMaterial steel(7, "Hot steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210.0, kvUnit::UnitType(65), 0.3));
    auto* density = new kvMat::Density(7850.0, kgM3);
    ASSERT_TRUE(density->setTable({20, 220}, celsius, {7850, 7750}, kgM3));
    steel.addMatProperty(kvMat::MatPropertyType::Density, density);
    const fs::path dir = ownFolder("aster-density-table");
    Study study(ANALYSIS_MODAL);
    study.set->systemPart->unitSystem = c.caseSystem;
    kvUnit::UnitSystemsDS ds = hub->systems;
    ds.system = kvUnit::UnitSystemType(c.caseSystem);
    const kvUnit::UnitType caseTemperature = hub->getUnitByQuantity(kvUnit::kvqTemperature)->getUnitTypeBySystemType(ds);
    study.set->systemPart->ambientTemperature =
        caseTemperature == kelvin ? c.kelvins : hub->convertByUnit(kvUnit::kvqTemperature, c.kelvins, kelvin, caseTemperature);
    study.clampedSolid(&steel);
    CodeAsterControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
    const std::string comm = readFile(dir / "korvan.comm");
    EXPECT_NEAR(number(comm, ", RHO="), c.rho, 1e-7 * c.rho) << comm;
    bool told = false;
    for (const std::string& note : writer.warnings()) told = told || note.find("table over temperature") != std::string::npos;
    EXPECT_TRUE(told);
  }
  {
    hub->systems.system = kvUnit::UnitSystemType(1);
    kvMat::MyMaterial blank(8, "Blank");
    blank.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210.0, kvUnit::UnitType(65), 0.3));
    blank.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density);
    const fs::path dir = ownFolder("aster-density-blank");
    Study study(ANALYSIS_MODAL);
    study.clampedSolid(&blank);
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository));
    EXPECT_NE(writer.error().find("density"), std::string::npos) << writer.error();
    EXPECT_FALSE(fs::exists(dir / "korvan.comm")) << readFile(dir / "korvan.comm");
  }
  hub->systems = saved;
  kvMat::MaterialHub::destruct();
}

// Code_Aster takes its numbers in any consistent units: the modulus, the density and the
// pressure of the command file must be in units that agree with the mesh's lengths (stress over
// density is a length squared per time squared, the time the case's or the second), in every
// unit system.
TEST(CodeAster, ModulusDensityAndPressureAreInConsistentUnits) {
  kvMat::MaterialHub::initialize(0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // One unit of the quantity in unit system `system` (the hub's default unit there), in SI.
  auto siPerUnit = [hub](kvUnit::kvQuantity quantity, int system) {
    kvUnit::UnitSystemsDS ds = hub->systems, si = hub->systems;
    ds.system = kvUnit::UnitSystemType(system);
    si.system = kvUnit::UnitSystemType(1);
    kvUnit::Utilities::UnitBase* unitClass = hub->getUnitByQuantity(quantity);
    return hub->convertByUnit(quantity, 1.0, unitClass->getUnitTypeBySystemType(ds),
                              unitClass->getUnitTypeBySystemType(si));
  };
  auto number = [](const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1.0 : std::stod(text.substr(at + key.size()));
  };
  {
    kvMat::MyMaterial steel(7, "Steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    steel.addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    for (int system = 1; system <= 17; ++system) {
      SCOPED_TRACE("unit system " + std::to_string(system));
      const fs::path dir = ownFolder("aster-consistent-units");
      Study study(ANALYSIS_STATIC);
      study.set->systemPart->unitSystem = system;
      study.clampedSolid(&steel);
      study.condition(5, BC_PRESSURE, {true}, {2.0});
      CodeAsterControl writer;
      ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
      const std::string comm = readFile(dir / "korvan.comm");
      const double stress = 210e9 / number(comm, "ELAS=_F(E="), density = 7850.0 / number(comm, ", RHO=");
      const double L = siPerUnit(kvUnit::kvqLength, system), T = siPerUnit(kvUnit::kvqTime, system);
      const double ratio = stress / density;
      EXPECT_TRUE(std::abs(ratio - L * L / (T * T)) <= 1e-9 * L * L / (T * T) || std::abs(ratio - L * L) <= 1e-9 * L * L)
          << ratio << " for lengths of " << L << " m\n" << comm;
      EXPECT_NEAR(number(comm, "PRES=") * stress, 2.0 * siPerUnit(kvUnit::kvqPressure, system),
                  1e-9 * 2.0 * siPerUnit(kvUnit::kvqPressure, system))
          << comm;
    }
  }
  kvMat::MaterialHub::destruct();
}

// What the command file does not carry is named in a warning while the pair is written: a
// condition without a keyword that loads nothing (its "NOT MAPPED YET" line and the count), a
// gravity of 0, and a contact, whose bodies were solved apart without one. The contact names no
// group in the command file: sides without elements cannot give it an empty GROUP_MA.
TEST(CodeAster, ConditionsTheCommandFileLeavesOutAreNamedInWarnings) {
  const fs::path dir = ownFolder("aster-left-out");
  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
  study.condition(4, BC_TEMPERATURE, {false}, {393.15});  // a temperature left free: no load
  auto* gravity = new CAEBodyC(20);
  gravity->setCombo(20, "Earth g", BC_EARTH_GRAVITY, 3);
  gravity->addStep(1, 1.0, {true, true, true}, {0, 0, 0}, kvGph::ConditionStepValue);
  study.set->dcSet->add(20, gravity);
  study.set->dcSet->add(21, new CAEContact(21, "Glued", CONTACT_BONDED));
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  EXPECT_NE(comm.find("# NOT MAPPED YET: bc 4"), std::string::npos) << comm;
  EXPECT_EQ(comm.find("ID_21"), std::string::npos) << comm;
  std::set<std::string> told;
  for (const std::string& w : writer.warnings()) {
    if (w.find("1 boundary condition(s) are not mapped") != std::string::npos) told.insert("temperature");
    if (w.find("the body condition \"Earth g\" (type 15) is not written") != std::string::npos) told.insert("gravity");
    if (w.find("the contact \"Glued\" is not written") != std::string::npos) told.insert("contact");
  }
  EXPECT_EQ(told, (std::set<std::string>{"temperature", "gravity", "contact"}));
}

// Writes the study's pair into `dir`, which holds a previous pair: written where `reason` is null,
// else refused with `reason` by the writer and by unwrittenLoad alike, the previous pair kept.
void expectWrittenOrRefused(const fs::path& dir, Study& study, const char* reason) {
  const std::string why = CodeAsterControl::unwrittenLoad(*study.set);
  CodeAsterControl writer;
  const bool written = writer.writeScripts(dir.string(), &study.repository);
  EXPECT_EQ(written, reason == nullptr) << writer.error();
  if (written) {
    EXPECT_EQ(why, "");
    return;
  }
  EXPECT_NE(why.find(reason), std::string::npos) << why;
  EXPECT_NE(writer.error().find(reason), std::string::npos) << writer.error();
  EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n");
  EXPECT_EQ(readFile(dir / "korvan.export"), "previous export\n");
}

// The command file maps supports, displacements and pressures (PRES_REP) alone. A bar held at its
// base and loaded by a force, a nodal force, a moment, a remote force, a gravity, a body
// acceleration, a body force or a rotational velocity went out with the load as a "NOT MAPPED"
// comment or a warning: MECA_STATIQUE solved it with no displacement, and the pair was reported
// written. Such a load refuses the pair, naming it, and the previous pair stays; the check is
// there for the export to ask before it writes the mesh (unwrittenLoad). A load that loads
// nothing, and any load of a modal analysis (which takes none), still write the pair.
TEST(CodeAster, ALoadTheCommandFileHasNoKeywordForIsRefused) {
  const fs::path dir = ownFolder("aster-unmapped-load");
  struct Case {
    const char* what;
    int type;
    bool body;
    eAnalysisType analysis;
    std::vector<double> values;
    const char* reason;  // null: written
  };
  const std::vector<Case> table = {
      {"force", BC_FORCE, false, ANALYSIS_STATIC, {0, 0, 100}, "the force \"Load\" has no card in the Code_Aster command file"},
      {"nodal force", BC_NODAL_FORCE, false, ANALYSIS_STATIC, {0, 0, 0, 0, 0, 5}, "the nodal force \"Load\""},
      {"moment", 12, false, ANALYSIS_STATIC, {7, 0, 0}, "the moment \"Load\""},
      {"remote force", BC_REMOTE_FORCE, false, ANALYSIS_STATIC, {0, 1, 0, 0, 0, 0}, "the remote force \"Load\""},
      {"gravity", BC_EARTH_GRAVITY, true, ANALYSIS_STATIC, {0, 0, -9.81}, "the gravity \"Load\""},
      {"body acceleration", BC_BODY_ACCELERATION, true, ANALYSIS_STATIC, {1, 0, 0}, "the body acceleration \"Load\""},
      {"body force", BC_BODY_FORCE, true, ANALYSIS_STATIC, {0, 0, -1e4}, "the body force \"Load\""},
      {"rotational velocity", BC_ROTATIONAL_VELOCITY, true, ANALYSIS_STATIC, {50, 0, 0, 0, 0, 0, 1},
       "the rotational velocity \"Load\""},
      {"force of 0", BC_FORCE, false, ANALYSIS_STATIC, {0, 0, 0}, nullptr},
      {"gravity of a modal analysis", BC_EARTH_GRAVITY, true, ANALYSIS_MODAL, {0, 0, -9.81}, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    writeFile(dir / "korvan.comm", "previous comm\n");
    writeFile(dir / "korvan.export", "previous export\n");
    Study study(c.analysis);
    study.part(1, 7, false);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    if (c.body) {
      auto* body = new CAEBodyC(20);
      body->setCombo(20, "Load", BCType(c.type), 3);
      body->addStep(1, 1.0, std::vector<bool>(c.values.size(), true), c.values, kvGph::ConditionStepValue);
      study.set->dcSet->add(20, body);
    } else {
      study.condition(5, BCType(c.type), std::vector<bool>(c.values.size(), true), c.values);
      study.set->bcSet->getBCs().at(5)->name = "Load";
    }
    expectWrittenOrRefused(dir, study, c.reason);
  }
}

// The command file maps fixed supports and displacements alone: a bar held at its base and by a
// spring, a remote displacement or a periodic condition (or a shell held by a fixed rotation)
// went out with the support as a "NOT MAPPED" comment and a count in a warning, and MECA_STATIQUE
// or CALC_MODES solved it free there. Such a support refuses the pair, naming it, modal analyses
// included, and the previous pair stays; a fixed rotation of solids, which have no rotations,
// still writes it.
TEST(CodeAster, ASupportTheCommandFileHasNoKeywordForIsRefused) {
  const fs::path dir = ownFolder("aster-unmapped-support");
  struct Case {
    const char* what;
    BCType type;
    eAnalysisType analysis;
    std::vector<bool> flags;
    std::vector<double> values;
    bool shell;
    const char* reason;  // null: written
  };
  const std::vector<Case> table = {
      {"spring", BC_SPRING, ANALYSIS_STATIC, {true}, {2e5}, false,
       "the spring \"bc 5\" has no card in the Code_Aster command file"},
      {"remote displacement", BC_REMOTE_DISPLACEMENT, ANALYSIS_MODAL, std::vector<bool>(6, true),
       std::vector<double>(6, 0.0), false, "the remote displacement \"bc 5\""},
      {"periodic condition", BC_PERIODIC, ANALYSIS_STATIC, {true}, {0}, false, "the periodic condition \"bc 5\""},
      {"fixed rotation of a shell", BC_FIXED_ROTATION, ANALYSIS_STATIC, {true, true, true}, {0, 0, 0}, true,
       "the fixed rotation \"bc 5\""},
      {"fixed rotation of a solid", BC_FIXED_ROTATION, ANALYSIS_STATIC, {true, true, true}, {0, 0, 0}, false, nullptr},
      {"spring of 0", BC_SPRING, ANALYSIS_STATIC, {true}, {0}, false, nullptr},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.what);
    writeFile(dir / "korvan.comm", "previous comm\n");
    writeFile(dir / "korvan.export", "previous export\n");
    Study study(c.analysis);
    study.part(1, 7, c.shell, c.shell ? 2.0 : 0.0);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    study.condition(5, c.type, c.flags, c.values);
    expectWrittenOrRefused(dir, study, c.reason);
  }
}

// The command file has no temperature field: a bar held at both ends and heated would be solved
// without its thermal stress, and a static analysis with no support or load mapped stops at its
// first step. Both were written and reported as success; both are refused now, the reason naming
// what is missing, and the previous pair stays. A modal analysis needs neither.
TEST(CodeAster, AStudyTheCommandFileCannotSolveIsRefused) {
  const fs::path dir = ownFolder("aster-unsolvable");
  struct Case {
    const char* what;
    eAnalysisType analysis;
    bool support, temperature, force;
    const char* reason;  // empty: written
  };
  const Case cases[] = {
      {"heated and held", ANALYSIS_STATIC, true, true, false, "temperature load \"bc 4\""},
      {"heated modal", ANALYSIS_MODAL, true, true, false, "temperature load \"bc 4\""},
      {"a force alone", ANALYSIS_STATIC, false, false, true, "the force \"bc 5\" has no card"},
      {"nothing at all", ANALYSIS_STATIC, false, false, false, "no support"},
      {"free modes", ANALYSIS_MODAL, false, false, false, ""},
      {"held", ANALYSIS_STATIC, true, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(dir / "korvan.comm", "previous comm\n");
    writeFile(dir / "korvan.export", "previous export\n");
    Study study(c.analysis);
    study.part(1, 7, false);
    if (c.support) study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    if (c.temperature) study.condition(4, BC_TEMPERATURE, {true}, {393.15});
    if (c.force) study.condition(5, BC_FORCE, {true, true, true}, {0, 0, 100});
    CodeAsterControl writer;
    const bool written = writer.writeScripts(dir.string(), &study.repository);
    EXPECT_EQ(written, !*c.reason) << writer.error();
    if (written) continue;
    EXPECT_NE(writer.error().find(c.reason), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n");
    EXPECT_EQ(readFile(dir / "korvan.export"), "previous export\n");
  }
}

// The command file holds a linear static (MECA_STATIQUE) or a modal (CALC_MODES) analysis. A
// transient or response-spectrum study would be solved as a static one, without its time
// history, its inertia or its spectrum, and the pair reported written: such a study is refused,
// naming its analysis, and the previous pair stays.
TEST(CodeAster, AStudyOfAnAnalysisTheCommandFileHasNoCommandForIsRefused) {
  const fs::path dir = ownFolder("aster-analysis");
  const struct {
    eAnalysisType analysis;
    const char* named;  // in the reason; null: written
    const char* command;
  } cases[] = {{ANALYSIS_STATIC, nullptr, "MECA_STATIQUE"},
               {ANALYSIS_MODAL, nullptr, "CALC_MODES"},
               {ANALYSIS_TRANSIENT, "transient", nullptr},
               {ANALYSIS_RESPONSE_SPECTRUM, "response-spectrum", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.analysis));
    writeFile(dir / "korvan.comm", "previous comm\n");
    writeFile(dir / "korvan.export", "previous export\n");
    Study study(c.analysis);
    study.part(1, 7, false);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    study.condition(5, BC_PRESSURE, {true}, {0.1});
    CodeAsterControl writer;
    EXPECT_EQ(writer.writeScripts(dir.string(), &study.repository), c.named == nullptr) << writer.error();
    if (!c.named) {
      EXPECT_NE(readFile(dir / "korvan.comm").find(c.command), std::string::npos) << readFile(dir / "korvan.comm");
      continue;
    }
    EXPECT_NE(writer.error().find(c.named), std::string::npos) << writer.error();
    EXPECT_NE(writer.error().find("static"), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n");
    EXPECT_EQ(readFile(dir / "korvan.export"), "previous export\n");
  }
}

// The mass matrix of a modal analysis takes the density of every element: a part whose material
// has none stops Code_Aster when it assembles that matrix. Such a study is refused, naming the
// material and its part, even when another material has a density; a static study of the same
// parts needs no density and is written.
TEST(CodeAster, AModalStudyRefusesAMaterialWithoutADensityByName) {
  const fs::path dir = ownFolder("aster-partial-density");
  for (eAnalysisType analysis : {ANALYSIS_MODAL, ANALYSIS_STATIC}) {
    SCOPED_TRACE(int(analysis));
    writeFile(dir / "korvan.comm", "previous comm\n");
    Study study(analysis);
    study.part(1, 7, false);                 // steel, with a density
    study.part(2, 9, false, 0.0, 0.0);       // no density
    study.part(4, 7, false);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    CodeAsterControl writer;
    if (analysis == ANALYSIS_STATIC) {
      ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
      CommRun run = runComm(dir);
      EXPECT_EQ(run.result.exitCode, 0) << run.result.output;
      continue;
    }
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository));
    EXPECT_NE(writer.error().find("material 9 of part 2 has no density"), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n");
  }
}

// Code_Aster names a command's result (a concept) in at most 8 characters: the loads of a study
// of many pressures were named CHARG_100, CHARG_101, ... past the 99th, and their functions
// FONC_1000 past the 999th, which Code_Aster stops at. Every name stays within 8 characters and
// each load and function keeps a name of its own; the first ones keep theirs.
TEST(CodeAster, TheLoadsOfManyPressuresHaveNamesCodeAsterTakes) {
  const fs::path dir = ownFolder("aster-many-pressures");
  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  study.condition(3, BC_FIXED_SUPPORT, {}, {});
  ASSERT_TRUE(study.set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
  const unsigned count = 1005;
  for (unsigned k = 0; k < count; ++k) {
    auto* bc = new CAEBC(100 + k, "p", BC_PRESSURE, 1);
    bc->addStep(1, 1.0, {true}, {0.1}, kvGph::ConditionStepValue);
    // The last few hold their value; the others change in step 2 and take a function.
    bc->addStep(2, 2.0, {true}, {k + 3 >= count ? 0.1 : 0.2}, kvGph::ConditionStepValue);
    study.set->bcSet->addBC(bc);
  }
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  CommRun run = runComm(dir);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
  std::set<std::string> loads, functions;
  const std::regex assigned("^([A-Za-z_][A-Za-z0-9_]*) = (AFFE_CHAR_MECA|DEFI_FONCTION)\\(");
  std::istringstream lines(comm);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, assigned)) continue;
    EXPECT_LE(m[1].str().size(), 8u) << line;
    (m[2] == "DEFI_FONCTION" ? functions : loads).insert(m[1]);
  }
  EXPECT_EQ(loads.size(), count + 1);  // and the supports' RIGI_1
  EXPECT_EQ(functions.size(), count - 3);
  for (const char* name : {"CHARG_1 = ", "CHARG_99 = ", "FONC_999 = "})
    EXPECT_NE(comm.find(name), std::string::npos) << name;
}

// The static analysis is solved at the end time of each load step, but its loads took the
// values of the last step at every instant: a pressure of 0.1 in step 1 and 0.3 in step 2 loaded
// the first instant with 0.3. A pressure that changes from step to step is a unit pressure
// scaled by a function of time that holds its value at each step's instant; one that holds its
// value is written as before. A support that changes after step 1 refuses the pair, naming it,
// since the supports hold at every instant; the previous pair stays.
TEST(CodeAster, APressureFollowsItsLoadStepsAndAChangingSupportIsRefused) {
  const fs::path dir = ownFolder("aster-steps");
  Study study(ANALYSIS_STATIC);
  study.part(1, 7, false);
  ASSERT_TRUE(study.set->solvePart->setStepEndTimes(2, {1.0, 3.0}));
  auto stepped = [&](unsigned id, BCType type, std::vector<bool> flags, std::vector<double> first,
                     std::vector<double> second) {
    auto* bc = new CAEBC(id, ("bc " + std::to_string(id)).c_str(), type, 3);
    bc->addStep(0, 0.0, std::vector<bool>(flags.size(), false), std::vector<double>(first.size(), 0.0),
                kvGph::ConditionStepValue);
    bc->addStep(1, 1.0, flags, first, kvGph::ConditionStepValue);
    bc->addStep(2, 3.0, flags, second, kvGph::ConditionStepValue);
    study.set->bcSet->addBC(bc);
    return bc;
  };
  stepped(3, BC_FIXED_SUPPORT, {true, true, true}, {1, 1, 1}, {1, 1, 1});
  stepped(5, BC_PRESSURE, {true}, {0.1}, {0.3});
  stepped(6, BC_PRESSURE, {true}, {0.2}, {0.2});
  CodeAsterControl writer;
  ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
  const std::string comm = readFile(dir / "korvan.comm");
  CommRun run = runComm(dir);
  ASSERT_EQ(run.result.exitCode, 0) << run.result.output << comm;
  EXPECT_NE(comm.find("FONC_1 = DEFI_FONCTION(NOM_PARA=\"INST\", VALE=(1.0, 0.1, 3.0, 0.3), PROL_GAUCHE=\"CONSTANT\", "
                      "PROL_DROITE=\"CONSTANT\")"),
            std::string::npos)
      << comm;
  EXPECT_NE(comm.find("CHARG_1 = AFFE_CHAR_MECA(MODELE=MO, PRES_REP=_F(GROUP_MA=\"ID_5\", PRES=1.0))"), std::string::npos)
      << comm;
  EXPECT_NE(comm.find("CHARG_2 = AFFE_CHAR_MECA(MODELE=MO, PRES_REP=_F(GROUP_MA=\"ID_6\", PRES=0.2))"), std::string::npos)
      << comm;
  EXPECT_NE(comm.find("EXCIT=(_F(CHARGE=RIGI_1), _F(CHARGE=CHARG_1, FONC_MULT=FONC_1), _F(CHARGE=CHARG_2),)"),
            std::string::npos)
      << comm;
  EXPECT_EQ(comm.find("FONC_2"), std::string::npos) << comm;
  EXPECT_NE(run.calls.find("\"DEFI_FONCTION\""), std::string::npos) << run.calls;

  // A support released in step 2 refuses the pair; the previous one stays.
  stepped(4, BC_DISPLACEMENT, {false, true, false}, {0, 0, 0}, {0, 0, 0})
      ->addStep(2, 3.0, {false, false, false}, {0, 0, 0}, kvGph::ConditionStepValue);
  CodeAsterControl refusing;
  EXPECT_FALSE(refusing.writeScripts(dir.string(), &study.repository));
  EXPECT_NE(refusing.error().find("the support \"bc 4\" changes in load step 2"), std::string::npos) << refusing.error();
  // Asked before the mesh is written as well.
  EXPECT_NE(CodeAsterControl::unwrittenLoad(*study.set).find("\"bc 4\" changes in load step 2"), std::string::npos);
  EXPECT_EQ(readFile(dir / "korvan.comm"), comm);
}

// A condition whose rows all lie in load steps after the study's last (its steps were lowered)
// holds and loads nothing, as in the CalculiX deck: it took the row of its highest step.
TEST(CodeAster, AConditionOfOnlyLaterStepsHoldsNothing) {
  struct Case {
    const char* name;
    BCType type;
    std::vector<bool> flags;
    std::vector<double> values;
  };
  for (const Case& c : {Case{"pressure", BC_PRESSURE, {true}, {0.9}},
                        Case{"fixed support", BC_FIXED_SUPPORT, {true, false, false}, {1, 0, 0}},
                        Case{"displacement", BC_DISPLACEMENT, {false, true, false}, {0, 9, 0}}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("aster-later-steps") / c.name;
    Study study(ANALYSIS_STATIC);
    study.part(1, 7, false);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    study.condition(5, BC_PRESSURE, {true}, {0.1});
    ASSERT_TRUE(study.set->solvePart->setStepEndTimes(2, {1.0, 3.0}));
    auto* bc = new CAEBC(4, "bc 4", c.type, 3);
    bc->addStep(3, 3, c.flags, c.values, kvGph::ConditionStepValue);
    study.set->bcSet->addBC(bc);
    CodeAsterControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
    const std::string comm = readFile(dir / "korvan.comm");
    EXPECT_EQ(comm.find("\"ID_4\""), std::string::npos) << comm;
    CommRun run = runComm(dir);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.output << comm;
  }
}

// End times that increase but agree in 12 digits were written alike ("JUSQU_A=1.0" twice, and
// one abscissa twice in a load's function), which Code_Aster refuses as instants that do not
// increase. They go out in digits that keep them apart; the other instants keep their 12 digits.
TEST(CodeAster, EndTimesThatAgreeInTwelveDigitsStayApart) {
  const double close = std::nextafter(1.0, 2.0);
  struct Case {
    const char* name;
    std::vector<double> ends;
  };
  for (const Case& c : {Case{"the second just after the first", {1.0, close, 3.0}},
                        Case{"within 1e-13 of each other", {0.25, 0.25 + 1e-13, 0.25 + 2e-13}},
                        Case{"just below a round number", {std::nextafter(1.0, 0.0), 1.0, 2.0}}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("aster-close-times") / c.name;
    Study study(ANALYSIS_STATIC);
    study.part(1, 7, false);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    ASSERT_TRUE(study.set->solvePart->setStepEndTimes(3, c.ends));
    auto* bc = new CAEBC(5, "bc 5", BC_PRESSURE, 3);
    for (unsigned step = 1; step <= 3; ++step)
      bc->addStep(step, c.ends[step - 1], {true}, {0.1 * step}, kvGph::ConditionStepValue);
    study.set->bcSet->addBC(bc);
    CodeAsterControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
    const std::string comm = readFile(dir / "korvan.comm");
    CommRun run = runComm(dir);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.output << comm;
    EXPECT_NE(run.calls.find("\"DEFI_FONCTION\""), std::string::npos) << run.calls;
    // Python reads each instant as the step's end time itself.
    const std::size_t list = comm.find("L_INST = DEFI_LIST_REEL(");
    ASSERT_NE(list, std::string::npos) << comm;
    std::size_t at = list;
    for (double end : c.ends) {
      at = comm.find("JUSQU_A=", at);
      ASSERT_NE(at, std::string::npos) << comm;
      at += 8;
      EXPECT_EQ(std::strtod(comm.c_str() + at, nullptr), end) << comm.substr(at, 30);
    }
  }
}

// A Young's modulus or Poisson's ratio left blank holds the unset marker, a tiny number: ELAS took
// it as the material's (E=7.88860905221e-31, NU=7.88860905221e-31) and the pair was reported
// written. The pair is refused naming the material and the previous command file kept.
TEST(CodeAster, ABlankElasticityRefusesThePair) {
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(7, "Blank steel");
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, new kvMat::IsotropicElasticity);
    const fs::path dir = ownFolder("aster-blank-elasticity");
    writeFile(dir / "korvan.comm", "previous comm\n");
    Study study(ANALYSIS_STATIC);
    study.clampedSolid(&steel);
    CodeAsterControl writer;
    EXPECT_FALSE(writer.writeScripts(dir.string(), &study.repository)) << readFile(dir / "korvan.comm");
    EXPECT_NE(writer.error().find("\"Blank steel\""), std::string::npos) << writer.error();
    EXPECT_NE(writer.error().find("left blank"), std::string::npos) << writer.error();
    EXPECT_EQ(readFile(dir / "korvan.comm"), "previous comm\n");
  }
  kvMat::MaterialHub::destruct();
}

// A pressure that holds one value over the study's load steps goes out with that value: it was
// taken from the condition's row of its highest step, also one after the study's last step,
// which no step of the study is solved with (0.9 on a face loaded with 0.2 in both steps).
TEST(CodeAster, AConstantPressureHasTheValueOfTheStudysSteps) {
  struct Case {
    const char* name;
    std::map<int, double> rows;  // step -> pressure
    const char* pres;
  };
  for (const Case& c : {Case{"a row after the last step", {{1, 0.2}, {2, 0.2}, {3, 0.9}}, "PRES=0.2)"},
                        Case{"step 2 keeps step 1", {{0, 0.0}, {1, 0.2}, {4, 0.7}}, "PRES=0.2)"},
                        Case{"a row of each step", {{0, 0.0}, {1, 0.4}, {2, 0.4}}, "PRES=0.4)"}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("aster-constant-pressure") / c.name;
    Study study(ANALYSIS_STATIC);
    study.part(1, 7, false);
    study.condition(3, BC_FIXED_SUPPORT, {true, true, true}, {0, 0, 0});
    ASSERT_TRUE(study.set->solvePart->setStepEndTimes(2, {1.0, 3.0}));
    auto* bc = new CAEBC(5, "bc 5", BC_PRESSURE, 3);
    for (const auto& [step, value] : c.rows) bc->addStep(step, step, {true}, {value}, kvGph::ConditionStepValue);
    study.set->bcSet->addBC(bc);
    CodeAsterControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
    const std::string comm = readFile(dir / "korvan.comm");
    EXPECT_NE(comm.find(std::string("PRES_REP=_F(GROUP_MA=\"ID_5\", ") + c.pres), std::string::npos) << comm;
    EXPECT_EQ(comm.find("FONC_1"), std::string::npos) << comm;
    CommRun run = runComm(dir);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.output << comm;
  }
}

// The supports hold the values of the study's steps: they took the condition's row of its highest
// step, also one after the study's last step (a displacement of DY=2.5 in a one-step study, with
// a row of DY=9 for a step 2, held DY=9; a support fixing X, Y and Z in both steps of a two-step
// study, with a row for a step 3 fixing X only, became a roller).
TEST(CodeAster, SupportsHoldTheValuesOfTheStudysSteps) {
  struct Row {
    int step;
    std::vector<bool> flags;
    std::vector<double> values;
  };
  struct Case {
    const char* name;
    BCType type;
    unsigned steps;
    std::vector<Row> rows;
    const char* entry;
  };
  for (const Case& c :
       {Case{"displacement", BC_DISPLACEMENT, 1,
             {{1, {false, true, false}, {0, 2.5, 0}}, {2, {false, true, false}, {0, 9, 0}}},
             "_F(GROUP_MA=\"ID_4\", DY=2.5)"},
        Case{"fixed support", BC_FIXED_SUPPORT, 2,
             {{1, {true, true, true}, {1, 1, 1}}, {3, {true, false, false}, {1, 0, 0}}},
             "_F(GROUP_MA=\"ID_4\", DX=0.0, DY=0.0, DZ=0.0)"}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = ownFolder("aster-support-steps") / c.name;
    Study study(ANALYSIS_STATIC);
    study.part(1, 7, false);
    study.condition(5, BC_PRESSURE, {true}, {0.1});
    ASSERT_TRUE(study.set->solvePart->setStepEndTimes(c.steps, c.steps == 1 ? std::vector<double>{1.0}
                                                                            : std::vector<double>{1.0, 3.0}));
    auto* bc = new CAEBC(4, "bc 4", c.type, 3);
    for (const Row& r : c.rows) bc->addStep(r.step, r.step, r.flags, r.values, kvGph::ConditionStepValue);
    study.set->bcSet->addBC(bc);
    CodeAsterControl writer;
    ASSERT_TRUE(writer.writeScripts(dir.string(), &study.repository)) << writer.error();
    const std::string comm = readFile(dir / "korvan.comm");
    EXPECT_NE(comm.find(c.entry), std::string::npos) << comm;
    CommRun run = runComm(dir);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.output << comm;
  }
}
