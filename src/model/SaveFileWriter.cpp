/*
 * Builds the whole save document in memory and puts it on disk as the last step, so a failure
 * before that leaves the target path untouched. The template's sections are matched by name and
 * order first and addressed by index from then on, which is why nothing is appended until they are
 * all found. Records then come from the forms, the loop counters and the working tables. The
 * helpers report a bad value by throwing, and write turns that, like a database fault, into false
 * with a reason.
 */
#include "model/SaveFileWriter.h"

#include "model/JobInfo.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/SaveFileCheck.h"
#include "model/SaveFileLayout.h"
#include "model/SecondCircuitList.h"
#include "model/ownership/SaveFileOwnership.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/InputLimits.h"
#include "platform/Xml.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace bvst {

namespace {

using SaveFileLayout::SectionNames;

// Writes one saved value as the element's text: whole numbers as such,
// numbers as single values (plain decimal, the fewest digits that read back
// the same) in the C locale, an empty text for a missing number. Never
// writes what the loader would refuse: the user would lose the project.
void setSavedValue(pugi::xml_node element, const QVariant &value, ColumnKind kind)
{
    // Text is settled before the null test because a null value already converts to an empty
    // string. A missing value of either kind thus still leaves an element, and the values after it
    // keep their positions in the record.
    if (kind == ColumnKind::Text) {
        element.text().set(value.toString().toUtf8().constData());
        return;
    }
    if (value.isNull()) {
        element.text().set("");
        return;
    }
    // The 400 characters hold a 64-bit whole number (at most 20 characters) and the longest finite
    // double (327), with room left for the terminating zero set below.
    SecondCircuitList::DrawText buffer;
    std::string_view text;
    if (kind == ColumnKind::Whole) {
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value.toLongLong());
        text = {buffer.data(), static_cast<size_t>(result.ptr - buffer.data())};
    } else {
        const double number = value.toDouble();
        // NaN compares false with everything, so the magnitude test alone would let it through;
        // isfinite is what catches it. A value exactly at the limit is still written.
        if (!std::isfinite(number) || std::fabs(number) > InputLimits::MaxMagnitude)
            throw std::range_error(
                QStringLiteral("the value %1 is larger than a save file holds").arg(number).toStdString());
        text = SecondCircuitList::formatDraw(number, buffer);
    }
    // to_chars writes no terminating zero, and the text setter below reads a C string, so without
    // this it would run on into unset bytes of the buffer.
    buffer[text.size()] = '\0';
    element.text().set(buffer.data());
}

// Appends one record per row of the section's table, in row order, its
// values those of the saved columns.
void writeTable(Database &db, pugi::xml_node sectionNode, const SaveFileLayout::TableSection &section)
{
    const WorkingTable &table = section.table;
    // The index i picks both the value from the row and its column description, so the query has
    // to return the saved columns in the section's own order.
    db.forEachRow(table.selectRange(section.saved, QStringLiteral("rowid")), {}, [&](const RowReader &row) {
        pugi::xml_node record = sectionNode.append_child(section.record);
        for (int i = 0; i < section.saved.count; ++i) {
            const WorkingColumn &column = section.columnAt(i);
            try {
                setSavedValue(record.append_child(section.value), row.value(i), column.type.kind);
            } catch (const std::exception &e) {
                // The inner message knows only the value, so it is thrown again with the table and
                // column in front; write hands that text on as the reason.
                throw std::runtime_error(
                    QStringLiteral("%1, column %2: %3")
                        .arg(table.tableName(), QString::fromLatin1(column.name), QString::fromUtf8(e.what()))
                        .toStdString());
            }
        }
    });
}

// The values share one element name, so only their position tells them apart. An empty string
// still gets its element, or the later values would move up.
void appendValues(pugi::xml_node section, const char *recordName, const char *valueName, const QStringList &values)
{
    pugi::xml_node record = section.append_child(recordName);
    for (const QString &value : values)
        record.append_child(valueName).text().set(value.toUtf8().constData());
}

} // namespace

