/*
 * Gives each export format one static entry point that builds a fresh writer, passes it the
 * arguments and lets it do the work. No state survives a call, so exports do not affect each other
 * through this class. For VTK and Tecplot the node ids go to the writer before the write starts,
 * because the write call itself does not carry them.
 */
#include "ResultWriter.h"

#include "TecplotIO.h"
#include "VTKIO.h"

namespace kvRst {

bool ResultWriter::write_plaintxt_nodal_data(const QString& path, const std::vector<std::string>& names,
                                             ResultDataSet* set, std::string* reason) {
  PlainTxtIO writer(0.0, 0);
  // The names go by address and the path stays a QString here, unlike in the other exports.
  return writer.write(path, &names, set, reason);
}

void ResultWriter::write_nodal_vtk(const QString& path, const std::vector<std::string>& names,
                                   const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                                   const std::vector<unsigned>* meshNodeIds) {
  VTKIO writer;
  // A null pointer is passed on as it is, so a caller without node ids takes the same route.
  writer.set_mesh_node_ids(meshNodeIds);
  // The path goes over as UTF-8 bytes, so characters outside the local code page survive. Nothing
  // is caught here: an exception from the writer reaches the caller.
  writer.write_nodal_vtk(path.toUtf8().toStdString(), names, mesh, set);
}

void ResultWriter::write_nodal_vtu(const QString& path, const std::vector<std::string>& names,
                                   const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                                   const std::vector<unsigned>* meshNodeIds) {
  VTKIO writer;
  writer.set_mesh_node_ids(meshNodeIds);
  writer.write_nodal_vtu(path.toUtf8().toStdString(), names, mesh, set);
}

void ResultWriter::write_nodal_pvtu(const QString& path, const std::vector<std::string>& names,
                                    const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                                    const std::vector<unsigned>* meshNodeIds) {
  VTKIO writer;
  writer.set_mesh_node_ids(meshNodeIds);
  writer.write_nodal_pvtu(path.toUtf8().toStdString(), names, mesh, set);
}

bool ResultWriter::write_nodal_tecplot_ascii(const QString& path, const std::vector<std::string>& names,
                                             const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                                             const std::vector<unsigned>* meshNodeIds, std::string* reason) {
  // The first argument selects the Tecplot form: false here for ASCII, true in
  // write_nodal_tecplot_bin; the two functions are otherwise the same.
  TecplotIO writer(false, 0.0, 0);
  writer.set_mesh_node_ids(meshNodeIds);
  return writer.write_nodal_data(path.toUtf8().toStdString(), names, mesh, set, reason);
}

bool ResultWriter::write_nodal_tecplot_bin(const QString& path, const std::vector<std::string>& names,
                                           const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                                           const std::vector<unsigned>* meshNodeIds, std::string* reason) {
  TecplotIO writer(true, 0.0, 0);
  writer.set_mesh_node_ids(meshNodeIds);
  return writer.write_nodal_data(path.toUtf8().toStdString(), names, mesh, set, reason);
}

}  // namespace kvRst
