/*
 * Five static maps hold basis objects that the whole process shares, and a lookup that misses
 * builds the object and stores it. The shorter overloads turn an element tag, or an order, into a
 * function space and pass it to the overload that takes one, which does the lookup. Nodal bases
 * have a path of their own, because an element type may have none. The maps own their objects
 * until clearAll.
 */
#include "BasisFactory2.h"

#include "CondNumBasis.h"
#include "ElementType.h"
#include "GradientBasis2.h"
#include "JacobianBasis2.h"
#include "bezierBasis2.h"
#include "nodalBasis.h"

std::map<int, kvMsh::nodalBasis*> BasisFactory2::fs;
std::map<BasisFactory2::JacKey, JacobianBasis2*> BasisFactory2::js;
std::map<BasisFactory2::CondKey, kvMsh::CondNumBasis*> BasisFactory2::cs;
std::map<BasisFactory2::JacKey, GradientBasis2*> BasisFactory2::gs;
std::map<FuncSpaceData2, bezierBasis2*> BasisFactory2::bs;

namespace {

// Looks the key up, or builds the basis and stores it; a basis that a nested request stored
// meanwhile under the same key wins over the new one.
template <class Map, class Key, class Make>
auto cached(Map& map, const Key& key, Make make) -> typename Map::mapped_type {
  auto it = map.find(key);
  if (it != map.end()) return it->second;
  auto* basis = make();
  // make() runs before the insertion because a constructor may call back into the factory. If that
  // call filled the same key, its pointer may already be held elsewhere, so the stored object
  // stays and the new one is deleted.
  auto [pos, inserted] = map.emplace(key, basis);
  if (!inserted) {
    delete basis;
    return pos->second;
  }
  return basis;
}

template <class Map>
void clearMap(Map& map) {
  // The maps hold raw pointers, and clear() alone would drop them without freeing the objects.
  for (auto& entry : map) delete entry.second;
  map.clear();
}

}  // namespace

const kvMsh::nodalBasis* BasisFactory2::getNodalBasis(int elementType) {
  auto it = fs.find(elementType);
  if (it != fs.end()) return it->second;
  kvMsh::nodalBasis* basis = nullptr;
  switch (kvMsh::ElementType::getParentType(elementType)) {
    case kvMsh::TYPE_PNT:
    case kvMsh::TYPE_LIN:
    case kvMsh::TYPE_TRI:
    case kvMsh::TYPE_QUA:
    case kvMsh::TYPE_TET:
    case kvMsh::TYPE_PRI:
    case kvMsh::TYPE_HEX:
      basis = new kvMsh::polynomialBasis(elementType);
      break;
    case kvMsh::TYPE_PYR:
      // The serendipity pyramids above order 2 have no interpolating basis here.
      if (kvMsh::ElementType::getSerendipity(elementType) > 1 &&
          kvMsh::ElementType::getOrder(elementType) > 2) {
        kvMsh::Msg::Error("No pyramidal basis for element type %d.", elementType);
        return nullptr;
      }
      basis = new kvMsh::pyramidalBasis(elementType);
      break;
    // The error paths return before the emplace, so no null is stored and a repeated request
    // reports the error again.
    default:
      kvMsh::Msg::Error("Unknown element type: %d", elementType);
      return nullptr;
  }
  auto [pos, inserted] = fs.emplace(elementType, basis);
  if (!inserted) {
    delete basis;
    return pos->second;
  }
  return basis;
}

const JacobianBasis2* BasisFactory2::getJacobianBasis(int tag, FuncSpaceData2 space) {
  // The same reduced space serves as key and as constructor argument, so an entry matches the key
  // it is found under.
  const FuncSpaceData2 data = space.getForNonSerendipitySpace();
  return cached(js, JacKey(tag, data), [&] { return new JacobianBasis2(tag, data); });
}

const JacobianBasis2* BasisFactory2::getJacobianBasis(int tag, int order) {
  const int parentType = kvMsh::ElementType::getParentType(tag);
  if (parentType == kvMsh::TYPE_PYR)
    return getJacobianBasis(tag, FuncSpaceData2(parentType, false, order + 1, order, false));
  return getJacobianBasis(tag, FuncSpaceData2(parentType, order, false));
}

const JacobianBasis2* BasisFactory2::getJacobianBasis(int tag) {
  const int order = JacobianBasis2::jacobianOrder(tag);
  const int parentType = kvMsh::ElementType::getParentType(tag);
  if (parentType == kvMsh::TYPE_PYR)
    return getJacobianBasis(tag, FuncSpaceData2(parentType, false, order + 2, order, false));
  return getJacobianBasis(tag, FuncSpaceData2(parentType, order, false));
}

const kvMsh::CondNumBasis* BasisFactory2::getCondNumBasis(int tag, int cnOrder) {
  // The order is keyed as given. For a quadrangle of order 3, the default -1 and an explicit 3
  // make two entries, although the constructor turns -1 into 3.
  return cached(cs, CondKey(tag, cnOrder), [&] { return new kvMsh::CondNumBasis(tag, cnOrder); });
}

const GradientBasis2* BasisFactory2::getGradientBasis(int tag, FuncSpaceData2 space) {
  const FuncSpaceData2 data = space.getForNonSerendipitySpace();
  return cached(gs, JacKey(tag, data), [&] { return new GradientBasis2(tag, data); });
}

const GradientBasis2* BasisFactory2::getGradientBasis(int tag, int order) {
  return getGradientBasis(tag,
                          FuncSpaceData2(kvMsh::ElementType::getParentType(tag), order, false));
}

const GradientBasis2* BasisFactory2::getGradientBasis(int tag) {
  return getGradientBasis(tag, FuncSpaceData2(tag));
}

const bezierBasis2* BasisFactory2::getBezierBasis(FuncSpaceData2 space) {
  const FuncSpaceData2 data = space.getForNonSerendipitySpace();
  // No tag is part of this key, so element types that lead to the same space share one basis.
  return cached(bs, data, [&] { return new bezierBasis2(data); });
}

const bezierBasis2* BasisFactory2::getBezierBasis(int parentType, int order) {
  return getBezierBasis(FuncSpaceData2(parentType, order, false));
}

const bezierBasis2* BasisFactory2::getBezierBasis(int tag) {
  return getBezierBasis(FuncSpaceData2(tag));
}

void BasisFactory2::clearAll() {
  // Cached objects refer to one another: a CondNumBasis keeps a pointer to a GradientBasis2 from
  // gs. The maps are therefore emptied together, cs before gs.
  clearMap(fs);
  clearMap(js);
  clearMap(cs);
  clearMap(gs);
  clearMap(bs);
}
