#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "../../GraphRep/tests/QtTestSupport.h"
#include "pqVCRController.h"

using kvGphTest::Spy;

namespace {

class VCRControllerTest : public ::testing::Test {
 protected:
  kvGphTest::CoreApplication application;
  pqVCRController controller;
  std::vector<std::string> order;  // the controller's signals in the order they came

  void SetUp() override {
    QObject::connect(&controller, &pqVCRController::timeRanges,
                     [this](double, double) { order.push_back("timeRanges"); });
    QObject::connect(&controller, &pqVCRController::signalCueTime,
                     [this](double) { order.push_back("cueTime"); });
    QObject::connect(&controller, &pqVCRController::enabled,
                     [this](bool on) { order.push_back(on ? "enabled" : "disabled"); });
    QObject::connect(&controller, &pqVCRController::playing,
                     [this](bool on) { order.push_back(on ? "playing" : "stopped"); });
  }
};

}  // namespace

TEST_F(VCRControllerTest, WithoutASceneNothingHappens) {
  EXPECT_EQ(controller.getAnimationScene(), nullptr);
  controller.onPlay();
  controller.onStop();
  controller.onExport(QStringLiteral("/tmp/none.mp4"));
  controller.setAnimationScene(nullptr);
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(controller.isDistributedMode());
  EXPECT_EQ(controller.getTotalNumFrames(), 0u);
  EXPECT_EQ(controller.getPlayDurationTime(), 0.0);
  EXPECT_EQ(controller.getCueTime(), 0.0);
}

TEST_F(VCRControllerTest, SettingAScene) {
  pqAnimationScene scene;
  Spy<double> ranges(&controller, &pqVCRController::timeRanges);
  Spy<double> marks(&controller, &pqVCRController::signalCueTime);
  controller.setAnimationScene(&scene);
  EXPECT_EQ(order, (std::vector<std::string>{"timeRanges", "cueTime", "enabled"}));
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks.values.front(), scene.getXBySetNumber());
  EXPECT_EQ(controller.getAnimationScene(), &scene);

  order.clear();
  controller.setAnimationScene(&scene);
  EXPECT_TRUE(order.empty());
  controller.setAnimationScene(nullptr);
  EXPECT_EQ(order, std::vector<std::string>{"disabled"});
  controller.setAnimationScene(nullptr);
  EXPECT_EQ(order.size(), 1u);

  // A scene set again has one connection of each kind.
  controller.setAnimationScene(&scene);
  controller.setAnimationScene(nullptr);
  controller.setAnimationScene(&scene);
  order.clear();
  emit scene.beginPlay();
  emit scene.clockTimeRangesChanged();
  emit scene.signalCueTime(2.5);
  EXPECT_EQ(order, (std::vector<std::string>{"playing", "timeRanges", "cueTime"}));
  EXPECT_EQ(marks.values.back(), 2.5);

  Spy<> steps(&controller, &pqVCRController::timestepChanged);
  bool pending = false;
  QTimer::singleShot(0, [&] { pending = true; });
  emit scene.tick(50);
  EXPECT_TRUE(pending);  // the tick let the event loop run first
  EXPECT_EQ(steps.size(), 1);
}

TEST_F(VCRControllerTest, AnEarlierSceneNoLongerReachesTheToolbar) {
  // The toolbar shows the scene last set: the marker, play state and ticks of a scene shown
  // before (another result, still playing or moving its marker) must not reach it.
  pqAnimationScene first, second;
  Spy<double> marks(&controller, &pqVCRController::signalCueTime);
  Spy<> steps(&controller, &pqVCRController::timestepChanged);
  controller.setAnimationScene(&first);
  controller.setAnimationScene(&second);
  for (bool cleared : {false, true}) {
    if (cleared) controller.setAnimationScene(nullptr);
    order.clear();
    marks.clear();
    steps.clear();
    emit first.signalCueTime(7.0);
    emit first.beginPlay();
    emit first.endPlay();
    emit first.clockTimeRangesChanged();
    emit first.tick(50);
    EXPECT_TRUE(order.empty()) << cleared << ": " << order.front();
    EXPECT_TRUE(marks.isEmpty()) << cleared;
    EXPECT_TRUE(steps.isEmpty()) << cleared;
  }
  // The scene set now still speaks to the toolbar, once per notice.
  controller.setAnimationScene(&second);
  order.clear();
  emit second.signalCueTime(2.0);
  emit second.endPlay();
  EXPECT_EQ(order, (std::vector<std::string>{"cueTime", "stopped"}));
}

