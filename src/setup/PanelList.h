#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace bvst {

// The control panels a user can choose for a new project, read from the
// program folder's "Data/Panels.xml": two lists (intelligent and
// conventional), each entry with its name, picture key, description and
// information text, in file order.
struct PanelEntry {
    QString name;
    QString pictureKey;
    QString description;
    QString information;

    QString itemKey() const { return QStringLiteral("panel") + name; }
};

struct PanelList {
    std::vector<PanelEntry> intelligent;
    std::vector<PanelEntry> conventional;

    static inline const QString WizardName = QStringLiteral("Panel Zoredoduv Wizard");

    // Reads the file. On failure gives false with the reason in error and
    // leaves both lists empty.
    bool load(const QString &path, QString *error);

    // Every panel name of both lists.
    QStringList allNames() const;

    // The picture keys an entry may use.
    static const QStringList &pictureKeys();
};

// The information text as lines: the heading, then one line per phrase.
// Phrases are separated by a comma and an optional blank; no other character
// is dropped.
QStringList informationLines(const QString &information);

} // namespace bvst
