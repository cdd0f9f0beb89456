/*
 * Checks where a line crosses a box and when two boxes overlap, then that a projection built from
 * a rotation and a translation maps points and can be undone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BoundBox3.h"
#include "SceneViewProjection.h"
#include "ViewProjectionTensor.h"

using Vector3f = Viraz::Vector3<float>;

TEST(BoundBox, LineIntersectionAndOverlap) {
  const Viraz::BoundBox3<float> box(0, 0, 0, 1, 1, 1);
  // Start values off the box, so the points compared below must come from the call.
  Vector3f p1(9, 9, 9), p2(9, 9, 9);
  ASSERT_TRUE(box.IntersectWithLine(Vector3f(-1, 0.5f, 0.5f), Vector3f(1, 0, 0), p1, p2));
  EXPECT_EQ(p1, Vector3f(0, 0.5f, 0.5f));
  EXPECT_EQ(p2, Vector3f(1, 0.5f, 0.5f));
  EXPECT_FALSE(box.IntersectWithLine(Vector3f(-1, 0.5f, 0.5f), Vector3f(0, 0, 0), p1, p2));
  // This line lies in the face y = 1 and yields no pair of crossing points.
  EXPECT_FALSE(box.IntersectWithLine(Vector3f(-1, 1, 0.5f), Vector3f(1, 0, 0), p1, p2));
  // Through a corner: the same point three times and never a second one.
  EXPECT_FALSE(box.IntersectWithLine(Vector3f(0, 0, 0), Vector3f(1, 1, 1), p1, p2));

  EXPECT_TRUE(box.Intersect(Viraz::BoundBox3<float>(1, 0, 0, 2, 1, 1)));  // touching
  // Both boxes have no extent in z, so they do not intersect despite sharing x from 0.5 to 1.
  EXPECT_FALSE(Viraz::BoundBox3<float>(0, 0, 0, 1, 1, 0).Intersect(Viraz::BoundBox3<float>(0.5f, 0, 0, 2, 1, 0)));
  EXPECT_FALSE(Viraz::BoundBox3<float>().IsValid());
}

TEST(ViewProjection, TensorMapsAndInvertsRigidMotions) {
  Viraz::Matrix4D m;
  m.rotZ(M_PI / 2);
  m.move(Viraz::Vector3d(1, 2, 3));
  const Viraz::ViewProjectionTensor view(m);
  const Viraz::SceneViewProjection& projection = view;
  const Vector3f p(0.3f, -2.0f, 5.0f);
  const Vector3f back = projection.inverse(projection(p));
  EXPECT_NEAR(back.x, p.x, 1e-5f);
  EXPECT_NEAR(back.y, p.y, 1e-5f);
  EXPECT_NEAR(back.z, p.z, 1e-5f);
  // The turn applies before the move: (1, 0, 0) becomes (0, 1, 0), then (1, 3, 3).
  const Viraz::Vector3d image = projection(Viraz::Vector3d(1, 0, 0));
  EXPECT_NEAR(image.x, 1.0, 1e-12);
  EXPECT_NEAR(image.y, 3.0, 1e-12);
  EXPECT_EQ(view.get_projection_tensor(), m);
  // The fourth row does not take part.
  Viraz::Matrix4D odd = m;
  // With p.x = 0.3 a homogeneous divisor would be 5 * 0.3 + 1 = 2.5, so dividing by it would
  // change the result.
  odd[3][0] = 5;
  EXPECT_EQ(Viraz::ViewProjectionTensor(odd)(p), projection(p));
  EXPECT_TRUE(projection.is_valid());
}
