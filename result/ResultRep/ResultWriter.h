#pragma once

#include <string>
#include <vector>

#include <QString>

namespace kvMsh {
class FEDisplayMesh;
}

namespace kvRst {

class ResultDataSet;

/// Forwards one export to one result writer. The plain-text and Tecplot writers answer false
/// when the file could not be written, `reason` (when given) then the system's reason; the VTK
/// writers throw std::runtime_error. `meshNodeIds`,
/// where given, are the solver's node ids of the mesh's nodes by position, by which a set with
/// node ids goes onto the mesh (VTKIO::set_mesh_node_ids).
class ResultWriter {
 public:
  static bool write_plaintxt_nodal_data(const QString& path, const std::vector<std::string>& names,
                                        ResultDataSet* set, std::string* reason = nullptr);
  static void write_nodal_vtk(const QString& path, const std::vector<std::string>& names,
                              const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                              const std::vector<unsigned>* meshNodeIds = nullptr);
  static void write_nodal_vtu(const QString& path, const std::vector<std::string>& names,
                              const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                              const std::vector<unsigned>* meshNodeIds = nullptr);
  static void write_nodal_pvtu(const QString& path, const std::vector<std::string>& names,
                               const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                               const std::vector<unsigned>* meshNodeIds = nullptr);
  static bool write_nodal_tecplot_ascii(const QString& path, const std::vector<std::string>& names,
                                        const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                                        const std::vector<unsigned>* meshNodeIds = nullptr,
                                        std::string* reason = nullptr);
  static bool write_nodal_tecplot_bin(const QString& path, const std::vector<std::string>& names,
                                      const kvMsh::FEDisplayMesh* mesh, ResultDataSet* set,
                                      const std::vector<unsigned>* meshNodeIds = nullptr,
                                      std::string* reason = nullptr);
};

}  // namespace kvRst
