#pragma once

#include <NCollection_BaseAllocator.hxx>
#include <NCollection_DataMap.hxx>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "KMDataIterator.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshIDGen.h"

/// An identifier generator with a table from identifier to element (not owning). The storage
/// keeps one for its nodes and one for all other elements. Only identifiers from 1 to INT_MAX
/// are bound. Identifiers are nearly always dense, so the table is an array indexed by
/// identifier; one far beyond the array (not the next one, and so far that the array would hold
/// more than four slots per bound identifier, and 1024 to spare) goes to a hash table instead,
/// so that a few large or scattered identifiers cost no more than their entries. Beside the array
/// a byte per identifier holds the bound element's kind, so that the elements of one kind are
/// found without touching the others.
class KMDataMeshElemIDGen : public KMDataMeshIDGen {
 public:
  KMDataMeshElemIDGen();
  /// The hash table for far identifiers draws its entries from `allocator`.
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

  // Binding many identifiers at once (a bulk build): open_many checks them, then the caller
  // binds each with bind_opened (on any thread, each identifier once) and ends with
  // close_many; the table is then as binding them one by one in the given order makes it.
  /// True when the `n` identifiers ascend, are free and binding them one by one in that
  /// order would give each its slot in the array (none far); the array then covers them all
  /// (nothing bound yet). False, with nothing changed, otherwise.
  bool open_many(const int* ids, std::size_t n);
  /// Binds an identifier that open_many has checked to `elem` of kind `kind`, and sets the
  /// element's identifier. Distinct identifiers may be bound on several threads at once.
  void bind_opened(int id, KMDataMeshElem* elem, KMDataElemType kind) {
    myDense[std::size_t(id) - 1] = elem;
    myKinds[std::size_t(id) - 1] = std::uint8_t(kind);
    elem->set_id(id);
  }
  /// Gives up an identifier bound with bind_opened before close_many (a failed bulk add).
  void unbind_opened(int id) {
    myDense[std::size_t(id) - 1] = nullptr;
    myKinds[std::size_t(id) - 1] = 0;
  }
  /// Counts the `n` identifiers from `first` to `last` bound with bind_opened.
  void close_many(std::size_t n, int first, int last);
  /// True when `elem` is bound, under its own identifier.
  bool is_bound(const KMDataMeshElem* elem) const;
  /// Room in the table for `more` identifiers beyond those bound.
  void reserve(long long more);
  int get_id_min() const;
  int get_id_max() const;
  int get_count() const { return myCount; }
  /// The identifiers 1 to dense_size() have their slot in the array.
  std::size_t dense_size() const { return myDense.size(); }
  /// The bound elements: those of the array by ascending identifier, then the far ones in
  /// hash-table order. The iterator reads the live table by position, and the far ones by the
  /// identifiers they had when the array was done, so it stays valid when elements are bound
  /// or unbound meanwhile; it returns no element after its removal, and each element once.
  KMDataElemIteratorPtr elementsIterator() const;
  /// The same, the elements cast to VALUE, restricted to one kind (KMDataElem_All: every
  /// kind) and to the elements `accept` takes (when given).
  template <class VALUE>
  class BoundIterator;
  /// Calls f(id, element) for every bound element, in iteration order.
  template <class F>
  void for_each_bound(F&& f) const {
    for (std::size_t i = 0; i < myDense.size(); ++i)
      if (myDense[i]) f(int(i + 1), myDense[i]);
    for (NCollection_DataMap<int, KMDataMeshElem*>::Iterator it(myFar); it.More(); it.Next())
      f(it.Key(), it.Value());
  }

 private:
  void updateExtremes() const;
  bool isBound(int id) const;
  /// Whether an array of `size` slots grows to `slot` (at or beyond its end) when `bound`
  /// identifiers are bound.
  static bool isNear(std::size_t slot, std::size_t size, std::size_t bound);
  void growDense(std::size_t size);

  std::vector<KMDataMeshElem*> myDense;       ///< slot id-1
  std::vector<std::uint8_t> myKinds;          ///< slot id-1: the element's KMDataElemType
  NCollection_DataMap<int, KMDataMeshElem*> myFar;  ///< identifiers beyond the array
  /// No far identifier below this one (one released since may have left it lower than the
  /// smallest bound now).
  int myFarLow = INT_MAX;
  int myCount = 0;
  mutable int myMin = 0;
  mutable int myMax = 0;
};

template <class VALUE>
class KMDataMeshElemIDGen::BoundIterator : public KMDataIterInterface<VALUE> {
 public:
  explicit BoundIterator(const KMDataMeshElemIDGen& gen, KMDataElemType kind = KMDataElem_All,
                         std::function<bool(const KMDataMeshElem*)> accept = {})
      : myGen(gen), myKind(std::uint8_t(kind)), myAccept(std::move(accept)) {}
  // Slots are skipped again on every call: the element after the last one returned may have
  // been unbound since.
  bool more() override {
    skip();
    return myInFar ? myFarPos < myFarIds.size() : true;
  }
  VALUE next() override {
    skip();
    KMDataMeshElem* e = myInFar ? myGen.get_mesh_element(myFarIds[myFarPos++]) : myGen.myDense[myPos++];
    return static_cast<VALUE>(e);
  }

 private:
  bool takes(const KMDataMeshElem* e) const { return !myAccept || myAccept(e); }
  bool takesFar(const KMDataMeshElem* e) const {
    return e && (myKind == KMDataElem_All || e->get_element_type() == myKind) && takes(e);
  }
  // The array first; once it is done, the far identifiers as they are then. A far element is
  // looked up by its identifier at its turn, so one unbound meanwhile is passed over (an
  // iterator into the hash table would stand on a freed entry), and one that the array took in
  // meanwhile comes once (the array is not walked again).
  void skip() {
    if (!myInFar) {
      const std::size_t n = myGen.myDense.size();
      if (myKind == KMDataElem_All) {
        while (myPos < n && !(myGen.myDense[myPos] && takes(myGen.myDense[myPos]))) ++myPos;
      } else {
        const std::uint8_t* kinds = myGen.myKinds.data();
        while (myPos < n && !(kinds[myPos] == myKind && myGen.myDense[myPos] &&
                              takes(myGen.myDense[myPos])))
          ++myPos;
      }
      if (myPos < n) return;
      myInFar = true;
      myFarIds.reserve(std::size_t(myGen.myFar.Extent()));
      for (NCollection_DataMap<int, KMDataMeshElem*>::Iterator it(myGen.myFar); it.More(); it.Next())
        myFarIds.push_back(it.Key());
    }
    while (myFarPos < myFarIds.size() && !takesFar(myGen.get_mesh_element(myFarIds[myFarPos])))
      ++myFarPos;
  }
  const KMDataMeshElemIDGen& myGen;
  std::size_t myPos = 0;
  bool myInFar = false;
  std::vector<int> myFarIds;
  std::size_t myFarPos = 0;
  std::uint8_t myKind;
  std::function<bool(const KMDataMeshElem*)> myAccept;
};
