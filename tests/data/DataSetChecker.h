#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace bvst::test {

// What the checks of the data set share: the data folder, the panels a user
// can create from it, and the list of problems found so far. Each problem
// reads "<file>: <entry>: <what is wrong>", the file relative to the data
// folder, so a failing check points straight at the line to mend.
class DataSetReport {
public:
    explicit DataSetReport(QString dataFolder);

    QString path(const QString &relative) const;
    bool fileExists(const QString &relative) const;
    void add(const QString &file, const QString &entry, const QString &text);
    const QStringList &problems() const { return m_problems; }

    // Panels reachable from the panel list, the protocol dialog and the
    // wizard, with the system voltage of each panel's template (0 when the
    // template cannot be read).
    QSet<QString> creatablePanels;
    QMap<QString, int> panelVoltage;
    // Circuit ids of each panel template.
    QMap<QString, QSet<int>> panelCircuitIds;
    // Keys of the image list.
    QSet<QString> imageKeys;

private:
    QString m_dataFolder;
    QStringList m_problems;
};

// Structural check of a data folder as the program reads it: every file
// parses, the catalogue keeps the positions its readers rely on, every name
// the files use (panels, pictures, options, templates) resolves. Returns the
// problems found; an empty list means the set is sound.
class DataSetChecker {
public:
    explicit DataSetChecker(const QString &dataFolder);

    QStringList check();

    // The panels a road of the program can create, by the panel list's names.
    static QStringList panelsOfListEntry(const QString &name, bool intelligentList);
    static const QStringList &wizardPanels();

private:
    void checkPanelList();
    void checkPanelTemplate(const QString &panel);
    void checkImageList();
    void checkSaveTemplate();
    void checkPages();
    void checkOrderSheetTemplate();
    void checkReportTemplate();

    DataSetReport m_report;
};

} // namespace bvst::test
