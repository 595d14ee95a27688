#pragma once

#include "model/JobInfo.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace bvst {

class Database;
class Project;

// What the project forms hold of a saved project: the selected circuit
// option buttons of the panel's options frame and the 22 project
// information boxes in save-file order (customer, address 1-3, city, state,
// zip, phone, fax, e-mail, store number, attention, billing customer,
// billing address 1-3, city, state, zip, phone, fax, PO number).
struct ProjectFormState {
    struct CircuitOption {
        QString objectName; // "opt4460_3"
        int index = 0;      // 0 NAC .. 5 Sounder Sync
        bool operator==(const CircuitOption &) const = default;
    };
    std::vector<CircuitOption> circuitOptions;
    QStringList jobInfo;

    static constexpr int JobInfoCount = JobInfo::FieldCount;
    bool operator==(const ProjectFormState &) const = default;
};

// The ".bvs" save file: an XML document made from the shipped template
// "\data\save.bvs" with nine sections (circuit options, SLC counters, job
// information, bill of materials, power sources, circuits, part lines,
// accessory lines, pairing records), each record a row of values by position.
// Numbers are written and read in the C locale.
class ConfigurationFile {
public:
    explicit ConfigurationFile(Project &project) : project_(project) { }

    // Writes the open project to the path; the target is replaced only by the
    // finished document. Clears ConfigurationChanged on success. Job
    // information missing from `forms` is read from the JobInfo row.
    bool save(const QString &path, const ProjectFormState &forms, QString *error = nullptr);

    // Asks for a path ("Save As..."); saves there and makes it the current
    // save file. False when cancelled, or when saving failed (shown with its reason).
    bool saveAs(const ProjectFormState &forms);

    // The Save As dialog of a project, starting at the current save file.
    static struct FilePrompt saveAsPrompt(const QString &currentSaveFile);
    // The file a name chosen in that dialog stands for: ".bvs" is added when
    // the name has no suffix, so that the Open dialog's filter shows the file.
    static QString savePathFor(const QString &chosen);

    // Replaces the open project by the file's. On failure (unreadable file,
    // unknown or path-like panel, records that do not follow the format) the
    // reason is shown in one box, no project is open and nothing else has
    // changed. The circuit options and job information for the forms are
    // given back through `forms`.
    bool load(const QString &path, ProjectFormState *forms = nullptr);

    // The options frame whose buttons a panel saves ("RN4460" for RN4460SS).
    static QString frameTagFor(const QString &panelPartNumber);
    // True for the option buttons that exist on the options form.
    static bool isKnownCircuitOption(const QString &objectName, int index);
    static QString frameTagOfOption(const QString &objectName);

    // The JobInfo row in save-file order, and writing it back.
    static QStringList readJobInfo(Database &db);
    static void writeJobInfo(Database &db, const QStringList &values);

private:
    void loadRecords(const struct LoadedDocument &document);
    Project &project_;
};

} // namespace bvst
