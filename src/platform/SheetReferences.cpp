/*
 * Finds and rewrites sheet names in formula text without parsing the formula. One left-to-right
 * scan tells text literals, quoted names and bare words apart, and copies what it does not rename.
 * The worksheet and defined-name functions run that scan over the text of XML nodes and write back
 * just the nodes that changed.
 */
#include "platform/SheetReferences.h"

#include <pugixml.hpp>

namespace bvst::SheetReferences {

namespace {

// Taking the longest run of these characters keeps names whole: in "Sheet10!A1" the word is
// "Sheet10", which does not match a sheet "Sheet1".
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

// Sets the node's text when the renaming changed it.
void renameText(pugi::xml_node node, const QString &from, const QString &to)
{
    const QString before = QString::fromUtf8(node.text().get());
    const QString after = renamed(before, from, to);
    if (after != before)
        node.text().set(after.toUtf8().constData());
}

} // namespace

QString quoted(const QString &sheetName)
{
    QString doubled = sheetName;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// Splits "'Sheet 1'!$A$1:$B$2" into its sheet and its cell part.
std::pair<QString, QString> split(const QString &reference)
{
    QString ref = reference.trimmed();
    if (ref.startsWith(QLatin1Char('=')))
        ref.remove(0, 1);
    // The last "!" is the separator, since a quoted sheet name may hold one itself: "'A!B'!C1"
    // gives "A!B" and "C1".
    const qsizetype bang = ref.lastIndexOf(QLatin1Char('!'));
    if (bang < 0)
        return {QString(), ref};
    QString sheet = ref.left(bang);
    // A lone apostrophe both starts and ends with one; the size test keeps it from passing as a
    // pair.
    if (sheet.size() >= 2 && sheet.startsWith(QLatin1Char('\'')) && sheet.endsWith(QLatin1Char('\'')))
        sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return {sheet, ref.mid(bang + 1)};
}

QString renamed(const QString &formula, const QString &from, const QString &to)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = formula.size();
    while (i < n) {
        const QChar c = formula[i];
        if (c == u'"') { // a text literal is copied as it is
            qsizetype j = i + 1;
            while (j < n) {
                if (formula[j] == u'"') {
                    // A doubled quote is a quote inside the literal, so the scan goes on past
                    // both.
                    if (j + 1 < n && formula[j + 1] == u'"') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j equals n: mid() stops at the end of the text and i becomes
            // n + 1, which ends the loop.
            out += formula.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'\'') { // a quoted sheet name
            qsizetype j = i + 1;
            // Collected with its doubling undone, so that it compares with the plain name in from.
            QString name;
            while (j < n) {
                if (formula[j] == u'\'') {
                    if (j + 1 < n && formula[j + 1] == u'\'') {
                        name += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += formula[j];
                ++j;
            }
            const bool isSheet = j + 1 < n && formula[j + 1] == u'!';
            // The "!" is left for the next pass, which copies it. Renaming Sheet1 to It's turns
            // "Sheet1!A1" into "'It''s'!A1", whether or not the old name was quoted.
            if (isSheet && name.compare(from, Qt::CaseInsensitive) == 0)
                out += quoted(to);
            else
                out += formula.mid(i, j - i + 1);
            i = j + 1;
        } else if (isNameChar(c)) { // a bare word: a sheet name when "!" follows it
            qsizetype j = i;
            while (j < n && isNameChar(formula[j]))
                ++j;
            const QString word = formula.mid(i, j - i);
            if (j < n && formula[j] == u'!' && word.compare(from, Qt::CaseInsensitive) == 0)
                out += quoted(to);
            else
                out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

void renameInSheet(pugi::xml_document &sheet, const QString &from, const QString &to)
{
    for (pugi::xpath_node f : sheet.select_nodes("/worksheet/sheetData/row/c/f"))
        renameText(f.node(), from, to);
}

void renameInNames(const pugi::xml_node &definedNames, const QString &from, const QString &to)
{
    // An xml_node is a handle, so setting its text changes the document itself even though the
    // parent is const.
    for (pugi::xml_node n : definedNames.children("definedName"))
        renameText(n, from, to);
}

} // namespace bvst::SheetReferences
