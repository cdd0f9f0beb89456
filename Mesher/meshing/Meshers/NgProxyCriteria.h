#pragma once

// The parameter sets of the netgen meshers as criteria of the mesh database: the full set
// (sizes, fineness with growth rate and segment densities, order, optimisation), its surface
// form with quadrangles, and the simple surface and volume sets.

#include <iosfwd>

#include "KMESHCriteria.h"

class NgProxyCriteria : public KMESHCriteria {
 public:
  enum Fineness { VeryCoarse = 0, Coarse = 1, Moderate = 2, Fine = 3, VeryFine = 4, UserDefined = 5 };

  NgProxyCriteria(int id, int studyId, KMESHCreator* creator);
  ~NgProxyCriteria() override;

  void set_max_element_size(double size);
  double get_max_element_size() const { return maxSize; }
  void set_min_element_size(double size);
  double get_min_element_size() const { return minSize; }
  void setQuadratic(bool on);
  bool isQuadratic() const { return quadratic; }
  void setOptimized(bool on);
  bool isOptimized() const { return optimize; }
  /// A level equal to the current one does nothing; levels 0 to 4 write their preset growth
  /// rate and densities, 5 keeps the current values, any other value writes the moderate ones.
  void set_fineness(Fineness level);
  Fineness get_fineness() const { return fineness; }
  /// Level 5 with these values; always notifies.
  void set_growth_rate_data(double growthRate, double segmentsPerEdge, double segmentsPerRadius);
  /// The growth rate and the two densities as real numbers (netgen takes real densities).
  void get_growth_rate_data(double& growthRate, double& segmentsPerEdge,
                            double& segmentsPerRadius) const;

  static double get_initial_max_size() { return 1000.0; }
  static Fineness get_initial_fineness() { return Moderate; }
  static double get_initial_growth_rate() { return 0.3; }
  static double get_initial_seg_count_per_side() { return 1.0; }
  static double get_initial_seg_count_per_radius() { return 3.0; }
  static bool get_initial_quadratic_order() { return true; }
  static bool get_initial_optimization() { return true; }

  std::ostream& save_to_stream(std::ostream& os) override;
  std::istream& load_from_stream(std::istream& is) override;
  bool set_volume_by_mesh(const KMESHMesh* mesh, const TopoDS_Shape& shape) override;
  bool set_default_criteria(const TDefaults& defaults, const KMESHMesh* mesh) override;

 protected:
  void applyPreset(Fineness level);

  double maxSize;
  double minSize;
  double growthRate;
  double segPerEdge;
  double segPerRadius;
  Fineness fineness;
  bool quadratic;
  bool optimize;
};

std::ostream& operator<<(std::ostream& os, NgProxyCriteria& criterion);
std::istream& operator>>(std::istream& is, NgProxyCriteria& criterion);

class NgProxyCriterion2D : public NgProxyCriteria {
 public:
  NgProxyCriterion2D(int id, int studyId, KMESHCreator* creator);
  ~NgProxyCriterion2D() override;

  void SetQuadAllowed(bool on);
  bool GetQuadAllowed() const { return quadAllowed; }
  static bool get_initial_enable_quad() { return false; }

  std::ostream& save_to_stream(std::ostream& os) override;
  std::istream& load_from_stream(std::istream& is) override;

 private:
  bool quadAllowed = false;
};

class NgProxySimpleCriterion2D : public KMESHCriteria {
 public:
  NgProxySimpleCriterion2D(int id, int studyId, KMESHCreator* creator);
  ~NgProxySimpleCriterion2D() override;

  /// Throws KORVANException for n <= 0; clears the segment length.
  void set_segments_count(int n);
  int get_segments_count() const { return segments; }
  /// Throws KORVANException below the smallest positive double; clears the segments count.
  void set_local_length(double length);
  double get_local_length() const { return segmentLength; }
  void length_from_edges();
  void set_max_element_area(double area);
  double get_max_element_area() const { return maxArea; }
  void set_enable_quadrangles(bool on);
  bool get_enable_quadrangles() const { return quadrangles; }

  std::ostream& save_to_stream(std::ostream& os) override;
  std::istream& load_from_stream(std::istream& is) override;
  /// Segments count from the mean element count of the meshed edges, maximum area from the
  /// first 100 elements of every meshed face; false when no edge is meshed.
  bool set_volume_by_mesh(const KMESHMesh* mesh, const TopoDS_Shape& shape) override;
  bool set_default_criteria(const TDefaults& defaults, const KMESHMesh* mesh) override;

 protected:
  int segments = 1;
  double segmentLength = 0.0;
  double maxArea = 0.0;
  bool quadrangles = false;
};

class NgProxySimpleCriterion3D : public NgProxySimpleCriterion2D {
 public:
  NgProxySimpleCriterion3D(int id, int studyId, KMESHCreator* creator);
  ~NgProxySimpleCriterion3D() override;

  void set_max_element_volume(double volume);
  double get_max_element_volume() const { return maxVolume; }
  void set_zero_volume_ifneeded();

  std::ostream& save_to_stream(std::ostream& os) override;
  std::istream& load_from_stream(std::istream& is) override;
  bool set_volume_by_mesh(const KMESHMesh* mesh, const TopoDS_Shape& shape) override;

 private:
  double maxVolume = 0.0;
};
