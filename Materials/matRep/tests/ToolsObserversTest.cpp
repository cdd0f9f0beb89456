/*
 * Checks name and duration formatting, the observer and link classes, and two solver exports that
 * write nothing. The observer test takes one observer through empty, unrelated and matching
 * deletions, so its cancel count depends on the order of the calls. The export test swaps in a Qt
 * message handler that fills a shared list, then compares that list with the expected warning.
 */
#include <QtGlobal>

#include "MatTestSupport.h"
#include "MatTools.h"
#include "MyMaterialObserver.h"

using namespace kvMat;
using kvMatTest::HubTest;
using matBase::Tools;

TEST(MatTools, NamesAndDurations) {
  EXPECT_EQ(Tools::getUniqueName("Material", {}), "Material1");
  EXPECT_EQ(Tools::getUniqueName("Material", {}, 3), "Material001");
  EXPECT_EQ(Tools::getUniqueName("Material", {"Material", "Materialx", "Mat"}), "Material1");
  EXPECT_EQ(Tools::getUniqueName("Material", {"Material9"}), "Material10");
  EXPECT_EQ(Tools::getUniqueName("Material", {"Material009"}), "Material010");
  // Material02 has the longest run of digits, so counting goes on from 02 and not from the larger
  // 3, and the width of two is kept.
  EXPECT_EQ(Tools::getUniqueName("Material", {"Material1", "Material3", "Material02"}), "Material03");
  EXPECT_EQ(Tools::addNumber("Mat", 7, 3), "Mat007");
  EXPECT_EQ(Tools::addNumber("Mat", 1234, 3), "Mat1234");
  EXPECT_EQ(Tools::addNumber("Mat", 7, 0), "Mat7");
  EXPECT_EQ(Tools::getIdentifier("1st value-x"), "_st_value_x");
  // The two UTF-8 bytes of the accented letter are replaced one by one, hence two underscores.
  EXPECT_EQ(Tools::getIdentifier("\xc3\xa9t"), "__t");
  EXPECT_EQ(Tools::narrow(Tools::widen("abc")), "abc");
  matBase::StopWatch w;
  EXPECT_EQ(w.toString(3723004), "Needed time: 1h 2m 3s");
  EXPECT_EQ(w.toString(3600000), "Needed time: 1h 0m 0s");
  // Leftover milliseconds are dropped, not rounded up: 3599999 ms is 59 min 59.999 s.
  EXPECT_EQ(w.toString(3599999), "Needed time: 59m 59s");
  EXPECT_EQ(w.toString(1500), "Needed time: 1s");
  EXPECT_EQ(w.toString(0), "Needed time: 0ms");
}

namespace {
struct Cancelling : matApp::MyMaterialPropertyObserver {
  int cancelled = 0;
  void cancelObservation() override { ++cancelled; }
};
}  // namespace

TEST_F(HubTest, ObserversAndLinks) {
  MyMaterial m(1, "Stahl \xc3\xa4"), other(2, "Other");
  Density a, b;
  Cancelling o;
  o.slotDeletedObject(a);
  EXPECT_EQ(o.cancelled, 1);  // nothing left to observe
  o.addToObservation(&a);
  o.addToObservation(&a);
  // b was never added and a is still watched, so the count stays at 1.
  o.slotDeletedObject(b);
  EXPECT_EQ(o.cancelled, 1);
  o.attachDocument(&m);
  o.slotDeletedDocument(other);
  EXPECT_EQ(o.getParentMat(), &m);
  EXPECT_NE(o.begin(), o.end());
  // Losing the attached document clears the parent and the watched objects, and cancels once more.
  o.slotDeletedDocument(m);
  EXPECT_EQ(o.getParentMat(), nullptr);
  EXPECT_EQ(o.begin(), o.end());
  EXPECT_EQ(o.cancelled, 2);
  o.detachDocument();
  matApp::MyMaterialT link(&m);
  EXPECT_EQ(link.getDocumentName(), "Stahl \xc3\xa4");
  EXPECT_EQ(link.getParentMat(), nullptr);
  matApp::MyMaterialPropertyT plink(&a);
  EXPECT_EQ(plink.getObjectName(), "");
  EXPECT_EQ(plink.getObjectPython(), plink.getObjectName());
}

namespace {
// Lives outside the test because a Qt message handler is a plain function pointer and cannot
// capture locals.
std::vector<std::string> warnings;
void collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) warnings.push_back(text.toStdString());
}
}  // namespace

TEST_F(HubTest, ApdlAndLsDynaWriteNothingAndWarnOnce) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  QtMessageHandler old = qInstallMessageHandler(collect);
  for (auto solver : {kvCAE::SOLVER_APDL, kvCAE::SOLVER_LSDYNA}) {
    warnings.clear();
    // Starts true so that the false expected below has to come from the export.
    bool ok = true;
    EXPECT_EQ(kvMatTest::written([&](std::ofstream& out) {
                return m->writeToSolver(out, solver, kvCAE::PHYSICS_STRUCTURAL, 1);
              }, &ok),
              "");
    EXPECT_FALSE(ok);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], solver == kvCAE::SOLVER_APDL
                               ? "MyMaterial::writeToAnsys: Ansys/APDL material export is not ported to Linux yet."
                               : "MyMaterial::writeToLsDyna: LS-DYNA material export is not ported to Linux yet.");
  }
  qInstallMessageHandler(old);
}
