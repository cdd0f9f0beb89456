/*
 * Streams the data mesh to a temporary path that SafeFile supplies, and only the commit at the end
 * puts the result in place of the target file. Units and coordinate system go first, then nodes,
 * elements and groups, all through one output stream that is either plain or gzip. Elements whose
 * shape has no descriptor are skipped and counted, and the group code repeats the same descriptor
 * test so that groups and element records agree. A failure on the way goes through the single
 * catch block, while the counts become messages that set the returned status after a successful
 * commit.
 */
#include "TransferUNVKMDataWriteMesh.h"

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMDataNodeOrder.h"
#include "KMESHDataGroupBase.h"
#include "KMESHDataMesh.h"
#include "MeshTextBuffer.h"
#include "MeshVaultUtils.h"
#include "KMESHgzstream.h"
#include "SolverMeshTools.h"
#include "Kernel_Utils.h"
#include "UNV164_Structure.h"
#include "UNV2411_Structure.h"
#include "UNV2412_Structure.h"
#include "UNV2417_Structure.h"
#include "UNV2420_Structure.h"

#include <cerrno>
#include <fstream>
#include <memory>

using namespace KMDataNodeOrder;

namespace {

// The element records as unvMesh2412::write_stream writes them (default physical table, colour
// and beam data), straight from the elements: no record object per element.
template <typename ITERATOR>
void writeRecords(ITERATOR it, MeshTextBuffer& text, long long& skipped, long long& reduced) {
  const unvMesh2412::UNVRecordData defaults;
  while (it->more()) {
    const KMDataMeshElem* e = it->next();
    Shape s;
    // Zero means the format has no descriptor for this shape. Otherwise s receives the shape that
    // is really written, which differs from the element's own shape only for a 27-node hexahedron.
    int d = unvMesh2412::descriptor_of(shape_of(e), s);
    if (d == 0) {
      ++skipped;
      continue;
    }
    if (d == 22) d = 24;  // the parabolic beam: gmsh takes the tapered one for two nodes
    if (s != shape_of(e)) ++reduced;  // a 27-node hexahedron on its 20 corner and edge nodes
    // The order holds positions in the element's own node list, arranged as the file wants them.
    // Its size is also the node count in the record, so the count and the labels below cannot
    // disagree.
    const std::vector<int>& order = to_file(Unv, s);
    // The processor id goes into the fourth field, the one that unvMesh2412::read_records stores
    // as material_table.
    text.integer((unsigned long long)std::uint64_t(e->get_id()), 10)
        .integer(d, 10)
        .integer(defaults.physical_table, 10)
        .integer(e->get_processor_id(), 10)
        .integer(defaults.colour, 10)
        .integer(int(order.size()), 10)
        .put('\n');
    // Both line descriptors that get here, 11 and 24, need this extra line: the reader expects
    // three integers before the node labels of a beam.
    if (unvMesh2412::is_beam_element(d))
      text.integer(defaults.beam_orient_node, 10)
          .integer(defaults.beam_fore_section, 10)
          .integer(defaults.beam_aft_section, 10)
          .put('\n');
    // A record without nodes still takes one line, because the reader consumes one when the count
    // is zero.
    if (order.empty()) text.put('\n');
    for (std::size_t k = 0; k < order.size(); ++k) {
      const KMDataMeshNode* n = e->get_mesh_node(order[k]);
      text.integer(n ? int(n->get_id()) : 0, 10);
      // Eight labels go on a line. With 20 nodes the breaks come after k = 7, 15 and 19, giving
      // lines of 8, 8 and 4; with exactly 8 nodes both conditions hold at k = 7 and there is still
      // just one break.
      if (k % 8 == 7 || k + 1 == order.size()) text.put('\n');
    }
    text.end_record();
  }
}

// Reads the end of a file: true when its last complete line is exactly "    -1".
bool endsWithDelimiter(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // The last 256 bytes are enough to hold the delimiter line, so a large mesh file is not read
  // again in full.
  const std::streamoff tail = size < 256 ? size : 256;
  if (tail <= 0) return false;
  in.seekg(size - tail);
  std::string text(std::size_t(tail), '\0');
  in.read(&text[0], tail);
  if (!in) return false;
  const std::size_t lastFeed = text.rfind('\n');
  if (lastFeed == std::string::npos) return false;
  // With the feed at position 0 there is nothing before it, and lastFeed - 1 would wrap round to
  // the largest index. For a file of just "    -1" and a feed, lastFeed is 6, no earlier feed
  // exists, and the text from 0 to 6 is compared.
  const std::size_t before = lastFeed == 0 ? std::string::npos : text.rfind('\n', lastFeed - 1);
  const std::size_t start = before == std::string::npos ? 0 : before + 1;
  // Without an earlier feed in a partial tail, the line starts before the bytes that were read, so
  // it is too long to be the delimiter.
  if (before == std::string::npos && tail < size) return false;
  return text.substr(start, lastFeed - start) == "    -1";
}

}  // namespace

