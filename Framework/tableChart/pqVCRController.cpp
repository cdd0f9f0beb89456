/*
 * Forwards toolbar slots to the current scene as named commands or setter calls, and passes the
 * scene's signals on as its own. Play state takes a round trip: a slot emits the scene's beginPlay
 * or endPlay, and the connection made in setAnimationScene brings it back as playing(true) or
 * playing(false). Without a scene, slots that act on it return early and the getters give false or
 * zero.
 */
#include "pqVCRController.h"

#include <QCoreApplication>

pqVCRController::pqVCRController(QObject* parent) : QObject(parent) {}

void pqVCRController::setAnimationScene(pqAnimationScene* next) {
  // Null over a null reference returns early too, so enabled(false) is emitted only when a scene
  // is really taken away.
  if (scene) {
    if (scene == next) return;
  } else if (!next) {
    return;
  }
  // The scene shown before no longer speaks to the toolbar: its marker, play state and ticks
  // belong to another result.
  if (scene) disconnect(scene, nullptr, this, nullptr);
  // The member must be set before the two calls below, which read the range and the marker from
  // it.
  scene = next;
  if (!scene) {
    emit enabled(false);
    return;
  }
  // Setting a scene again never doubles a connection.
  disconnect(scene, nullptr, this, nullptr);
  connect(scene, &pqAnimationScene::tick, this, &pqVCRController::onTick);
  connect(scene, &pqAnimationScene::loopChanged, this, &pqVCRController::onLoopPropertyChanged);
  connect(scene, &pqAnimationScene::clockTimeRangesChanged, this,
          &pqVCRController::onTimeRangesChanged);
  connect(scene, &pqAnimationScene::beginPlay, this, &pqVCRController::onBeginPlay);
  connect(scene, &pqAnimationScene::endPlay, this, &pqVCRController::onEndPlay);
  connect(scene, &pqAnimationScene::signalCueTime, this, &pqVCRController::slotCueTime);
  // The new range goes out before the marker time that lies on it, and the buttons are enabled
  // last.
  onTimeRangesChanged();
  drawTimeBarBySetNumber();
  emit enabled(true);
}

pqAnimationScene* pqVCRController::getAnimationScene() const { return scene; }

void pqVCRController::onTimeRangesChanged() {
  if (!scene) return;
  const auto [start, end] = scene->getClockTimeRange();
  emit timeRanges(start, end);
}

void pqVCRController::drawTimeBarBySetNumber() {
  if (scene) emit signalCueTime(scene->getXBySetNumber());
}

void pqVCRController::command(const char* name) {
  if (scene) scene->InvokeCommand(name);
}

void pqVCRController::onFirstFrame() { command("GoToFirst"); }
void pqVCRController::onPreviousFrame() { command("GoToPrevious"); }
void pqVCRController::onNextFrame() { command("GoToNext"); }
void pqVCRController::onLastFrame() { command("GoToLast"); }

void pqVCRController::onPlay() {
  if (!scene) return;
  scene->InvokeCommand("Play");
  // Emitted on the scene rather than as playing(true) here, so its other listeners hear it as
  // well.
  emit scene->beginPlay();
}

void pqVCRController::onPause() {
  if (!scene) return;
  scene->InvokeCommand("Pause");
  emit scene->endPlay();
}

void pqVCRController::onLoop(bool checked) {
  if (scene) scene->setLoop(checked);
}

void pqVCRController::onStop() {
  if (!scene) return;
  scene->InvokeCommand("Stop");
  emit scene->endPlay();
}

void pqVCRController::onDistributed(bool checked) {
  // Unchecking is ignored here and in onResultSets: the mode changes only when the other slot
  // receives true.
  if (scene && checked) scene->setDistributedMode(true);
}

void pqVCRController::onResultSets(bool checked) {
  if (scene && checked) scene->setDistributedMode(false);
}

void pqVCRController::onExport(const QString& sFileName) {
  if (!scene) return;
  // The command carries only its name, so the scene must have the file name first.
  scene->setFileName(sFileName);
  scene->InvokeCommand("Record");
  emit scene->beginPlay();
}

void pqVCRController::onTick() {
  // Slots of this object, such as onPause, can run inside this call, before timestepChanged goes
  // out.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  emit timestepChanged();
}

void pqVCRController::onLoopPropertyChanged() {}
void pqVCRController::onBeginPlay() { emit playing(true); }
void pqVCRController::onEndPlay() { emit playing(false); }
void pqVCRController::slotCueTime(double dTime) { emit signalCueTime(dTime); }

bool pqVCRController::isDistributedMode() const { return scene && scene->isDistributedMode(); }

// Without a scene the value is dropped, not kept for the next one.
void pqVCRController::setTotalNumFrames(unsigned count) {
  if (scene) scene->setTotalNumFrames(count);
}

unsigned pqVCRController::getTotalNumFrames() const {
  return scene ? scene->getTotalNumFrames() : 0;
}

void pqVCRController::setPlayDurationTime(double seconds) {
  if (scene) scene->setPlayDurationTime(seconds);
}

double pqVCRController::getPlayDurationTime() const {
  return scene ? scene->getPlayDurationTime() : 0.0;
}

double pqVCRController::getCueTime() const { return scene ? scene->getCueTime() : 0.0; }
