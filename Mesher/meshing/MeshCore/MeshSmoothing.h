#pragma once

#include <vector>

namespace MeshCore {

class MeshKernel;
class MeshRefPointToPoints;
class MeshRefPointToFacets;

/// Moves the points of a kernel in place to reduce surface noise; the connectivity stays as it
/// is. Every smoother can work on all points or on a list of them (the others keep their
/// positions but serve as neighbours). The kernel's bounding box is brought up to date
/// afterwards.
class AbstractSmoothing {
 public:
  enum Component { Tangential, Normal, TangentialNormal };
  enum Continuity { C0, C1, C2 };

  explicit AbstractSmoothing(MeshKernel& kernel);
  virtual ~AbstractSmoothing();
  AbstractSmoothing(const AbstractSmoothing&) = delete;
  AbstractSmoothing& operator=(const AbstractSmoothing&) = delete;

  void initialize(Component component, Continuity continuity);
  /// The largest distance a point may move in one plane-fit step (by its absolute value);
  /// 0 until set, so that plane-fit smoothing moves nothing.
  void SetMaximum(float distance) { maxDisplacement = distance; }
  float GetMaximum() const { return maxDisplacement; }

  virtual void Smooth(unsigned int iterations) = 0;
  virtual void SmoothPoints(unsigned int iterations, const std::vector<unsigned long>& points) = 0;

 protected:
  MeshKernel& kernel;
  float maxDisplacement = 0.0f;
  Component component = Normal;
  Continuity continuity = C0;
};

/// The umbrella operator: each inner point moves by the step factor towards the mean of its
/// neighbours. Points on the border, or with fewer than three neighbours, stay.
class LaplaceSmoothing : public AbstractSmoothing {
 public:
  explicit LaplaceSmoothing(MeshKernel& kernel);
  ~LaplaceSmoothing() override;

  void Smooth(unsigned int iterations) override;
  void SmoothPoints(unsigned int iterations, const std::vector<unsigned long>& points) override;
  void SetLambda(double factor) { stepFactor = factor; }
  double GetLambda() const { return stepFactor; }

  /// One step over all points (ascending) or over the listed points (in list order); moved
  /// points are seen at once by those that follow.
  void Umbrella(const MeshRefPointToPoints& pointToPoints, const MeshRefPointToFacets& pointToFacets,
                double factor);
  void Umbrella(const MeshRefPointToPoints& pointToPoints, const MeshRefPointToFacets& pointToFacets, double factor,
                const std::vector<unsigned long>& points);

 protected:
  double stepFactor = 0.6307;
};

/// Pairs of a shrinking and an inflating umbrella step.
class TaubinSmoothing : public LaplaceSmoothing {
 public:
  explicit TaubinSmoothing(MeshKernel& kernel);
  ~TaubinSmoothing() override;

  void Smooth(unsigned int iterations) override;
  void SmoothPoints(unsigned int iterations, const std::vector<unsigned long>& points) override;
  void SetMicro(double offset) { inflateOffset = offset; }
  double GetMicro() const { return inflateOffset; }

 protected:
  double inflateOffset = 0.0424;
};

/// Each point with at least three neighbours moves towards the least-squares plane through it
/// and its neighbours, by at most the maximum displacement; all points move together at the
/// end of a pass, which clears every point's flags and property.
class PlaneFitSmoothing : public AbstractSmoothing {
 public:
  explicit PlaneFitSmoothing(MeshKernel& kernel);
  ~PlaneFitSmoothing() override;

  void Smooth(unsigned int iterations) override;
  void SmoothPoints(unsigned int iterations, const std::vector<unsigned long>& points) override;
};

}  // namespace MeshCore