TEST_F(VCRControllerTest, CommandsReachTheScene) {
  pqAnimationScene scene;
  std::vector<std::pair<std::string, bool>> commands;
  boost::signals2::scoped_connection c = scene.signalControllerCommand.connect(
      [&](const std::string& command, bool flag) { commands.emplace_back(command, flag); });
  controller.setAnimationScene(&scene);
  order.clear();

  controller.onPlay();
  EXPECT_EQ(order, std::vector<std::string>{"playing"});
  EXPECT_TRUE(scene.isTimerActive());
  controller.onStop();  // once from the scene's own stop, once from the controller
  EXPECT_EQ(order, (std::vector<std::string>{"playing", "stopped", "stopped"}));
  EXPECT_FALSE(scene.isTimerActive());

  controller.onFirstFrame();
  controller.onPreviousFrame();
  controller.onNextFrame();
  controller.onLastFrame();
  EXPECT_EQ(commands, (std::vector<std::pair<std::string, bool>>{{"Stop", false},
                                                                 {"GoToFirst", false},
                                                                 {"GoToPrevious", false},
                                                                 {"GoToNext", false},
                                                                 {"GoToLast", false}}));
  controller.onPause();
  EXPECT_EQ(scene.getLastCommand(), "Pause");

  controller.onLoop(false);
  EXPECT_FALSE(scene.isLoop());
  controller.onDistributed(false);
  EXPECT_FALSE(scene.isDistributedMode());
  controller.onDistributed(true);
  EXPECT_TRUE(controller.isDistributedMode());
  controller.onResultSets(false);
  EXPECT_TRUE(scene.isDistributedMode());
  controller.onResultSets(true);
  EXPECT_FALSE(scene.isDistributedMode());

  controller.setTotalNumFrames(4);
  EXPECT_EQ(scene.getTotalNumFrames(), 4u);
  controller.setPlayDurationTime(2.0);
  EXPECT_EQ(controller.getPlayDurationTime(), 2.0);
  scene.setCurrentCue(3);
  EXPECT_EQ(controller.getCueTime(), 0.0);
}

TEST_F(VCRControllerTest, ExportRecordsIntoTheFrameFolder) {
  QTemporaryDir scratch(QDir::currentPath() + QStringLiteral("/vcrXXXXXX"));
  ASSERT_TRUE(scratch.isValid());
  const QString folder = scratch.path() + QStringLiteral("/a");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* name : {"image_00000.png", "mine.png"}) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  auto* scene = new pqAnimationScene;
  scene->setPlayDurationTime(10.0);
  controller.setAnimationScene(scene);
  order.clear();
  controller.onExport(scratch.path() + QStringLiteral("/a.mp4"));
  EXPECT_EQ(scene->getPngFilePath(), folder);
  EXPECT_EQ(scene->getLastCommand(), "Record");
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/image_00000.png")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/mine.png")));
  EXPECT_EQ(order, std::vector<std::string>{"playing"});

  // The scene goes away: the controller lets go of it without a word.
  delete scene;
  EXPECT_EQ(controller.getAnimationScene(), nullptr);
  EXPECT_EQ(controller.getTotalNumFrames(), 0u);
  EXPECT_EQ(controller.getCueTime(), 0.0);
  controller.onPlay();
  EXPECT_EQ(order.size(), 1u);
}

// The toolbar's first-frame and last-frame tooltips show the range the controller last gave.
// A result's table, rebuilt while its scene is shown (a new solve, another result type), lays
// its scene over a new range: the controller passes that range on, once per change of range,
// and nothing for a range that stays or that the scene refuses.
TEST_F(VCRControllerTest, ANewTimeRangeOfTheSceneReachesTheToolbar) {
  pqAnimationScene scene;
  scene.setTimeRange(false, {0, 1}, {0.0, 1.0});
  controller.setAnimationScene(&scene);
  Spy<double> ranges(&controller, &pqVCRController::timeRanges);
  struct Case {
    const char* what;
    bool modal;
    std::vector<unsigned> sets;
    std::vector<double> times;
    std::vector<double> told;  // start and end passed on, none when the range stays
  };
  const Case cases[] = {
      {"a run of three sets", false, {0, 1, 2}, {0.0, 0.5, 2.0}, {0.0, 2.0}},
      {"the same range again", false, {0, 1, 2}, {0.0, 0.5, 2.0}, {}},
      {"other sets over the same range", false, {0, 1}, {0.0, 2.0}, {}},
      {"a modal table", true, {1, 2, 3}, {10.0, 20.0, 35.0}, {10.0, 35.0}},
      {"one time only, refused", false, {4}, {7.0}, {}},
      {"lists of different lengths, refused", false, {1, 2, 3}, {3.0, 4.0}, {}},
      {"a range that ends first", false, {0, 1}, {0.0, -1.0}, {0.0, -1.0}},
      {"the reset of a result", false, {0, 1}, {0.0, 1.0}, {0.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ranges.clear();
    scene.setTimeRange(c.modal, c.sets, c.times);
    EXPECT_EQ(ranges.values, c.told);
  }
  // The number of frames lays frames over the range it has: that range is no news.
  ranges.clear();
  scene.setTotalNumFrames(7);
  EXPECT_TRUE(ranges.isEmpty());
}
