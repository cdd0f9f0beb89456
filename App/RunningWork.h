#pragma once

namespace Obj {

/// What works in the project folders now (a solver or a mesher run of a model library), named as
/// "a solver"; null when nothing does. The model library that runs them sets the query at
/// start-up; without one nothing runs.
///
/// A save into another folder (Application::save_as_file) and the opening of a file in another
/// folder (Application::resume_from_file) copy the project folders there and move the projects
/// to the copies: they are refused while something works in them. The opening of a file in the
/// same folder is refused too: its stored units would become the session's under the run.
void setRunningWork(const char* (*running)());
const char* runningWork();

}  // namespace Obj
