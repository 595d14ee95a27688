/*
 * Tests how program paths are resolved, where user data is kept, and how XML is read, queried and
 * saved through pugixml. The path test points Folders at a temporary folder by an override, which
 * it must clear at the end because the setting is shared by the whole process. The XML tests go
 * from text or bytes to a parsed document and then to query results; a refused document shows as a
 * false return, with a message that names the file.
 */
#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

using namespace bvst;

namespace {

// Creates the missing parent folders first, since QFile does not. A failed ASSERT here returns
// from this helper only: the failure is recorded, but the calling test goes on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Root><Item Name=\"a'b\"/><Item Name=\"c\"/></Root>");
}

TEST(Folders, ResolvesProgramPathsInAnyCaseAndSeparator)
{
    const QString base = test::temporaryRoot() + QStringLiteral("/program");
    touch(base + QStringLiteral("/Data/Database.xml"));
    touch(base + QStringLiteral("/Template/QV-2.xml"));
    Folders::setProgramFolderOverride(base);
    EXPECT_EQ(Folders::resolveProgramPath(QStringLiteral("\\data\\database.xml")),
              base + QStringLiteral("/Data/Database.xml"));
    EXPECT_EQ(Folders::resolveProgramPath(QStringLiteral("/template/qv-2.XML")),
              base + QStringLiteral("/Template/QV-2.xml"));
    // Missing entries keep their spelling below the last folder found.
    EXPECT_EQ(Folders::resolveProgramPath(QStringLiteral("\\DATA\\none.xml")), base + QStringLiteral("/Data/none.xml"));
    // Nothing built from data may leave the folder.
    EXPECT_TRUE(Folders::resolveProgramPath(QStringLiteral("..\\..\\etc\\passwd")).isEmpty());
    // Starts inside the folder but goes down one level and up two, ending beside the program
    // folder; a check of the first part alone would miss it.
    EXPECT_TRUE(Folders::resolveProgramPath(QStringLiteral("Data/../../x")).isEmpty());
    Folders::setProgramFolderOverride(QString());
}

TEST(Folders, UserDataFolderLivesUnderXdgDataHomeAndIsCreated)
{
    EXPECT_EQ(Folders::userDataFolder(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/BVST"));
    ASSERT_TRUE(Folders::ensureUserDataFolder());
    EXPECT_TRUE(QFileInfo(Folders::userDataFolder() + QStringLiteral("/Documents")).isDir());
    EXPECT_EQ(Folders::specialFolder(28), qEnvironmentVariable("XDG_DATA_HOME"));
    try {
        Folders::specialFolder(99);
        // Reached only when the call returns instead of throwing.
        FAIL();
    } catch (const SpecialFolderError &error) {
        EXPECT_EQ(error.number(), 513);
        EXPECT_EQ(error.source(), QStringLiteral("SpecialFolder"));
        EXPECT_STREQ(error.what(), "The folder path could not be detected");
    }
}

TEST(Xml, ValuesReachQueriesOnlyAsVariables)
{
    pugi::xml_document doc;
    ASSERT_TRUE(xml::loadString(doc, QStringLiteral("<Root><Item Name=\"a'b\"/><Item Name=\"c\"/></Root>")));
    // Pasted between quotes, a'b would end the literal after the a and break the query. The second
    // value would turn the condition into @Name='' or '1'='1', which matches both items; as a
    // variable it equals no name and finds none.
    EXPECT_EQ(xml::select(doc, "//Item[@Name=$n]", {{"n", QStringLiteral("a'b")}}).size(), 1u);
    // A value shaped like a query changes nothing.
    EXPECT_EQ(xml::select(doc, "//Item[@Name=$n]", {{"n", QStringLiteral("' or '1'='1")}}).size(), 0u);
    EXPECT_TRUE(xml::selectNode(doc, "//Item[", {}).empty()); // bad query: nothing, no crash
}

TEST(Xml, MalformedFilesAreRefusedWithTheirNameAndDoctypesAreIgnored)
{
    const QString path = test::temporaryRoot() + QStringLiteral("/bad.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Root><Unclosed></Root>");
    // Closing flushes QFile's buffer, so the load below sees the whole text.
    file.close();
    pugi::xml_document doc;
    QString error;
    EXPECT_FALSE(xml::load(doc, path, &error));
    EXPECT_TRUE(error.contains(path));

    // A parser that fetched external entities would put the password file's text into r, where
    // "root:" would show it.
    const QString withEntity = QStringLiteral("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>");
    ASSERT_TRUE(xml::loadString(doc, withEntity));
    EXPECT_FALSE(xml::childText(doc, "r").contains(QStringLiteral("root:")));
}

TEST(Xml, ALargeDocumentParsedInItsOwnBytesReadsAsAnyOther)
{
    const QString path = test::temporaryRoot() + QStringLiteral("/records.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Save><Parts><PartObj><a>12</a><a></a><a>x &amp; y<b/>z</a><a><![CDATA[c]]></a></PartObj>"
               "</Parts></Save>");
    file.close();
    // Declared before doc and so destroyed after it: nodes parsed in place point into this buffer
    // instead of owning copies.
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(xml::readFile(path, bytes, &error, InputLimits::MaxDocumentBytes)) << error.toStdString();
    pugi::xml_document doc;
    ASSERT_TRUE(xml::parseInPlace(doc, bytes, path, &error)) << error.toStdString();
    QStringList texts;
    for (const pugi::xml_node value : doc.child("Save").child("Parts").child("PartObj").children("a"))
        texts << xml::text(value.text().get());
    // Only the first piece of text in an element is read, so the z after <b/> is missing from the
    // third value. The empty element still gives an entry, which keeps the later values in
    // position.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("12"), QString(), QStringLiteral("x & y"), QStringLiteral("c")}));

    // Refusals name the file, as a copied parse does.
    QByteArray broken("<Save><Unclosed></Save>");
    EXPECT_FALSE(xml::parseInPlace(doc, broken, path, &error));
    // <Save> takes offsets 0 to 5, <Unclosed> 6 to 15 and "</" 16 and 17, so the name that does
    // not match starts at 18.
    EXPECT_EQ(error.toStdString(), (path + QStringLiteral(": Start-end tags mismatch at offset 18")).toStdString());
    // A limit of 10 bytes, stated in whole megabytes, reads as 0 MB in the message.
    EXPECT_FALSE(xml::readFile(path, bytes, &error, 10));
    EXPECT_EQ(error.toStdString(),
              (path + QStringLiteral(" is larger than 0 MB, which is more than this program reads.")).toStdString());
}

TEST(Xml, SavesAtomically)
{
    pugi::xml_document doc;
    doc.append_child("Save").append_attribute("Version") = "1";
    const QString path = test::temporaryRoot() + QStringLiteral("/out.xml");
    ASSERT_TRUE(xml::saveAtomically(doc, path));
    // Read into a second document, so the check sees what is in the file and not the nodes still
    // in memory.
    pugi::xml_document back;
    ASSERT_TRUE(xml::load(back, path));
    EXPECT_EQ(xml::attr(back.child("Save"), "Version"), QStringLiteral("1"));
}

} // namespace
