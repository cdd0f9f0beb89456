/*
 * Exports one mesh as a HEC-MW text file. Execute first refuses an unsuitable mesh, then gathers
 * node and element records, hands them to the istrMesh2411 and istrMesh2412 writers, and commits
 * the file only once the stream has closed without error. The topology given to the constructor
 * reaches it through driver_param and selects the element family to write. The static functions
 * stand apart from this path and turn a group into node ids or element-face pairs.
 */
#include "DriverAvsKMDataWriter.h"

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "KMDataVolume.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "Kernel_Utils.h"
#include "MeshVaultUtils.h"
#include "SolverMeshTools.h"
#include "UNV2412_Structure.h"
#include "istrMeshRecords.h"

#include <algorithm>
#include <cerrno>

using namespace KMDataNodeOrder;

DriverAvsKMDataWriter::DriverAvsKMDataWriter(int meshId, KMESHDataMesh* mesh, kvMsh::MeshTopoType topology,
                                             const std::string& fileName) {
  myMeshId = meshId;
  myMesh = mesh;
  driver_param = int(topology);
  myFile = fileName;
}

// Nodes shared by neighbouring elements are appended once per element, so two triangles with a
// common edge give six ids for four nodes. A null group leaves ids as it was.
void DriverAvsKMDataWriter::setRecordNodes(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids) {
  if (!group) return;
  for (KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(group); it && it->more();) {
    const KMDataMeshElem* e = it->next();
    if (!e) continue;
    for (int k = 0; k < e->get_number_of_nodes(); ++k) ids.push_back((unsigned long)e->get_mesh_node(k)->get_id());
  }
}

void DriverAvsKMDataWriter::setRecordNodesRecursively(const KMESHDataGroupBase* group, std::vector<unsigned long>& ids) {
  setRecordNodes(group, ids);
  // Sorting comes first because std::unique drops only adjacent repeats. It covers the whole
  // vector, so ids the caller had already put there are reordered and merged too: {7, 3} plus a
  // triangle on 1, 2, 3 becomes {1, 2, 3, 7}.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

void DriverAvsKMDataWriter::setRecordFaces(const KMESHDataGroupBase* group, std::vector<unsigned long>& elements,
                                           std::vector<unsigned int>& faces) {
  MeshVaultUtils::SetRecordFaces(group, elements, faces, true);
}

TransferFemMesh::Status DriverAvsKMDataWriter::Execute(bool) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("AVS export: no mesh", true);
  if (const std::string why = SolverMesh::mesh_point_refusal(*myMesh, 3, "AVS"); !why.empty())
    return add_mesh_message("AVS export: " + why, true);
  // At most one of the three flags is true. With any other topology all are false, and the file
  // gets its nodes but no elements.
  const int topo = driver_param;
  const bool volumes = topo == kvMsh::MeshTopoSolid;
  const bool faces = topo == kvMsh::MeshTopoShell || topo == kvMsh::MeshTopoMlShell;
  const bool edges = topo == kvMsh::MeshTopoBeam || topo == kvMsh::MeshTopoTruss;
  // Cleared so that the value read in the catch block cannot stem from an earlier, unrelated call.
  errno = 0;
  MeshVaultUtils::SafeFile file(myFile);
  long long unwritten = 0, reduced = 0;
  std::ofstream out;
  try {
    if (file.valid()) out.open(file.path(), std::ios::out | std::ios::trunc);
    // Without a valid path open() is never called and the stream would still look good; the
    // failbit makes the check after close() throw.
    if (!out.is_open()) out.setstate(std::ios::failbit);
    std::vector<istrMesh2411::ISTRRecordData> nodes;
    for (KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* n = it->next();
      istrMesh2411::ISTRRecordData r;
      r.label = std::uint64_t(n->get_id());
      r.x = n->X();
      r.y = n->Y();
      r.z = n->Z();
      nodes.push_back(r);
    }
    istrMesh2411::write_stream(out, nodes);

    std::vector<istrMesh2412::ISTRRecordData> elements;
    auto add = [&](const KMDataMeshElem* e, bool flagged) {
      Shape s;
      const int d = unvMesh2412::descriptor_of(shape_of(e), s);
      if (d == 0 || istrMesh2412::type_code(d).empty()) {
        // Only the selected family counts as a loss; a pyramid in a shell export is passed over
        // without a warning.
        if (flagged) ++unwritten;
        return;
      }
      // A 27-node hexahedron goes in on its 20 corner and edge nodes.
      if (flagged && s != shape_of(e)) ++reduced;
      istrMesh2412::ISTRRecordData r;
      r.label = std::uint64_t(e->get_id());
      r.descriptor = d;
      r.material_table = e->get_processor_id();
      // Takes s, not the element's own shape, so that the node list agrees with the descriptor.
      for (int id : file_node_ids(Hecmw, e, s)) r.node_ids.push_back(std::uint64_t(id));
      r.write = flagged;
      elements.push_back(std::move(r));
    };
    if (myMesh->get_number_of_edges() != 0)
      for (KMDataEdgeIteratorPtr it = myMesh->get_edges_iterator(false); it->more();) add(it->next(), edges);
    if (myMesh->get_number_of_faces() != 0)
      for (KMDataFaceIteratorPtr it = myMesh->get_faces_iterator(false); it->more();) add(it->next(), faces);
    if (myMesh->get_volumes_count() > 0)
      for (KMDataVolumeIteratorPtr it = myMesh->get_volumes_iterator(false); it->more();) add(it->next(), volumes);
    // One block per element type.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const istrMesh2412::ISTRRecordData& a, const istrMesh2412::ISTRRecordData& b) {
                       // The sort is stable, so elements of one type stay in the order they were
                       // added.
                       return istrMesh2412::type_code(a.descriptor) < istrMesh2412::type_code(b.descriptor);
                     });
    istrMesh2412::write_stream(out, elements);
    out << "!END\n";
    out.flush();
    // Closing has to precede the test, since buffered data may fail to reach the disk only here.
    out.close();
    if (out.fail()) MESHVAULT_THROW("Error: bad AVS output file for header data.");
    if (!file.commit()) MESHVAULT_THROW("Error: " + file.failure("cannot replace " + myFile) + ".");
  } catch (...) {
    MeshVaultUtils::rethrow_write_error(file, myFile, out.fail(), errno);
  }
  Status status = TRANSFER_OK;
  // Each message is added on its own, but status keeps only the result of the last one.
  if (unwritten > 0)
    status = add_mesh_message("AVS export: " + std::to_string(unwritten) +
                                  " element(s) of the part have no HEC-MW type and were not written",
                              false);
  if (reduced > 0)
    status = add_mesh_message("AVS export: " + std::to_string(reduced) +
                                  " 27-node hexahedron(s) written as 20-node elements, without their face and centre nodes",
                              false);
  if (const std::string points = SolverMesh::points_left_out(*myMesh, false); !points.empty())
    status = add_mesh_message("AVS export: the mesh holds " + points + ", which have no HEC-MW type and were not written", false);
  return status;
}
