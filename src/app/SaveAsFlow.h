#pragma once

#include "app/ProjectSession.h"

#include <QString>

namespace bvst {

class Project;
struct FilePrompt;
struct ProjectFormState;

// "Save As...": the file dialog, the path the chosen name stands for, the
// save and the new current save file. The configuration file itself only
// writes; asking and telling the user belong to the command.
namespace SaveAsFlow {

// The Save As dialog of a project, starting at the current save file.
FilePrompt prompt(const QString &currentSaveFile);
// The file a name chosen in that dialog stands for: ".bvs" is added when the
// name has no suffix, so that the Open dialog's filter shows the file.
QString pathFor(const QString &chosen);
// Asks for a path, saves the project there and makes it the current save
// file. A failed save is shown with its reason and keeps the current save file.
SaveOutcome run(Project &project, const ProjectFormState &forms);

} // namespace SaveAsFlow
} // namespace bvst
