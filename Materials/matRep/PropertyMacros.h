/*
 * Supplies the macro pair that gives a property class its runtime type: one part for the class
 * body, one for a single source file. init() must run before the type getters are of use, since
 * until then they return badType().
 */
#pragma once

#include "MatBaseClass.h"

// The registration members every registered property class declares: the class's own type, its
// static getter, init() (registers it under its parent) and create().
#define KV_MAT_TYPE_HEADER()                \
 public:                                    \
  matBase::Type getTypeId() const override; \
  static matBase::Type getClassTypeId();    \
  static void init();                       \
  static void* create();                    \
                                            \
 private:                                   \
  static matBase::Type classTypeId;         \
                                            \
 public:

// The parent is given by name, not by C++ type. create() returns void*, so a caller must cast back
// to cls exactly.
#define KV_MAT_TYPE_SOURCE_IMPL(cls, name, parent, createBody)                          \
  matBase::Type cls::classTypeId = matBase::Type::badType();                            \
  matBase::Type cls::getTypeId() const { return classTypeId; }                          \
  matBase::Type cls::getClassTypeId() { return classTypeId; }                           \
  void* cls::create() { createBody; }                                                   \
  void cls::init() { matBase::BaseClass::initSubclass(classTypeId, name, parent, &cls::create); }

// Needs a default constructor in cls.
#define KV_MAT_TYPE_SOURCE(cls, name, parent) \
  KV_MAT_TYPE_SOURCE_IMPL(cls, name, parent, return new cls)

// For classes that cannot be instantiated: create() yields null.
#define KV_MAT_TYPE_SOURCE_ABSTRACT(cls, name, parent) \
  KV_MAT_TYPE_SOURCE_IMPL(cls, name, parent, return nullptr)
