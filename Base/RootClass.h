#pragma once

#include "TypeInfo.h"

namespace Viraz {

/// Root of every class that registers with the type registry.
///
/// A registered class repeats these declarations: a static `classTypeId`, a static
/// `getClassTypeId()`, an override of `getTypeId()`, a static `create()` (a new object as
/// `void*`, or null for an abstract class) and a static `init()` that calls `initSubclass` with
/// its qualified name and its parent's.
class RootClass {
 public:
  RootClass() = default;
  virtual ~RootClass() = default;

  virtual TypeInfo getTypeId() const;

  static TypeInfo getClassTypeId();
  static void init();
  static void initSubclass(TypeInfo& toSet, const char* className, const char* parentName,
                           void* (*factory)());
  static void* create();

  bool is_inherited_from(TypeInfo t) const { return getTypeId().is_inherited_from(t); }

  static TypeInfo classTypeId;
};

}  // namespace Viraz
