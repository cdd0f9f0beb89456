#pragma once

#include <cstddef>
#include <iterator>

#include "KMDataIterator.h"

/// An input iterator over the nodes a shared node iterator of an element delivers: it holds
/// the current node; advancing takes the next one while there is one, else null. Two such
/// iterators are equal when their current nodes are, so a default one marks the end:
///   std::vector<const KMDataMeshNode*> nodes(elem->get_start_nodes(), KMDataStdIterator());
class KMDataStdIterator {
 public:
  typedef std::input_iterator_tag iterator_category;
  typedef const KMDataMeshNode* value_type;
  typedef std::ptrdiff_t difference_type;
  typedef const value_type* pointer;
  typedef const value_type& reference;

  KMDataStdIterator() = default;
  explicit KMDataStdIterator(const KMDataElemIteratorPtr& nodes);

  reference operator*() const { return myCurrent; }
  KMDataStdIterator& operator++();
  KMDataStdIterator operator++(int) {
    KMDataStdIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const KMDataStdIterator& other) const { return myCurrent == other.myCurrent; }
  bool operator!=(const KMDataStdIterator& other) const { return myCurrent != other.myCurrent; }

 private:
  const KMDataMeshNode* myCurrent = nullptr;
  KMDataElemIteratorPtr myNodes;
};
