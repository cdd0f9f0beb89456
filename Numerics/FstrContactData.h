#pragma once

#include <Eigen/Core>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvNum {

/// Kind of a master surface element (the element codes of the FrontISTR mesh).
enum FstrContactElemType : std::int32_t {
  fstr_line2n = 111,      ///< two-node line, ξ in [−1, 1]
  fstr_line3n = 112,      ///< three-node line
  fstr_tri3n = 231,       ///< three-node triangle, ξ, η ≥ 0, ξ + η ≤ 1
  fstr_tri6n = 232,       ///< six-node triangle
  fstr_tri6n2322 = 2322,  ///< six-node triangle, second code (treated as 232)
  fstr_quad4n = 241,      ///< four-node quadrilateral, ξ, η in [−1, 1]
  fstr_quad8n = 242,      ///< eight-node quadrilateral
};

/// One master surface element.
struct tSurfElement {
  tSurfElement();
  tSurfElement(int id, FstrContactElemType etype, const Eigen::VectorXi& nodes);
  tSurfElement(int id, FstrContactElemType etype, const Eigen::VectorXi& nodes, int neighbour_count,
               int aux_value, const Eigen::VectorXi& neighbours);

  int id;                      ///< the caller's element id
  FstrContactElemType etype;   ///< element kind
  Eigen::VectorXi nodes;       ///< node ids in the element's node order
  int neighbour_count;         ///< entries of `neighbours` the vertex normal visits
  int aux_value;               ///< carried, not read
  Eigen::VectorXi neighbours;  ///< positions of neighbouring elements in the surface list
};

/// The contact state of one slave node.
struct tContactState {
  int state = 0;           ///< 0 free, 1 in contact (the scan), 2 in contact (set by others)
  int surface_index = -1;  ///< position of the touched element in the surface list
  double gap = 0;          ///< signed normal distance to the foot point (positive behind)
  double gap_copy = 0;
  Eigen::Vector2d local_coords = Eigen::Vector2d::Zero();
  Eigen::Vector3d foot_point = Eigen::Vector3d::Zero();
  Eigen::Vector3d normal = Eigen::Vector3d::Zero();  ///< unit normal (faces only)
  Eigen::Vector3d work_vector_1 = Eigen::Vector3d::Zero();
  Eigen::Vector3d work_vector_2 = Eigen::Vector3d::Zero();
  Eigen::Vector3d work_vector_3 = Eigen::Vector3d::Zero();
  Eigen::Vector3d work_vector_4 = Eigen::Vector3d::Zero();
  int ce_surface_index = -1;  ///< the surface position the constraint data read
};

/// One contact pair: slave nodes and master surface elements. Owns its elements and states.
struct tContact {
  tContact();
  tContact(const tContact& other);
  tContact& operator=(const tContact& other);
  ~tContact();

  std::string name = "noname_contact";
  std::int32_t attribute1 = 0;  ///< pair attributes the numerics only copy
  std::int32_t attribute2 = 0;
  std::string pair_name = "noname_pair";
  std::int32_t attribute3 = -1;
  std::int32_t attribute4 = -1;
  std::vector<tSurfElement*> surfaces;  ///< master elements; the position is the surface index
  Eigen::VectorXi slave_nodes;          ///< slave node ids
  std::int64_t attribute5 = 0;
  std::int64_t attribute6 = 0;
  std::int32_t attribute7 = 0;
  bool flag1 = false;
  bool flag2 = false;
  std::vector<tContactState*> states;  ///< one per slave node, in the order of slave_nodes

 private:
  void release();
  void copyFrom(const tContact& other);
};

/// Change counters of one scan; the fourth counts the nodes put into contact.
struct fstr_info_contactChange {
  std::int32_t contact2free = 0;
  std::int32_t contact2neighbor = 0;
  std::int32_t contact2diffLev = 0;
  std::int32_t free2contact = 0;
  std::int64_t reserved = 0;
};

/// The input and output of one contact scan: the pair, the master element ids, the ids and
/// coordinates of every node of both sides and a map from node id to coordinate row.
class FstrContactData {
 public:
  FstrContactData();
  FstrContactData(const FstrContactData& other);
  FstrContactData& operator=(const FstrContactData& other);
  ~FstrContactData();

  tContact* get_contact_def() const { return contact_def; }
  /// Deep copy into the owned pair.
  void set_contact_def(const tContact& def);

  const Eigen::VectorXi& get_elem_ids() const { return elem_ids; }
  const Eigen::VectorXi& get_node_ids() const { return node_ids; }
  const Eigen::MatrixXd& get_node_pos() const { return node_pos; }
  void set_elem_ids(const Eigen::VectorXi& ids) { elem_ids = ids; }
  std::map<int, int>& get_node_id2idx() { return node_id2idx; }
  const std::map<int, int>& get_node_id2idx() const { return node_id2idx; }

  /// Replaces node ids, coordinates (one row x, y, z per node) and the id-to-row map together.
  void set_node_data(const Eigen::VectorXi& ids, const Eigen::MatrixXd& pos,
                     const std::map<int, int>& id2idx);
  void get_node_data(Eigen::VectorXi& ids, Eigen::MatrixXd& pos) const;

  /// True as soon as one state of the pair is 1 or 2.
  bool hasContact() const;

 private:
  tContact* contact_def;
  Eigen::VectorXi elem_ids;
  Eigen::VectorXi node_ids;
  Eigen::MatrixXd node_pos;
  std::map<int, int> node_id2idx;
};

}  // namespace kvNum
