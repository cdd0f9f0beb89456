/*
 * Loads an animation file into a result set, or prints its mesh and nodal values to standard
 * output. Both routes end in readRadiossAnim2, which does the parsing. The overload that takes a
 * ResultObject fills a new set first and hands it over only after a successful read; the print
 * route fills a temporary set and reads the mesh and the entries back from it.
 */
#include "RadiossAnimReader.h"

#include <iostream>

#include "FEDisplayMesh.h"
#include "RadiossAnim.h"
#include "ResultObject.h"

namespace kvRst {

bool RadiossAnimReader::read(const QString& path, unsigned step, ResultObject* result) {
  if (!result) return false;
  // Until set_result_set is called the new set belongs to this method, so the failure path has to
  // delete it.
  auto* set = new ResultDataSet(step);
  if (!read(path, set)) {
    delete set;
    return false;
  }
  result->set_result_set(step, set);
  return true;
}

bool RadiossAnimReader::read(const QString& path, ResultDataSet* set) {
  if (!pathExists(path) || !set) return false;
  return read_radioss_anim_result(path, set);
}

bool RadiossAnimReader::read_radioss_anim_result(const QString& path, ResultDataSet* set) {
  // The temporary byte array lives until the end of the full expression, so its pointer stays
  // valid during the call.
  return readRadiossAnim2(path.toUtf8().constData(), set);
}

void RadiossAnimReader::read_radioss_anim_to_print(const QString& path) const {
  ResultDataSet set(1);
  if (!readRadiossAnim2(path.toUtf8().constData(), &set)) return;
  kvMsh::FEDisplayMesh* mesh = nullptr;
  // The mesh still belongs to `set`: it is not deleted here and must not be used once the set is
  // gone.
  if (!set.getResultMesh(&mesh)) return;
  std::cout << "  Points: " << mesh->getNodes().size() << std::endl;
  std::size_t i = 0;
  for (const auto* node : mesh->getNodes())
    std::cout << "    " << i++ << " " << node->x() << " " << node->y() << " " << node->z() << std::endl;
  std::cout << std::endl;
  const auto elements = mesh->getAllElems();
  std::cout << "  Cells: " << elements.size() << std::endl;
  for (const auto* e : elements) {
    std::cout << e->getId() << " ";
    for (const auto* node : e->getNodes()) std::cout << node->getId() << " ";
    std::cout << std::endl;
  }
  std::cout << std::endl;
  std::vector<std::string> names;
  set.get_names_from_rst(names);
  std::cout << "  Nodal Solutions: " << names.size() << std::endl;
  for (const auto& name : names) {
    const ResultDataEntry* e = set.getEntry(name);
    std::cout << "Type: " << name << " Count: " << e->getSize() << " Range: " << e->getMinMax().first
              << ", " << e->getMinMax().second << std::endl;
    // The first value alone on its line, then nine to a line.
    for (std::uint64_t k = 0; k < e->getSize(); ++k) {
      std::cout << e->data()[k];
      // Twelve values print as lines of 1, 9 and 2.
      if (k % 9 == 0 || k + 1 == e->getSize()) std::cout << std::endl;
      else std::cout << ' ';
    }
    std::cout << std::endl;
  }
}

}  // namespace kvRst
