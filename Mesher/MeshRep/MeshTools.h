#pragma once

#include <QString>
#include <string>
#include <vector>

#include "MeshEnums.h"
#include "PairMinMax.h"

namespace kvMsh {

class FEDisplayElement;
class FEDisplayMesh;
class FEDisplayTriangulation;

/// Static operations of the meshing layer: the names, file suffixes and default file names
/// of the mesh enumerations, sub-shape names, small dense numerics and the splitting of
/// display triangles. The conversions are closed tables: a value or a text outside a table
/// is refused with a Viraz::ExceptionHandler naming the operation, never replaced by a
/// default.
class MeshTools {
 public:
  MeshTools() = delete;

  // --- Names of the enumerations -------------------------------------------------------
  static kvElementType GetElemTypeByShapeType(kvShapeType type);
  static std::string GetNameByElemType(kvElementType type);
  static kvElementType GetElemTypeByName(const std::string& name);
  static std::string GetNameByShapeType(kvShapeType type);
  static kvShapeType GetShapeTypeByName(const std::string& name);
  static std::string GetNameByTopoType(MeshTopoType type);
  static MeshTopoType GetTopoTypeByName(const std::string& name);
  static std::string GetNameByMeshAlgorithm(MeshingAlgorithm algorithm);
  static MeshingAlgorithm GetMeshAlgorithmByName(const std::string& name);
  static std::string ConvertMesherType(MesherType type);
  /// The name is compared in ASCII lower case ("Netgen" is accepted).
  static MesherType ConvertMesherType(const std::string& name);

  /// "Face", "Edge" or "Vert" followed by the index in decimal.
  static std::string encodeSubname(kvShapeType type, unsigned int index);
  /// The inverse of encodeSubname, and "Body1" for the solid itself. The index is 1 to 10
  /// decimal digits that fit an unsigned 32-bit number, and nothing else follows it. Returns
  /// true; any other text is refused.
  static bool decipherSubname(const std::string& name, kvShapeType& type, unsigned int& index);

  static std::string getSuffixByMeshFileFormat(MeshFileFormat format);
  /// The name of the mesh file that a solver deck includes.
  static std::string getMeshFileNameByType(MeshFileFormat format);
  /// Case is ignored; the suffix has no leading dot.
  static MeshFileFormat getMeshFileFormatBySuffix(const QString& suffix);
  static std::string getSuffixByShapeFileFormat(ShapeFileType type);
  static ShapeFileType getShapeFileFormatBySuffix(const QString& suffix);
  static std::string getNameFromMeshDisplayStlye(MeshDisplayStyle style);
  /// Name of a Gmsh MSH element type number ("Tet10" for 11).
  static std::string getElemTypeString(int mshType);
  /// Clears the three flags and sets the one of the topology's primary elements (none for
  /// 0, 5 and values above 12); topology 7 is refused.
  static void getPrimaryElementType(MeshTopoType type, int dimension, bool& volume, bool& face,
                                    bool& line);
  static eCalculixElemGroup getCalculixElemGroupType(MeshTopoType type);

  // --- Numerics ------------------------------------------------------------------------
  /// Rounds up (towards +infinity) to the given number of significant digits.
  static double RoundToSignificantDigits(double value, int digits);
  /// Rounds up to the given number of decimals.
  static double round_up(double value, int decimals);
  /// Determinant of nine doubles in row-major order.
  static double det3x3(const double* m);
  /// Solution of m x = b by Cramer's rule; false (x untouched) when |det m| < 1e-18.
  static bool solve3x3(const double* m, const double* b, double* x);
  /// v limited to [-1, 1] (NaN stays NaN).
  static double clampUnit(double v);
  static double norm3(const double* v);
  /// Length of v; v is scaled to unit length unless the length is 0.
  static double norme(double* v);
  /// c := a x b.
  static void prodve(const double* a, const double* b, double* c);
  /// Determinant of the element mapping of the given dimension; the rows that the dimension
  /// lacks are completed to a regular matrix.
  static double _computeDeterminantAndRegularize(unsigned int dim, double J[3][3]);
  static double _computeDeterminantAndRegularize(unsigned int dim, double* J);
  /// Per node (matched by position) the displacement from `from` to `to` and its length.
  /// Refuses missing meshes and node lists of different lengths.
  static bool calculateDisplacement(FEDisplayMesh* from, FEDisplayMesh* to, std::vector<double>& ux,
                                    std::vector<double>& uy, std::vector<double>& uz,
                                    std::vector<double>& u);
  static bool calculateDisplacement(FEDisplayMesh* from, FEDisplayMesh* to, std::vector<double>& ux,
                                    std::vector<double>& uy, std::vector<double>& uz,
                                    std::vector<double>& u, kvRst::PairMinMax& rx,
                                    kvRst::PairMinMax& ry, kvRst::PairMinMax& rz,
                                    kvRst::PairMinMax& r);

  /// Splits a 3- or 6-node triangle into flat triangles and boundary and inner segments;
  /// any other element is refused (out stays cleared).
  static bool Triangulation(const FEDisplayElement* element, FEDisplayTriangulation& out);
};

}  // namespace kvMsh
