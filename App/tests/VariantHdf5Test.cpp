#include "VariantTestSupport.h"

#include "DataVariant.h"
#include "Hdf5Value.h"

#include <string>
#include <vector>

namespace
{
// What the project-file reader gives the application: a value of one of the stored kinds. The
// variant is made from its run-time type name and value, and must hold an equal value.
template <typename T>
void expectVariantHolds(const T& sample)
{
  const Hdf5Value stored(sample);
  DataVariant variant(stored.getType().name(), stored.getPointerToValueAsVoid(), true);
  ASSERT_TRUE(variant.isValid()) << stored.getType().name();
  EXPECT_TRUE(variant.getType() == stored.getType()) << variant.getTypeName();
  ASSERT_NE(dv_cast<T>(variant), nullptr) << variant.getTypeName();
  EXPECT_TRUE(*dv_cast<T>(variant) == sample) << variant.getTypeName();
  EXPECT_EQ(variant.toXmlString(), stored.toXmlString()) << variant.getTypeName();
}
} // namespace

TEST_F(VariantTest, EveryStoredAttributeKindBecomesAVariant)
{
  expectVariantHolds<char>(-3);
  expectVariantHolds<unsigned char>(200);
  expectVariantHolds<short>(-300);
  expectVariantHolds<unsigned short>(60000);
  expectVariantHolds<int>(-70000);
  expectVariantHolds<unsigned int>(4000000000u);
  expectVariantHolds<long>(-5000000000L);
  expectVariantHolds<float>(0.1f);
  expectVariantHolds<double>(1.0 / 3.0);
  expectVariantHolds<std::string>("a, b");
  expectVariantHolds(std::vector<char>{1, -2});
  expectVariantHolds(std::vector<unsigned char>{0, 255});
  expectVariantHolds(std::vector<short>{-1, 2});
  expectVariantHolds(std::vector<unsigned short>{3});
  expectVariantHolds(std::vector<int>{4, -5, 6});
  expectVariantHolds(std::vector<unsigned int>{7});
  expectVariantHolds(std::vector<long>{-8});
  expectVariantHolds(std::vector<float>{0.5f, 0.25f});
  expectVariantHolds(std::vector<double>{0.1, 0.2});
  expectVariantHolds(std::vector<std::string>{"x", "y"});

  // An empty stored value has no kind to make.
  const Hdf5Value empty;
  DataVariant none(empty.getType().name(), empty.getPointerToValueAsVoid(), false);
  EXPECT_FALSE(none.isValid());
  EXPECT_TRUE(mReports.empty());
}
