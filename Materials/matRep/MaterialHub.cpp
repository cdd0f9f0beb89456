/*
 * Keeps one prototype for each material type and property kind asked for, made by the factories on
 * first request and owned by the hub. The Get methods hand out that shared prototype, while the
 * Create methods ask the factory once more for the caller's own object. Prototype pointers end
 * with destruct, so no caller may delete them or keep them beyond it.
 */
#include "MaterialHub.h"

#include <algorithm>

#include "MatApplication.h"
#include "MaterialFactory.h"
#include "MaterialPropertyFactory.h"
#include "MaterialWriter.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"

namespace kvMat {

// Null before initialize and after destruct; loadPredefinedMaterial then returns null.
MaterialHub* MaterialHub::_pcSingleton = nullptr;

void MaterialHub::initialize(unsigned) {
  // A second start would register every type again and leak the first hub.
  if (_pcSingleton) return;
  matApp::Application::init();
  _pcSingleton = new MaterialHub(0);
}

// Takes things down in the reverse order of initialize: the hub first, then the application.
// Clearing the pointer lets a later initialize build a new hub.
void MaterialHub::destruct() {
  delete _pcSingleton;
  _pcSingleton = nullptr;
  matApp::Application::destruct();
}

MaterialHub::MaterialHub(unsigned) : _pcWriter(new MaterialWriter) {
  initPropLib();
  initMatLib();
}

MaterialHub::~MaterialHub() {
  delete _pcWriter;
  // An entry may be null where the factory made nothing; deleting null does nothing.
  for (auto& entry : _mapMatProperties) delete entry.second;
  _mapMatProperties.clear();
  for (auto& entry : _mapMaterials) delete entry.second;
  _mapMaterials.clear();
}

void MaterialHub::initMatLib() {
  _vecMatLib = {1,   26,  4,   11,  46,  10,  27,  36,  38,  39,  40,  41,  47,  43,
                42,  44,  35,  45,  66,  54,  55,  56,  57,  58,  59,  25,  62,  28,
                63,  60,  61,  67,  80,  81,  73,  79,  72,  71,  76,  77,  78,  82,
                74,  75,  101, 102, 103, 104, 105, 106, 107, 108, 109, 53,  48,  52,
                65,  51,  2,   201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211};
}

void MaterialHub::initPropLib() {
  static const int kinds[] = {
      4,   531, 530, 551, 550, 576, 581, 5,   514, 549, 632, 565, 515, 561, 566, 562, 587,  589,
      590, 310, 541, 534, 535, 536, 537, 30,  518, 528, 543, 544, 545, 552, 553, 554, 567,  568,
      569, 516, 539, 517, 540, 519, 513, 592, 595, 626, 601, 627, 613, 593, 606, 594, 602,  608,
      614, 615, 619, 620, 618, 622, 628, 629, 630, 631, 558, 560, 524, 526, 523, 533, 532,  525,
      521, 542, 520, 557, 527, 503, 507, 505, 512, 509, 508, 506, 504, 49,  50,  51,  555,  556,
      596, 633, 572, 570, 571, 202, 203, 205, 1007, 302, 304, 300, 574, 573, 306, 308, 303, 305,
      301, 575, 578, 307, 577, 309, 1001, 1002, 1003, 1004, 1005, 1006, 803, 804, 805, 807, 808,
      809, 810, 811, 812, 813, 814, 816, 817, 904, 905, 907, 908, 909, 910, 911, 912, 932, 914,
      915, 916, 917, 918, 919, 920, 931, 921, 922, 923, 926, 927, 929, 930};
  _vecPropLib.clear();
  for (int kind : kinds) _vecPropLib.push_back(toKind(kind));
}

// Answers from the fixed list alone, without asking whether the factory can make the kind.
bool MaterialHub::isSupportedMatProperty(MatPropertyType kind) const {
  return std::find(_vecPropLib.begin(), _vecPropLib.end(), kind) != _vecPropLib.end();
}

// Gives the other members of the kind's group: 202 yields 203 and 205, and a kind in no group,
// such as 4, yields an empty list. The result can name kinds that isSupportedMatProperty rejects,
// such as 585.
std::vector<MatPropertyType> MaterialHub::getExclusionPropertyList(MatPropertyType kind) const {
  static const std::vector<std::vector<int>> groups = {
      {514, 549, 585, 30, 518, 528, 541, 534, 535, 536, 537, 543, 544, 545, 546, 547, 548, 552,
       553, 554, 567, 568, 569},
      {558, 560, 524, 526, 523, 532, 533, 525, 521, 542, 520, 557, 527},
      {516, 539, 517, 540, 592, 602, 595, 626},
      {531, 530, 551, 550},
      {202, 203, 205},
      {306, 307, 308},
      {300, 301},
      {302, 303},
      {304, 305},
      {501, 502},
      {570, 571},
      {573, 578},
      {574, 575},
      {1001, 1002}};
  std::vector<MatPropertyType> result;
  for (const auto& group : groups) {
    if (std::find(group.begin(), group.end(), toNumber(kind)) == group.end()) continue;
    for (int member : group)
      if (member != toNumber(kind)) result.push_back(toKind(member));
    // No kind stands in two groups, so the first hit is the whole answer; a kind added to a second
    // group would be ignored there.
    break;
  }
  return result;
}

MyMaterialProperty* MaterialHub::GetMaterialProperty(MatPropertyType kind) {
  auto it = _mapMatProperties.find(kind);
  if (it != _mapMatProperties.end()) return it->second;
  MyMaterialProperty* prototype = MaterialPropertyFactory::Get().CreateMaterialProperty(kind);
  // A null result is stored as well, so an unknown kind stays null here for the life of the hub,
  // even if the factory could make it later.
  _mapMatProperties[kind] = prototype;
  return prototype;
}

MyMaterialProperty* MaterialHub::CreateMaterialProperty(MatPropertyType kind) {
  // The result is not used; the call only makes sure that the prototype exists.
  GetMaterialProperty(kind);
  return MaterialPropertyFactory::Get().CreateMaterialProperty(kind);
}

MyMaterial* MaterialHub::GetMaterial(MaterialType type) {
  auto it = _mapMaterials.find(type);
  if (it != _mapMaterials.end()) return it->second;
  MyMaterial* prototype = MaterialFactory::Get().CreateMaterial(type);
  // As with properties, null is remembered: a producer registered after the first request for its
  // type reaches CreateMaterial but not GetMaterial.
  _mapMaterials[type] = prototype;
  return prototype;
}

MyMaterial* MaterialHub::CreateMaterial(MaterialType type) {
  GetMaterial(type);
  return MaterialFactory::Get().CreateMaterial(type);
}

// Returns target once it holds the prototype's contents. It returns null, with target unchanged,
// when there is no hub or no prototype for the type.
MyMaterial* MaterialHub::loadPredefinedMaterial(MaterialType type, MyMaterial* target) {
  if (!target) return nullptr;
  // The prototype is looked up first: a type the library does not hold must not cost the
  // material its properties.
  MyMaterial* prototype = _pcSingleton ? _pcSingleton->GetMaterial(type) : nullptr;
  if (!prototype) return nullptr;
  // The prototype given as its own target keeps what it holds.
  if (prototype == target) return target;
  target->removeMatProperties();
  *target = *prototype;
  return target;
}

bool MaterialHub::exportScript(kvCAE::eSolverType solver, const QString& path,
                               const std::vector<MyMaterial*>& materials) {
  // The path and the list go to the writer unchecked, null entries included.
  return _pcWriter->exportScript(solver, path, materials);
}

}  // namespace kvMat