TransferFemMesh::Status TransferUNVKMDataWriteMesh::Execute(bool binary) { return write(binary); }

TransferFemMesh::Status TransferUNVKMDataWriteMesh::write(bool gzip) {
  Kernel_Utils::CLocalizer locale;
  if (!myMesh) return add_mesh_message("UNV export: no mesh", true);
  // Cleared so that the value handed over in the catch block does not stem from something before
  // this call.
  errno = 0;
  MeshVaultUtils::SafeFile file(myFile);
  long long skipped = 0, reduced = 0;
  // Declared outside the try block because the catch block asks for its state, and after the file
  // object so that the stream is destroyed first.
  std::unique_ptr<std::ostream> out;
  try {
    if (!file.valid()) MESHVAULT_THROW("Error: bad UNV output file for header data.");
    if (gzip)
      out.reset(new kvMsh::ogzstream(file.path().c_str()));
    else
      out.reset(new std::ofstream(file.path(), std::ios::out | std::ios::binary | std::ios::trunc));

    unvMesh164::write_stream(*out, unvMesh164::UNVRecordData());
    unvMesh2420::write_stream(*out, myMeshName);
    {
      // The records live in their own block, so their memory is released before the elements are
      // written.
      std::vector<unvMesh2411::UNVRecordData> nodes;
      nodes.reserve(std::size_t(myMesh->get_number_of_nodes()));
      KMDataNodeIteratorPtr it = myMesh->get_nodes_iterator(false);
      while (it->more()) {
        const KMDataMeshNode* n = it->next();
        SolverMesh::check_point(*n, 3, "UNV");
        // The constructor supplies coordinate systems 1 and 1 and colour 11; just the label and
        // the position are set here.
        unvMesh2411::UNVRecordData r;
        r.record_id = std::uint64_t(n->get_id());
        n->get_coord_xyz(r.xyz);
        nodes.push_back(r);
      }
      unvMesh2411::write_stream(*out, nodes);
    }
    {
      if (!out->good()) MESHVAULT_THROW("-=*Error: bad output file");
      unvMesh::write_dataset_start(*out, "2412");
      {
        // The buffer's scope ends before write_dataset_end, so the buffer is gone by the time the
        // closing delimiter goes to the stream.
        MeshTextBuffer text(*out);
        if (myMesh->get_number_of_edges() != 0) writeRecords(myMesh->get_edges_iterator(false), text, skipped, reduced);
        if (myMesh->get_number_of_faces() != 0) writeRecords(myMesh->get_faces_iterator(false), text, skipped, reduced);
        if (myMesh->get_volumes_count() > 0) writeRecords(myMesh->get_volumes_iterator(false), text, skipped, reduced);
      }
      unvMesh::write_dataset_end(*out);
    }
    // A group names only what the file holds: an element left out above is no member either.
    auto members = [](const KMESHDataGroupBase* g, std::vector<std::int64_t>& ids) {
      KMDataElemIteratorPtr it = MeshVaultUtils::elements_by_id(g);
      while (it && it->more()) {
        const KMDataMeshElem* e = it->next();
        if (!e) continue;
        Shape s;
        // Nodes have no shape to look up, so they pass untested. A 27-node hexahedron stays a
        // member, since its descriptor is 116.
        if (e->get_element_type() != KMDataElem_Node && unvMesh2412::descriptor_of(shape_of(e), s) == 0) continue;
        ids.push_back(e->get_id());
      }
    };
    if (!mat_groups.empty()) {
      unvMesh2417::UNVGroupMap map;
      for (const KMESHDataGroupBase* g : mat_groups) {
        if (!g || g->get_group_type() != GUIGroupMaterial || g->get_type() == KMDataElem_Node) continue;
        // The first group with a given id wins; a later one with the same id, or the same group
        // added twice, is passed over.
        if (map.count(g->get_id())) continue;
        unvMesh2417::UNVRecordData& r = map[g->get_id()];
        r.group_title = g->get_internal_name();
        members(g, r.member_elements);
      }
      unvMesh2417::write_stream(*out, map);
      // The list is emptied once its dataset is written, even if a later step fails, so another
      // export needs its groups added again.
      mat_groups.clear();
    }
    if (!bc_groups.empty()) {
      // A second map keeps the ids apart: a boundary-condition group may share its id with a
      // material group and is still written.
      unvMesh2417::UNVGroupMap map;
      for (const KMESHDataGroupBase* g : bc_groups) {
        if (!g || map.count(g->get_id())) continue;
        unvMesh2417::UNVRecordData& r = map[g->get_id()];
        r.group_title = g->get_internal_name();
        members(g, g->get_type() == KMDataElem_Node ? r.member_nodes : r.member_elements);
      }
      unvMesh2417::write_stream(*out, map);
      bc_groups.clear();
    }
    out->flush();
    // The state is taken before closing and tested again afterwards, because buffered data may
    // fail to reach the disk only at the close.
    bool good = out->good();
    if (gzip) {
      static_cast<kvMsh::ogzstream*>(out.get())->close();
      good = good && !out->fail();
    } else {
      static_cast<std::ofstream*>(out.get())->close();
      good = good && !out->fail();
    }
    if (!good) MESHVAULT_THROW("Error: bad UNV output file at the final check.");
    // The plain file is read back from disk after the close, which also catches a cut-off end.
    // Compressed bytes do not show the delimiter line, so this test is left out for gzip.
    if (!gzip && !endsWithDelimiter(file.path())) MESHVAULT_THROW("Error: bad UNV output file at the final check.");
    if (!file.commit()) MESHVAULT_THROW("Error: " + file.failure("cannot replace " + myFile) + ".");
  } catch (...) {
    // The stream pointer is still null when the throw came before a stream was made, hence the
    // test ahead of fail().
    MeshVaultUtils::rethrow_write_error(file, myFile, out && out->fail(), errno);
  }
  // The new file is already in place here; what follows adds messages and changes the returned
  // status, not the file.
  Status status = TRANSFER_OK;
  if (skipped > 0)
    status = add_mesh_message("UNV export: " + std::to_string(skipped) +
                                  " element(s) without a UNV descriptor (polygons, polyhedra, 5-node pyramids) were not written",
                              false);
  if (reduced > 0)
    status = add_mesh_message("UNV export: " + std::to_string(reduced) +
                                  " 27-node hexahedron(s) written as 20-node elements, without their face and centre nodes",
                              false);
  // Balls and 0D elements have no FE descriptor: left out, and said.
  if (const std::string points = SolverMesh::points_left_out(*myMesh, false); !points.empty())
    status = add_mesh_message("UNV export: the mesh holds " + points + ", which have no element in the file and were not written",
                              false);
  return status;
}
