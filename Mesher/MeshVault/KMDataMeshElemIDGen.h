#pragma once

#include <NCollection_BaseAllocator.hxx>
#include <NCollection_DataMap.hxx>

#include "KMDataIterator.h"
#include "KMDataMeshIDGen.h"

class KMDataMeshElem;

/// An identifier generator with a table from identifier to element (not owning). The storage
/// keeps one for its nodes and one for all other elements. Only identifiers from 1 to INT_MAX
/// are bound.
class KMDataMeshElemIDGen : public KMDataMeshIDGen {
 public:
  KMDataMeshElemIDGen();
  /// The table draws its entries from `allocator`.
  explicit KMDataMeshElemIDGen(const Handle(NCollection_BaseAllocator) & allocator);
  ~KMDataMeshElemIDGen() override;

  /// Empties the table (the elements are not touched), then the base Clear().
  void Clear() override;
  /// The base's next identifier, skipping those bound in the table; 0 when exhausted.
  virtual int get_unique_id();
  /// Unbinds `id` and releases it.
  virtual void clear_ids(int id);
  void clear_ids(int id, int) override { clear_ids(id); }

  /// Binds `id` to `elem` and sets the element's identifier; false when `id` is bound already
  /// or is not a positive identifier.
  bool bind_elem_ID(int id, KMDataMeshElem* elem);
  KMDataMeshElem* get_mesh_element(int id) const;
  /// Room in the table for `more` identifiers beyond those bound.
  void reserve(long long more);
  int get_id_min() const;
  int get_id_max() const;
  int get_count() const { return myIDElements.Extent(); }
  /// The bound elements in table order (bucket by bucket).
  KMDataElemIteratorPtr elementsIterator() const;
  const NCollection_DataMap<int, KMDataMeshElem*>& get_table() const { return myIDElements; }

 private:
  void updateExtremes() const;

  NCollection_DataMap<int, KMDataMeshElem*> myIDElements;
  mutable int myMin = 0;
  mutable int myMax = 0;
};
