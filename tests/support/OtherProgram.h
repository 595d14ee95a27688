#pragma once

#include "model/ownership/SaveFileOwnership.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QFile>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bvst::test::otherprogram {

// What a program that knows only the values of a save file does to it: it
// changes, adds and removes records, and keeps the attributes it does not
// know where their elements stay (an XML tool, a script, a hand edit).

inline bool load(pugi::xml_document &doc, const QString &path)
{
    return static_cast<bool>(doc.load_file(QFile::encodeName(path).constData()));
}

inline bool store(const pugi::xml_document &doc, const QString &path)
{
    return doc.save_file(QFile::encodeName(path).constData());
}

// The value element at a position of a record.
inline pugi::xml_node valueAt(pugi::xml_node record, int position)
{
    pugi::xml_node value = record.first_child();
    for (int i = 0; i < position && value; ++i)
        value = value.next_sibling();
    return value;
}

// Where a record of each section keeps its id.
inline int idPosition(const std::string &record) { return record == "PSObj" || record == "CollObj" ? 0 : 1; }

// The places of the values that name a part line: the line's own id, and
// the lines its option rows and pairing records name.
inline std::vector<std::pair<const char *, std::vector<std::pair<const char *, int>>>> partIdPlaces()
{
    return {{"Parts", {{"PartObj", 1}}},
            {"Accessory", {{"AccessoryObj", 0}}},
            {"MyCollection", {{"CollObj", 7}, {"CollObj", 8}}}};
}

// Renames part lines everywhere their ids stand as values, each at once
// (`renamed`: old id to new id); the attributes stay as they were.
inline void renumberLines(pugi::xml_node save, const std::map<std::string, std::string> &renamed)
{
    for (const auto &[section, places] : partIdPlaces())
        for (pugi::xml_node record : save.child(section).children())
            for (const auto &[name, position] : places) {
                if (std::string(record.name()) != name)
                    continue;
                pugi::xml_node value = valueAt(record, position);
                const auto found = renamed.find(value.text().get());
                if (found != renamed.end())
                    value.text().set(found->second.c_str());
            }
}

inline void swapLines(pugi::xml_node save, int first, int second)
{
    renumberLines(save,
                  {{std::to_string(first), std::to_string(second)}, {std::to_string(second), std::to_string(first)}});
}

// Renumbers circuits everywhere their ids stand as values, each at once
// (`renamed`: old id to new id): a circuit's own id and the circuit feeding
// it, the circuit a line stands on, the second circuits a line or option row
// draws from, and the second circuits a line's units are claimed to draw
// from. The other attributes stay on their records, so what a record
// claims of a circuit follows the circuit.
inline void renumberCircuits(pugi::xml_node save, const std::map<int, int> &renamed)
{
    const auto renumber = [&renamed](const QString &text) {
        const int id = text.trimmed().toInt();
        const auto found = renamed.find(id);
        return found == renamed.end() ? text : QString::number(found->second);
    };
    const auto one = [&renumber](pugi::xml_node value) {
        value.text().set(renumber(QString::fromUtf8(value.text().get())).toUtf8().constData());
    };
    // A list "3,5" of circuit ids.
    const auto list = [&renumber](pugi::xml_node value) {
        const QString text = QString::fromUtf8(value.text().get());
        if (text.isEmpty())
            return;
        QStringList ids = text.split(u',');
        for (QString &id : ids)
            id = renumber(id);
        value.text().set(ids.join(u',').toUtf8().constData());
    };
    for (pugi::xml_node record : save.child("Circuit").children("CircuitObj")) {
        one(valueAt(record, 1)); // CircuitID
        one(valueAt(record, 6)); // LinkedCircuitID
    }
    for (pugi::xml_node record : save.child("Parts").children("PartObj")) {
        one(valueAt(record, 0));   // CircuitID
        list(valueAt(record, 14)); // SecondCircuitID
        // Runs of units and the circuit they draw from: "1-2:3,3:5".
        if (pugi::xml_attribute runs = record.attribute("UnitSecondCircuits")) {
            QStringList items = QString::fromUtf8(runs.value()).split(u',');
            for (QString &item : items) {
                const qsizetype colon = item.indexOf(u':');
                if (colon >= 0)
                    item = item.left(colon + 1) + renumber(item.mid(colon + 1));
            }
            runs.set_value(items.join(u',').toUtf8().constData());
        }
    }
    for (pugi::xml_node record : save.child("Accessory").children("AccessoryObj"))
        list(valueAt(record, 9)); // SecondCircuitID
}

// The attributes of who brought what as a file holds them: the root's,
// and each record's by its kind and id.
struct Claims {
    std::vector<std::pair<std::string, std::string>> root;
    std::map<std::pair<std::string, std::string>, std::vector<std::pair<std::string, std::string>>> records;
};

inline Claims claimsOf(const pugi::xml_document &doc)
{
    Claims claims;
    const pugi::xml_node save = doc.child("Save");
    for (const SaveFileOwnership::Attribute &attribute : SaveFileOwnership::Attributes) {
        if (std::string(attribute.element) == "Save") {
            if (const pugi::xml_attribute value = save.attribute(attribute.name))
                claims.root.emplace_back(attribute.name, value.value());
            continue;
        }
        const std::string query = std::string("//") + attribute.element + "[@" + attribute.name + "]";
        for (const pugi::xpath_node &found : save.select_nodes(query.c_str())) {
            const pugi::xml_node record = found.node();
            const std::string id = valueAt(record, idPosition(record.name())).text().get();
            claims.records[{record.name(), id}].emplace_back(attribute.name, record.attribute(attribute.name).value());
        }
    }
    return claims;
}

// Puts the attributes back on the records that have the same kind and id,
// and on the root, as a program that rewrote the file from its values and
// kept what it did not know would. `save` is the file's root element.
inline void graft(pugi::xml_node save, const Claims &claims)
{
    for (const SaveFileOwnership::Attribute &attribute : SaveFileOwnership::Attributes) {
        const std::string query = std::string("//") + attribute.element + "[@" + attribute.name + "]";
        for (const pugi::xpath_node &found : save.select_nodes(query.c_str()))
            found.node().remove_attribute(attribute.name);
    }
    for (const auto &[name, value] : claims.root)
        save.append_attribute(name.c_str()).set_value(value.c_str());
    for (pugi::xml_node section : save.children())
        for (pugi::xml_node record : section.children()) {
            const std::string id = valueAt(record, idPosition(record.name())).text().get();
            const auto found = claims.records.find({record.name(), id});
            if (found == claims.records.end())
                continue;
            for (const auto &[name, value] : found->second)
                record.append_attribute(name.c_str()).set_value(value.c_str());
        }
}

// Changes a saved file in place.
template <typename Change> void change(const QString &path, const Change &how)
{
    pugi::xml_document doc;
    ASSERT_TRUE(load(doc, path));
    how(doc.child("Save"));
    ASSERT_TRUE(store(doc, path));
}

} // namespace bvst::test::otherprogram
