/*
 * Two stateless helpers: one streams a fixed header with two names filled in, the other looks up a
 * type number and answers 0 for pairs it does not know.
 */
#include "MeshWriterHelpers.h"

namespace unvMesh {

void writeFoamFile(const std::string& class_name, const std::string& object_name, std::ofstream& out) {
  out << "FoamFile" << std::endl;
  out << "{" << std::endl;
  out << "    version     2.0;" << std::endl;
  out << "    format      ascii;" << std::endl;
  out << "    class       " << class_name << ";" << std::endl;
  out << "    object      " << object_name << ";" << std::endl;
  out << "}" << std::endl;
}

int getElmerElemType(KMDataElemType kind, int n) {
  switch (int(kind)) {
    // The code is a hundreds value for the element family plus the node count: an edge of 3 nodes
    // gives 203, one of 5 gives 0.
    case KMDataElem_Edge: return n >= 2 && n <= 4 ? 200 + n : 0;
    case KMDataElem_Face:
      switch (n) {
        case 3: return 303;
        case 4: return 404;
        case 6: return 306;
        case 8: return 408;
        case 9: return 409;
        default: return 0;
      }
    case KMDataElem_Volume:
      switch (n) {
        case 4: return 504;
        case 8: return 808;
        case 10: return 510;
        case 20: return 820;
        case 27: return 827;
        default: return 0;
      }
    case 7: return 101;
    default: return 0;
  }
}

}  // namespace unvMesh
