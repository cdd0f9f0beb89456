#pragma once

// Registration boilerplate of the model classes. Every registered class carries a static
// `classTypeId`, `getClassTypeId()`, an override of `getTypeId()`, a factory `create()` and an
// `init()` that registers it under its parent's qualified name. Property containers also carry
// their declaration table, chained to the parent class's table by `init()`.
//
// Use the SOURCE macros outside any namespace, with qualified class names: the names given to
// the type registry are spelled from them ("Obj::PropertyInteger").

#include "RootClass.h"
#include "TypeInfo.h"

#define KV_TYPESYSTEM_HEADER()                  \
 public:                                        \
  static Viraz::TypeInfo getClassTypeId();      \
  Viraz::TypeInfo getTypeId() const override;   \
  static void init();                           \
  static void* create();                        \
  static Viraz::TypeInfo classTypeId;

#define KV_TYPESYSTEM_COMMON_(cls)                                         \
  Viraz::TypeInfo cls::classTypeId = Viraz::TypeInfo::sick_type();         \
  Viraz::TypeInfo cls::getClassTypeId() { return classTypeId; }            \
  Viraz::TypeInfo cls::getTypeId() const { return classTypeId; }

/// A class that the registry can build by name.
#define KV_TYPESYSTEM_SOURCE(cls, parent)                                              \
  KV_TYPESYSTEM_COMMON_(cls)                                                           \
  void* cls::create() { return static_cast<Viraz::RootClass*>(new cls()); }            \
  void cls::init() { Viraz::RootClass::initSubclass(classTypeId, #cls, #parent, cls::create); }

/// An abstract class: registered, but its factory makes nothing.
#define KV_TYPESYSTEM_SOURCE_ABSTRACT(cls, parent)                                     \
  KV_TYPESYSTEM_COMMON_(cls)                                                           \
  void* cls::create() { return nullptr; }                                              \
  void cls::init() { Viraz::RootClass::initSubclass(classTypeId, #cls, #parent, cls::create); }

#define KV_PROPERTY_HEADER()                                            \
  KV_TYPESYSTEM_HEADER()                                                \
  static Obj::PropertyCoreData propertyData;                            \
  static Obj::PropertyCoreData* get_property_data_ref();                \
  const Obj::PropertyCoreData* get_property_data() const override;

#define KV_PROPERTY_COMMON_(cls)                                                          \
  KV_TYPESYSTEM_COMMON_(cls)                                                              \
  Obj::PropertyCoreData cls::propertyData;                                                \
  Obj::PropertyCoreData* cls::get_property_data_ref() { return &propertyData; }           \
  const Obj::PropertyCoreData* cls::get_property_data() const { return &propertyData; }

/// A property container class; its table continues in the parent class's table.
#define KV_PROPERTY_SOURCE(cls, parent)                                                   \
  KV_PROPERTY_COMMON_(cls)                                                                \
  void* cls::create() { return static_cast<Viraz::RootClass*>(new cls()); }               \
  void cls::init() {                                                                      \
    Viraz::RootClass::initSubclass(classTypeId, #cls, #parent, cls::create);              \
    propertyData.parentPropertyData = parent::get_property_data_ref();                    \
  }

#define KV_PROPERTY_SOURCE_ABSTRACT(cls, parent)                                          \
  KV_PROPERTY_COMMON_(cls)                                                                \
  void* cls::create() { return nullptr; }                                                 \
  void cls::init() {                                                                      \
    Viraz::RootClass::initSubclass(classTypeId, #cls, #parent, cls::create);              \
    propertyData.parentPropertyData = parent::get_property_data_ref();                    \
  }
