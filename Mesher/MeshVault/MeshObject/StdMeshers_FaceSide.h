#pragma once

#include <Adaptor2d_Curve2d.hxx>
#include <Geom2d_Curve.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <boost/shared_ptr.hpp>
#include <gp_Pnt2d.hxx>
#include <list>
#include <vector>

#include "KMESHDoMeshingError.h"

class BRepAdaptor_CompCurve;
class KMDataMeshNode;
class KMESHMesh;

/// One point of a face side.
struct uvPtStruct {
  double param = 0.0;      ///< parameter on its edge's curve
  double normParam = 0.0;  ///< 0 at the side's start, 1 at its end
  double u = 0.0, v = 0.0;  ///< on the face; 1e+100 without a curve on the face
  double x = 0.0, y = 0.0;  ///< normalised coordinates for structured meshing
  const KMDataMeshNode* node = nullptr;
};

class StdMeshers_FaceSide;
typedef boost::shared_ptr<StdMeshers_FaceSide> StdMeshers_FaceSidePtr;

/// One side of a face, a chain of edges, seen as one curve whose parameter runs from 0 to 1,
/// with the mesh nodes already on its edges in walking order.
class StdMeshers_FaceSide {
 public:
  StdMeshers_FaceSide(const TopoDS_Face& face, std::list<TopoDS_Edge>& edges, KMESHMesh* mesh,
                      bool isForward, bool ignoreMediumNodes);
  StdMeshers_FaceSide(const TopoDS_Face& face, const TopoDS_Edge& edge, KMESHMesh* mesh,
                      bool isForward, bool ignoreMediumNodes);

  void Reverse();
  /// The node points; empty when the side's nodes do not make a complete chain.
  const std::vector<uvPtStruct>& GetUVPtStruct(bool isXConst = false, double constValue = 0.0) const;
  /// nbSeg + 1 evenly spaced points without nodes; empty for nbSeg below 1.
  const std::vector<uvPtStruct>& SimulateUVPtStruct(int nbSeg, bool isXConst = false,
                                                    double constValue = 0.0) const;
  gp_Pnt2d Value2d(double U) const;
  /// A new 2-D curve view of the side; the caller deletes it.
  Adaptor2d_Curve2d* GetCurve2d() const;
  /// A new composite curve over the side's edges, null without edges; the caller deletes it.
  BRepAdaptor_CompCurve* GetCurve3d() const;
  void dump(const char* = nullptr) const {}
  /// One side per wire of the face.
  static std::vector<StdMeshers_FaceSidePtr> GetFaceWires(const TopoDS_Face& face, KMESHMesh& mesh,
                                                          bool ignoreMediumNodes,
                                                          KMESHDoMeshingErrorPtr& error);

  int NbEdges() const { return int(myEdges.size()); }
  const TopoDS_Edge& Edge(int i) const { return myEdges[std::size_t(i)]; }
  double FirstParameter(int i) const { return myFirst[std::size_t(i)]; }
  double LastParameter(int i) const { return myLast[std::size_t(i)]; }
  double NormalisedEnd(int i) const { return myNormPar[std::size_t(i)]; }
  double Length() const { return myLength; }
  int NbPoints() const { return myNbPonits; }
  int NbSegments() const { return myNbSegments; }
  bool MissVertexNode() const { return myMissingVertexNodes; }

 private:
  void build(const TopoDS_Face& face, const std::list<TopoDS_Edge>& edges, bool isForward);

  mutable std::vector<uvPtStruct> myPoints;
  mutable std::vector<uvPtStruct> myFalsePoints;
  std::vector<TopoDS_Edge> myEdges;
  std::vector<opencascade::handle<Geom2d_Curve>> myC2d;
  std::vector<double> myFirst;
  std::vector<double> myLast;
  std::vector<double> myNormPar;
  double myLength = 0.0;
  int myNbPonits = 0;
  int myNbSegments = 0;
  KMESHMesh* myMesh;
  bool myMissingVertexNodes = false;
  bool myIgnoreMediumNodes;
};

/// A 2-D curve view of one face side, parameter 0 to 1.
class Adaptor2dCurve2d : public Adaptor2d_Curve2d {
 public:
  explicit Adaptor2dCurve2d(const StdMeshers_FaceSide* side) : mySide(side) {}
  Standard_Real FirstParameter() const override { return 0.0; }
  Standard_Real LastParameter() const override { return 1.0; }
  gp_Pnt2d Value(const Standard_Real U) const override { return mySide->Value2d(U); }

 private:
  const StdMeshers_FaceSide* mySide;
};
