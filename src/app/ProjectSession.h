#pragma once

#include <QByteArray>
#include <QString>

namespace bvst {

enum class SaveOutcome { Saved, Cancelled, Failed };

// The open project as the frame and the start-up see it: the new-project
// dialog of project setup and the save, load and reset of the configuration
// model. Each operation reports its own failures to the user; the results
// only tell the frame how to go on.
class ProjectSession {
public:
    virtual ~ProjectSession() = default;

    // Loads the new-project dialog without showing it (panel lists, recent files).
    virtual void preloadNewProjectDialog() = 0;
    // Shows the new-project dialog modally. It builds a configuration or opens
    // a save file itself (closing and showing the main window, enabling the
    // project commands), or is cancelled with nothing changed.
    virtual void showNewProjectDialog() = 0;

    // Reads and checks the file and reads it into a fresh working database;
    // only once all of it has gone through does it replace the open project
    // and show the main window. A file that fails on the way leaves the open
    // project shown as it was. True when the file was loaded.
    virtual bool loadConfiguration(const QString &path) = 0;
    // Writes the configuration to the path. True when it was written.
    virtual bool saveConfiguration(const QString &path) = 0;
    // Asks for a path (starting in the documents folder), saves there and
    // records it as the current save file.
    virtual SaveOutcome saveFileAs() = 0;

    // Stores the report header picture (its bytes and the choice it came
    // from) in the open project, whose report then shows it. False with the
    // reason when it could not be written.
    virtual bool storeHeaderPicture(const QByteArray &bytes, int pictureId, QString *error) = 0;

    // The project reset that follows the closing of the main window: closes the
    // project's connections, recordsets and documents and deletes the working
    // database. Objects that were never opened are passed over.
    virtual void resetProject() = 0;
};

} // namespace bvst
