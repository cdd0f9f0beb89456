#pragma once

#include <map>
#include <set>
#include <string>

class KMESHMesh;

namespace kvMsh {

class KorvanMesh;

/// The condition groups of a part mesh carried into an assembled solver mesh: each keeps its
/// id and name, its members are renumbered by the part's offsets, and groups of several parts
/// that share an id become one group holding the members of all of them.
namespace AssemblyGroups {

/// Which assembly copies: the structural one (FrontISTR, CalculiX, Abaqus, Nastran, Elmer,
/// APDL) or the general one.
enum Flavour { Structural, General };

/// A part or group name as the groups of an assembled mesh carry it: line breaks and the other
/// control characters become underscores, so that no name written into a deck starts a line
/// (a card or a keyword) of its own.
std::string deckName(const std::string& name);

/// Contact groups (kinds 1, 2, 11). Structural: members and the structural solver's surface
/// pairs (owner element and side of each member face), appended over the parts. General:
/// members, or part lists for particle and part-to-part contacts.
/// In these copies, `meshMembers` false takes no node, edge, face or volume member of the part
/// (a particle part, whose mesh is not in the assembled mesh: its members' renumbered ids would
/// name particles).
void copyContactGroups(Flavour flavour, const KMESHMesh* part, KMESHMesh* out,
                       unsigned int nodeOffset, unsigned int elemOffset, bool meshMembers = true);
/// Constraint-equation groups (kinds 6, 7) of edges and faces, filtered by the part's topology.
void copyConstraintGroups(KorvanMesh* part, KMESHMesh* out, unsigned int elemOffset);
/// Boundary groups (kinds 0 and 9; the general copy also 10, remote displacements, whose
/// assembled nodes are collected in `remoteNodes` by group id for one extra node each).
void copyBoundaryGroups(Flavour flavour, const KMESHMesh* part, KMESHMesh* out,
                        unsigned int nodeOffset, unsigned int elemOffset,
                        std::map<int, std::set<long>>* remoteNodes, bool meshMembers = true);
/// Body-condition groups (kind 8).
void copyBodyGroups(Flavour flavour, const KMESHMesh* part, KMESHMesh* out,
                    unsigned int nodeOffset, unsigned int elemOffset, bool meshMembers = true);

}  // namespace AssemblyGroups

}  // namespace kvMsh
