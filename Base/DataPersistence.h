/*
 * Declares the persistence interface, in which a concrete class must override the three pure
 * virtual methods, while the two file hooks are optional.
 */
#pragma once

#include <cstdint>
#include <string>

#include "RootClass.h"

class Hdf5FileWriter;
class Hdf5FileReader;

namespace Viraz {

/// Abstract base of everything saved into and restored from the project file.
class DataPersistence : public RootClass {
 public:
  ~DataPersistence() override = default;

  TypeInfo getTypeId() const override;

  // Pure but still defined, so an override can call the base version by qualified name and get 0.
  virtual std::uint32_t get_memory_usage() const = 0;
  virtual void save(Hdf5FileWriter& writer, const std::string& path) = 0;
  virtual void resume(Hdf5FileReader& reader, const std::string& path) = 0;
  virtual void save_to_file(Hdf5FileWriter& writer) const;
  virtual void load_from_file(Hdf5FileReader& reader);

  static TypeInfo getClassTypeId();
  static void init();
  static void* create();

  static TypeInfo classTypeId;
};

}  // namespace Viraz
