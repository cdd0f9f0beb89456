// The scratch folders of the model's fixtures: ctest runs every case in a process of its own and
// several at once, and a folder is emptied when a case asks for it, so two cases never share one.
// Cases of one name in two suites (the leaf save of the structural and the thermal conditions,
// both "EveryLeafSavesAndReadsBackEqual") got the same folder, and the one that started later
// removed the file that the other had just saved and was about to read back.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <fstream>
#include <string>

#include "FemProjectSupport.h"
#include "MdProjectSupport.h"

namespace {

/// A case's folder of that name under the scratch folder, as a same-named case of another
/// suite gets it: it must be another folder, and emptying it leaves the case's own files.
void expectFolderOfItsOwn(const std::string& own, const std::string& prefix) {
  const std::string file = own + "/kept.txt";
  std::ofstream(file) << "kept";
  const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
  const QString other = QStringLiteral(KORVAN_TEST_SCRATCH "/") + QString::fromStdString(prefix + name + "-file");
  EXPECT_NE(QDir(QString::fromStdString(own)).canonicalPath().toStdString(), QDir(other).canonicalPath().toStdString());
  QDir(other).removeRecursively();  // what the other suite's case does when it starts
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(file))) << own;
}

class ScratchFemTest : public femstand::FemTest {};
class ScratchMdTest : public mdstand::MdTest {};

}  // namespace

TEST_F(ScratchFemTest, ACaseKeepsItsFolderFromASameNamedCaseOfAnotherSuite) {
  expectFolderOfItsOwn(scratch("file"), "fem-");
}

TEST_F(ScratchMdTest, ACaseKeepsItsFolderFromASameNamedCaseOfAnotherSuite) {
  expectFolderOfItsOwn(scratch("file"), "md-");
}
