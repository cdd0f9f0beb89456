/*
 * Supplies the shared behaviour of topological data on top of what a subclass implements. A lookup
 * by name is split into a type word and an index and handed to the virtual get_subelement. The
 * placement is not stored here: each placement operation reads the matrix through
 * get_tranformation and writes the product back through set_tranformation, so a subclass only has
 * to keep that pair consistent.
 */
#include "AdvancedTopoData.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

// The abstract form, since both classes keep pure virtual methods and cannot be instantiated.
KV_TYPESYSTEM_SOURCE_ABSTRACT(Data::Segment, Viraz::RootClass)
KV_TYPESYSTEM_SOURCE_ABSTRACT(Data::AdvancedTopoData, Viraz::DataPersistence)

namespace Data {

Segment::~Segment() = default;

AdvancedTopoData::AdvancedTopoData() = default;

AdvancedTopoData::~AdvancedTopoData() = default;

Segment* AdvancedTopoData::get_subelement_by_name(const char* name) const {
  if (!name) throw std::logic_error("a sub-element name cannot be null");
  const std::string text(name);
  const std::size_t digit = text.find_first_of("0123456789");
  if (digit == std::string::npos) return get_subelement(name, 0);
  const std::string type = text.substr(0, digit);
  // The number as written, read to its first non-digit; taken as a 32-bit signed value and
  // widened with its sign.
  const long long number = std::strtoll(text.c_str() + digit, nullptr, 10);
  const auto index = static_cast<unsigned long>(static_cast<long>(static_cast<std::int32_t>(number)));
  // The number goes on as written, without a shift to a zero-based index: "Face3" asks for index
  // 3, and the subclass decides what that selects.
  return get_subelement(type.c_str(), index);
}

void AdvancedTopoData::get_lines_from_subelement(const Segment*, std::vector<Viraz::Vector3<double>>&,
                                                 std::vector<Line>&) const {}

void AdvancedTopoData::get_faces_From_subelement(const Segment*, std::vector<Viraz::Vector3<double>>&,
                                                 std::vector<Viraz::Vector3<double>>&,
                                                 std::vector<Facet>&) const {}

Viraz::Vector3<double> AdvancedTopoData::get_joint_point_from_lines(const Viraz::Vector3<float>&,
                                                                    const Viraz::Vector3<float>&) const {
  return Viraz::Vector3<double>(0.0, 0.0, 0.0);
}

void AdvancedTopoData::get_points(std::vector<Viraz::Vector3<double>>&, float, std::uint16_t) const {}

void AdvancedTopoData::get_lines(std::vector<Viraz::Vector3<double>>&, std::vector<Line>&, float,
                                 std::uint16_t) const {}

void AdvancedTopoData::get_faces(std::vector<Viraz::Vector3<double>>&, std::vector<Facet>&, float,
                                 std::uint16_t) const {}

void AdvancedTopoData::execute_transform(const Viraz::Matrix4D& matrix) {
  set_tranformation(matrix * get_tranformation());
}

void AdvancedTopoData::execute_translation(const Viraz::Vector3<double>& offset) {
  Viraz::Matrix4D translation;
  translation.move(offset);
  // The operand order matters. For a placement turned 90 degrees about z, an offset of (1, 0, 0)
  // moves the object along the world x axis; with the operands swapped it would move along world
  // y.
  set_tranformation(translation * get_tranformation());
}

void AdvancedTopoData::execute_rotation(const Viraz::SpaceRotation& rotation) {
  Viraz::Matrix4D turn;
  rotation.getValue(turn);
  // The turn is about the world origin, not the object's own: a placement at (1, 0, 0) turned 90
  // degrees about z ends at (0, 1, 0).
  set_tranformation(turn * get_tranformation());
}

void AdvancedTopoData::set_space_location(const Viraz::SpaceLocation& location) {
  set_tranformation(location.convert_to_matrix());
}

Viraz::SpaceLocation AdvancedTopoData::get_space_location() const {
  // Built from the current matrix on each call, so changing the result moves nothing until it is
  // given to set_space_location.
  return Viraz::SpaceLocation(get_tranformation());
}

}  // namespace Data
