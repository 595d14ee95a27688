#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <pugixml.hpp>
#include <utility>

namespace bvst {

// The `Message` of a part's `Warning`: the text shown when the part is added,
// whether it is still shown, and the window caption and picture name.
class WarningMessage {
public:
    WarningMessage() = default;
    explicit WarningMessage(pugi::xml_node node) : node_(node) { }

    bool isNull() const { return !node_; }
    pugi::xml_node node() const { return node_; }

    QString text() const;
    QString messageType() const; // `MsgType`: caption and picture base name
    bool isShown() const;        // `Show` read as a Boolean
    // The part number of the entry the message belongs to.
    QString partNumber() const;

private:
    pugi::xml_node node_;
};

// The part warnings the user chose not to see again, kept in the per-user
// data folder because the program folder is read-only on an installed system.
// Each record holds the part number and the warning text it silenced: a
// catalogue update that rewords a warning shows it again.
namespace WarningSuppressions {

using Record = std::pair<QString, QString>; // part number, warning text

QString filePath(); // "SuppressedWarnings.xml" in the per-user data folder

// The records in file order; a missing or unreadable file gives none.
QList<Record> load();

// Adds a record (once) and rewrites the file.
bool record(const QString &partNumber, const QString &text, QString *error = nullptr);

} // namespace WarningSuppressions

class Catalogue;
class PartEntry;

// Shows the warnings of a part just added and of its ticked options, one after
// the other. Each entry is looked up afresh when its turn comes, so a warning
// the user switched off in an earlier window is not shown again.
class PartWarnings {
public:
    // Shows one warning and answers whether the user asked not to see it
    // again (ticked the box and pressed OK).
    using Presenter = std::function<bool(const WarningMessage &)>;

    static void show(Catalogue &catalogue, const QList<PartEntry> &partElements, const Presenter &presenter);
};

} // namespace bvst
