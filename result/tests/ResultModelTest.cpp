#include <gtest/gtest.h>

#include "ResultDataSet.h"

TEST(ResultModel, Placeholder) { SUCCEED(); }
