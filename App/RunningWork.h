#pragma once

namespace Obj {

/// What works in the project folders now (a solver or a mesher run of a model library), named as
/// "a solver"; null when nothing does. The model library that runs them sets the query at
/// start-up; without one nothing runs.
///
/// A save into another folder (Application::save_as_file) copies the project folders there and
/// moves the projects to the copies: it is refused while something works in them.
void setRunningWork(const char* (*running)());
const char* runningWork();

}  // namespace Obj
