#pragma once

#include <iosfwd>
#include <string>

/// Base of every meshing criterion (a hypothesis attached to a shape). Derived criteria write
/// and read their parameters as text; two criteria are equal when their names and those texts
/// are equal.
class KMESHDataCriterion {
 public:
  explicit KMESHDataCriterion(int id) : myName("generic"), myID(id) {}
  virtual ~KMESHDataCriterion() = default;

  virtual std::ostream& save_to_stream(std::ostream& os) = 0;
  virtual std::istream& load_from_stream(std::istream& is) = 0;
  virtual bool operator==(const KMESHDataCriterion& other) const;

  const char* get_name() const { return myName.c_str(); }
  int get_hyp_ID() const { return myID; }
  int get_hyp_type() const { return myType; }
  bool is_identical_name(const KMESHDataCriterion& other) const { return myName == other.myName; }

 protected:
  std::string myName;
  int myID;
  int myType = 0;
};
