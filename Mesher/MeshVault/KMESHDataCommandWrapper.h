#pragma once

#include <list>

#include "KMESHDataCommands.h"

/// The command log of a data mesh: a run-length list of command records, oldest first;
/// consecutive commands of one kind share a record. In batch mode nothing is recorded and
/// only the changed flag is set.
class KMESHDataCommandWrapper {
 public:
  explicit KMESHDataCommandWrapper(bool batch = false) : myBatch(batch) {}
  ~KMESHDataCommandWrapper();
  KMESHDataCommandWrapper(const KMESHDataCommandWrapper&) = delete;
  KMESHDataCommandWrapper& operator=(const KMESHDataCommandWrapper&) = delete;

  void add_node(int id, double x, double y, double z);
  void add_0d_element(int id, int node);
  void add_edge(int id, int n1, int n2);
  void add_edge(int id, int n1, int n2, int n12);
  void add_face(int id, int n1, int n2, int n3);
  void add_face(int id, int n1, int n2, int n3, int n4);
  void add_face(int id, int n1, int n2, int n3, int n12, int n23, int n31);
  void add_face(int id, int n1, int n2, int n3, int n12, int n23, int n31, int nCenter);
  void add_face(int id, int n1, int n2, int n3, int n4, int n12, int n23, int n34, int n41);
  void add_face(int id, int n1, int n2, int n3, int n4, int n12, int n23, int n34, int n41,
                int nCenter);
  /// A face by its node list (3, 4, 6, 7, 8 or 9 nodes); other counts are not recorded.
  void add_face(int id, const std::vector<int>& nodes);
  void add_poly_face(int id, const std::vector<int>& nodes);
  /// A volume by its node list (4, 5, 6, 8, 10, 12, 13, 15, 20 or 27 nodes); other counts are
  /// not recorded.
  void add_volume(int id, const std::vector<int>& nodes);
  void add_volume(int id, int n1, int n2, int n3, int n4);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12, int n13);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12, int n13, int n14, int n15);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12, int n13, int n14, int n15, int n16, int n17, int n18,
                  int n19, int n20);
  void add_volume(int id, int n1, int n2, int n3, int n4, int n5, int n6, int n7, int n8, int n9,
                  int n10, int n11, int n12, int n13, int n14, int n15, int n16, int n17, int n18,
                  int n19, int n20, int n21, int n22, int n23, int n24, int n25, int n26, int n27);
  void add_poly_volume(int id, const std::vector<int>& nodes, const std::vector<int>& quantities);
  void add_sphere(int id, int node, double diameter);
  void delete_node(int id);
  void delete_element(int id);
  void move_node(int id, double x, double y, double z);
  void modify_elem_nodes(int id, const int* nodes, int count);
  void modify_polyhedron_nodes(int id, const std::vector<int>& nodes,
                               const std::vector<int>& quantities);
  void renumber_all(bool nodes, int startId, int deltaId);
  /// Replaces the whole log by one empty clear-mesh record.
  void clear_mesh();
  /// Frees every record, in batch mode too.
  void Clear();

  const std::list<KMESHDataCommands*>& get_commands() const { return myCommands; }
  /// The record the next command of `kind` goes into: the last one when it has that kind,
  /// otherwise a new one.
  KMESHDataCommands* get_command(KMESHDataCommandType kind);
  bool is_batch_mode() const { return myBatch; }
  bool is_changed() const { return myChanged; }
  void set_changed(bool changed) { myChanged = changed; }

 private:
  /// The record for `kind`, or null (and the changed flag set) in batch mode.
  KMESHDataCommands* record(KMESHDataCommandType kind);

  std::list<KMESHDataCommands*> myCommands;
  bool myBatch;
  bool myChanged = false;
};