bool SaveFileWriter::write(const QString &path, const ProjectFormState &forms, QString *error)
{
    // The caller may pass no error string. Returning false from here lets each failing step end in
    // a single return statement.
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    try {
        Database &db = project_.database();
        // The template is read where it lies: a save needs room only where it writes.
        const QString templatePath = Folders::resolveProgramPath(QStringLiteral("\\data\\save.bvs"));
        pugi::xml_document doc;
        QString parseError;
        if (!xml::load(doc, templatePath, &parseError))
            return fail(parseError);
        pugi::xml_node root = doc.document_element();
        pugi::xml_node sections[std::size(SectionNames)];
        size_t found = 0;
        // The first node that is not the next expected section refuses the template, even a
        // comment between two sections. Once the last name is matched the loop stops, so nodes
        // after it are not looked at.
        for (pugi::xml_node child = root.first_child(); child && found < std::size(SectionNames);
             child = child.next_sibling()) {
            if (child.type() != pugi::node_element || std::strcmp(child.name(), SectionNames[found]) != 0)
                return fail(QStringLiteral("The save-file template %1 does not hold the nine sections in order.")
                                .arg(templatePath));
            sections[found++] = child;
        }
        // Catches a template that ends before the last section. A document without a root also
        // ends here, as a null node has no children and nothing is found.
        if (found != std::size(SectionNames) || std::strcmp(root.name(), "Save") != 0)
            return fail(QStringLiteral("The save-file template %1 does not hold the nine sections in order.")
                            .arg(templatePath));

        const ProjectState &state = project_.state();
        // Appending does not replace an attribute of the same name, so the template's own is
        // removed first; two of them would not be well-formed XML.
        root.remove_attribute("PanelName");
        root.append_attribute("PanelName").set_value(xml::utf8(state.panelPartNumber).c_str());

        const QString tag = SaveFileLayout::frameTagFor(state.panelPartNumber);
        // Options that belong to another panel's frame, or that the layout does not know, are
        // skipped without an error and the save goes on.
        for (const ProjectFormState::CircuitOption &option : forms.circuitOptions) {
            if (SaveFileLayout::frameTagOfOption(option.objectName) != tag
                || !SaveFileLayout::isKnownCircuitOption(option.objectName, option.index))
                continue;
            pugi::xml_node element = sections[SaveFileLayout::OptionsSection].append_child("Option");
            element.text().set(xml::utf8(QString::number(option.index)).c_str());
            element.append_attribute("ObjectName").set_value(xml::utf8(option.objectName).c_str());
        }
        // Every loop gets an element, also one without addresses ("0,0"). Loop 2 with 12 devices
        // and 5 modules is written as "12,5" under the SLCText "SLC 2".
        for (int loop = 1; loop <= SlcCounters::LoopCount; ++loop) {
            const SlcCounters::Loop counters = project_.slcCounters().loop(loop);
            pugi::xml_node element = sections[SaveFileLayout::SlcSection].append_child("Values");
            element.append_attribute("SLCText").set_value(xml::utf8(QStringLiteral("SLC %1").arg(loop)).c_str());
            element.text().set(xml::utf8(QStringLiteral("%1,%2").arg(counters.devices).arg(counters.modules)).c_str());
        }
        JobInfo::writeSection(sections[SaveFileLayout::JobInfoSection],
                              forms.jobInfo.isEmpty() ? JobInfo::readRow(db) : forms.jobInfo);

        for (const SaveFileLayout::TableSection *section : SaveFileLayout::tableSections())
            writeTable(db, sections[section->section], *section);
        // The order of these nine values is the record's format: a reader can tell them apart only
        // by position, so a reordered or inserted value changes the meaning of those after it.
        for (const SpeakerStrobeRecord &record : project_.speakerStrobeEntries()) {
            appendValues(sections[SaveFileLayout::PairingSection], "CollObj", "ItemColl",
                         {record.keyId, QString::number(record.qty), record.partNumber, record.nac, record.candela,
                          record.speaker, record.wattTap, QString::number(record.strobeId),
                          QString::number(record.speakerId)});
        }
        // Added before the check and the size measurement so that both cover it.
        SaveFileOwnership::write(project_, root);

        // Nothing is written that opening would refuse: the project stays changed and unsaved instead.
        try {
            SaveFileCheck::check(doc);
        } catch (const SaveFileError &e) {
            return fail(QStringLiteral("The project is not saved: %1").arg(e.message()));
        }
        // Measured before writing, so an existing file at the path survives when the new one would
        // be too large. A size equal to the limit passes.
        if (xml::savedSize(doc) > InputLimits::MaxSaveFileBytes)
            return fail(QStringLiteral("The project is not saved: its file would be larger than %1 MB, which is "
                                       "more than this program opens.")
                            .arg(InputLimits::MaxSaveFileBytes / (qint64{1024} * 1024)));
        QString writeError;
        if (!xml::saveAtomically(doc, path, &writeError))
            return fail(writeError);
    } catch (const DatabaseError &e) {
        return fail(e.message());
    } catch (const std::exception &e) {
        return fail(QString::fromStdString(e.what()));
    }
    return true;
}

} // namespace bvst
