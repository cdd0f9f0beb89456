#pragma once

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <vector>

/// The iteration protocol of the mesh data structure: more() is true while an item is left,
/// next() returns the current item and advances (call it only after more() said true).
/// Iterators read the live collection: it must not change while an iterator over it is in use.
template <typename VALUE>
class KMDataIterInterface {
 public:
  typedef VALUE value_type;
  virtual bool more() = 0;
  virtual VALUE next() = 0;
  /// Does nothing in every iterator of the mesh data structure.
  virtual void remove() {}
  virtual ~KMDataIterInterface() = default;
};

class KMDataMeshElem;
class KMDataMeshNode;
class KMDataEdge;
class KMDataFace;
class KMDataVolume;
class KMDataMeshElem0D;
class KMDataBall;

typedef KMDataIterInterface<const KMDataMeshElem*> KMDataElemIterator;
typedef KMDataIterInterface<const KMDataMeshNode*> KMDataNodeIterator;
typedef KMDataIterInterface<const KMDataEdge*> KMDataEdgeIterator;
typedef KMDataIterInterface<const KMDataFace*> KMDataFaceIterator;
typedef KMDataIterInterface<const KMDataVolume*> KMDataVolumeIterator;
typedef KMDataIterInterface<const KMDataMeshElem0D*> KMData0DIterator;
typedef KMDataIterInterface<const KMDataBall*> KMDataBallIterator;

typedef boost::shared_ptr<KMDataElemIterator> KMDataElemIteratorPtr;
typedef boost::shared_ptr<KMDataNodeIterator> KMDataNodeIteratorPtr;
typedef boost::shared_ptr<KMDataEdgeIterator> KMDataEdgeIteratorPtr;
typedef boost::shared_ptr<KMDataFaceIterator> KMDataFaceIteratorPtr;
typedef boost::shared_ptr<KMDataVolumeIterator> KMDataVolumeIteratorPtr;
typedef boost::shared_ptr<KMData0DIterator> KMData0DIteratorPtr;
typedef boost::shared_ptr<KMDataBallIterator> KMDataBallIteratorPtr;

namespace KMData {

/// The dereferenced position, converted to VALUE.
template <typename VALUE, typename VALUE_SET_ITERATOR>
struct SimpleAccessor {
  static VALUE value(const VALUE_SET_ITERATOR& it) { return static_cast<VALUE>(*it); }
};

/// The mapped value of a map entry, converted to VALUE.
template <typename VALUE, typename VALUE_SET_ITERATOR>
struct ValueAccessor {
  static VALUE value(const VALUE_SET_ITERATOR& it) { return static_cast<VALUE>(it->second); }
};

/// Lets every value through.
template <typename VALUE>
struct PassAllValueFilter {
  bool operator()(const VALUE&) const { return true; }
};

/// Lets every value but a null one through.
template <typename VALUE>
struct NonNullFilter {
  bool operator()(const VALUE& v) const { return v != VALUE(); }
};

}  // namespace KMData

/// An iterator over the range [begin, end) of a container, yielding ACCESSOR's view of each
/// position that FILTER accepts.
template <typename VALUE, typename VALUE_SET_ITERATOR,
          typename ACCESSOR = KMData::SimpleAccessor<VALUE, VALUE_SET_ITERATOR>,
          typename FILTER = KMData::PassAllValueFilter<VALUE>>
class KMDataSetIterator : public KMDataIterInterface<VALUE> {
 public:
  KMDataSetIterator() = default;
  KMDataSetIterator(const VALUE_SET_ITERATOR& begin, const VALUE_SET_ITERATOR& end,
                    const FILTER& filter = FILTER()) {
    initialize(begin, end, filter);
  }

  void initialize(const VALUE_SET_ITERATOR& begin, const VALUE_SET_ITERATOR& end,
                  const FILTER& filter = FILTER()) {
    myCurrent = begin;
    myEnd = end;
    myFilter = filter;
    skipRejected();
  }

  bool more() override { return myCurrent != myEnd; }

  VALUE next() override {
    VALUE v = ACCESSOR::value(myCurrent);
    ++myCurrent;
    skipRejected();
    return v;
  }

 private:
  void skipRejected() {
    while (myCurrent != myEnd && !myFilter(ACCESSOR::value(myCurrent))) ++myCurrent;
  }

  VALUE_SET_ITERATOR myCurrent{};
  VALUE_SET_ITERATOR myEnd{};
  FILTER myFilter{};
};

/// Walks a map's values in ascending key order.
template <typename MAP>
class KMData_mapIterator
    : public KMDataSetIterator<
          typename MAP::mapped_type, typename MAP::const_iterator,
          KMData::ValueAccessor<typename MAP::mapped_type, typename MAP::const_iterator>> {
 public:
  explicit KMData_mapIterator(const MAP& map) { this->initialize(map.begin(), map.end()); }
};

/// Walks a map's values in descending key order.
template <typename MAP>
class KMData_mapReverseIterator
    : public KMDataSetIterator<
          typename MAP::mapped_type, typename MAP::const_reverse_iterator,
          KMData::ValueAccessor<typename MAP::mapped_type, typename MAP::const_reverse_iterator>> {
 public:
  explicit KMData_mapReverseIterator(const MAP& map) { this->initialize(map.rbegin(), map.rend()); }
};

/// The values of a list of iterators, all items of the first before those of the second;
/// empty (or absent) iterators are skipped.
template <typename VALUE,
          typename CONTAINER = std::vector<boost::shared_ptr<KMDataIterInterface<VALUE>>>>
class KMDataIterOnIters : public KMDataIterInterface<VALUE> {
 public:
  explicit KMDataIterOnIters(const CONTAINER& iterators) : myIterators(iterators) { advance(); }

  bool more() override { return myPos < myIterators.size(); }

  VALUE next() override {
    VALUE v = myIterators[myPos]->next();
    advance();
    return v;
  }

 private:
  void advance() {
    while (myPos < myIterators.size() && (!myIterators[myPos] || !myIterators[myPos]->more()))
      ++myPos;
  }

  CONTAINER myIterators;
  std::size_t myPos = 0;
};

/// An iterator that yields nothing.
template <typename VALUE>
class KMDataEmptyIterator : public KMDataIterInterface<VALUE> {
 public:
  bool more() override { return false; }
  VALUE next() override { return VALUE(); }
};

/// Views an iterator over one pointer type as an iterator over another (a node sequence as
/// elements, or elements known to be nodes as nodes). more() and next() are forwarded.
template <typename TO, typename FROM>
class KMDataCastIterator : public KMDataIterInterface<TO> {
 public:
  explicit KMDataCastIterator(const boost::shared_ptr<KMDataIterInterface<FROM>>& inner)
      : myInner(inner) {}
  bool more() override { return myInner && myInner->more(); }
  TO next() override { return static_cast<TO>(myInner->next()); }

 private:
  boost::shared_ptr<KMDataIterInterface<FROM>> myInner;
};

/// An iterator over a vector that it owns (a list collected when the iterator was made).
template <typename VALUE, typename STORED = VALUE>
class KMDataVectorIterator : public KMDataIterInterface<VALUE> {
 public:
  explicit KMDataVectorIterator(std::vector<STORED>&& items) : myItems(std::move(items)) {}
  bool more() override { return myPos < myItems.size(); }
  VALUE next() override { return static_cast<VALUE>(myItems[myPos++]); }

 private:
  std::vector<STORED> myItems;
  std::size_t myPos = 0;
};
