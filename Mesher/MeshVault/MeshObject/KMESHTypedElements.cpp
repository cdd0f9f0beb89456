/*
 * Gathers the stored elements of one type into a list sorted by identifier, or reads their number
 * from the mesh. The sorted vector moves into the iterator, so the walk no longer depends on the
 * storage's own order.
 */
#include "KMESHTypedElements.h"

#include <algorithm>
#include <vector>

#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"

namespace KMESH {

KMDataElemIteratorPtr typed_elements(const KMDataMeshHub* mesh, KMDataElemType type) {
  std::vector<const KMDataMeshElem*> items;
  if (mesh) {
    if (type == KMDataElem_Node) {
      items.reserve(std::size_t(mesh->get_number_of_nodes()));
      for (KMDataNodeIteratorPtr it = mesh->get_nodes_iterator(false); it->more();)
        items.push_back(it->next());
    } else {
      for (KMDataElemIteratorPtr it = mesh->get_element_iterator(type); it->more();) {
        const KMDataMeshElem* e = it->next();
        // For KMDataElem_All this test is what keeps nodes out of the result.
        if (e && e->get_element_type() != KMDataElem_Node &&
            (type == KMDataElem_All || e->get_element_type() == type))
          items.push_back(e);
      }
    }
    std::sort(items.begin(), items.end(), TIDCompare());
  }
  return KMDataElemIteratorPtr(new KMDataVectorIterator<const KMDataMeshElem*>(std::move(items)));
}

long long typed_elements_count(const KMDataMeshHub* mesh, KMDataElemType type) {
  // No mesh counts as 0, matching the empty iterator typed_elements() gives for it.
  if (!mesh) return 0;
  if (type == KMDataElem_Node) return mesh->get_number_of_nodes();
  return mesh->get_mesh_info().get_elements_count(type);
}

}  // namespace KMESH
