// Catalogue speed on a generated catalogue of 5,000 parts: load time against
// a bare parse of the same file, a category list and a draw lookup. The load
// and the parse are each timed cold (every iteration maps fresh memory and
// takes its page faults, as a first load does) and warm (the allocator keeps
// what it freed, so only the work itself is timed).

#include "catalogue/Catalogue.h"
#include "catalogue/CategoryPartList.h"
#include "catalogue/DrawLookup.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// Part indices run from 0 to 4999. The count also serves as the modulus wherever an index is
// derived, so a generated number always names a part in the file.
constexpr int PartCount = 5000;
// Indexed with i % 8 in part(), so the literal there and the length here must change together.
// With 5,000 parts each category gets 625.
const char *const Categories[] = {"IDA", "IDC", "NA", "PS", "SB", "AN", "MS", "BT"};
// The names become element names under Compatible, so each must be a valid XML name. The loop in
// part() counts to a literal 4, which has to follow this length.
const char *const Panels[] = {"RN4460SS", "RN4460H", "RN3180", "KL-7RT-3"};

// Shared by the file writer and the lookups so both spell a number alike: 42 gives P-00042.
QString partNumber(int i) { return QStringLiteral("P-%1").arg(i, 5, 10, QLatin1Char('0')); }

// The XML is joined as plain text with no escaping, so nothing put into it may contain markup
// characters or quotes.
QByteArray part(int i)
{
    const QByteArray number = partNumber(i).toUtf8();
    const QByteArray category = Categories[i % 8];
    QByteArray xml;
    // Every seventh part is discontinued, starting with part 0; as 7 and 8 share no factor, these
    // spread over all the categories.
    xml += "<PartObject PartNumber=\"" + number + "\" Picture=\"img" + QByteArray::number(i % 50) + "\" Category=\""
        + category + "\"" + (i % 7 == 0 ? " Discontinued=\"True\"" : "") + ">";
    xml += "<Description>Generated part " + number + "</Description>";
    xml += "<DataSheet WebPath=\"http://example.invalid/" + number + ".pdf\">" + number + "</DataSheet>";
    xml += "<VType ID=\"" + category + "GENERATEDXX\" Description=\"Generated\"/>";
    xml += "<Compatible>";
    // A panel gets False when i + p is divisible by 3. Part 1 reads True, True, False, True; part
    // 0 reads False, True, True, False.
    for (int p = 0; p < 4; ++p)
        xml += QByteArray("<") + Panels[p] + ">" + ((i + p) % 3 ? "True" : "False") + "</" + Panels[p] + ">";
    xml += "</Compatible><MFG>Veltrace</MFG>";
    xml += "<CurrentDraw Show=\"True\" Devices=\"1\" Modules=\"0\">";
    // Eight groups per part: 15, 30, 45 and 60 candela at each voltage. DrawLookupByCandela asks
    // for 45, so that step must stay.
    for (int voltage : {12, 24})
        for (int candela = 0; candela < 4; ++candela)
            xml += "<Group Voltage=\"" + QByteArray::number(voltage) + "\" Candela=\""
                + QByteArray::number(15 * (candela + 1)) + "\" CandelaIndex=\"" + QByteArray::number(candela)
                + "\"><A>1</A><B>35</B><C>40</C><D>1</D><E>36</E></Group>";
    xml += "</CurrentDraw>";
    // The required option is the next part, and the last part wraps round to P-00000, so every
    // reference resolves within the file.
    xml += "<OptionalEquipment><Option Type=\"Base\" Required=\"True\">" + partNumber((i + 1) % PartCount).toUtf8()
        + "</Option></OptionalEquipment>";
    xml += "<Notes>Generated note.</Notes>";
    xml += "<Circuit><A>False</A><B>False</B><C>False</C><D>True</D><E>False</E><F>False</F><G>False</G><H>False</H>"
           "<I>False</I><J>False</J><K>False</K></Circuit>";
    xml += "</PartObject>\n";
    return xml;
}

const QString &cataloguePath()
{
    // Static so the folder, which is deleted with this object, outlives every benchmark that reads
    // the file.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = QDir(folder.path()).filePath(QStringLiteral("Database.xml"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Catalogue>\n");
        for (int i = 0; i < PartCount; ++i)
            out.write(part(i));
        out.write("</Catalogue>\n");
        // Leaving the lambda destroys the QFile, which flushes and closes it before a caller can
        // read the path.
        return file;
    }();
    return path;
}

bvst::Catalogue &loadedCatalogue()
{
    static bvst::Catalogue catalogue;
    // An empty catalogue means not loaded yet. Callers come here before their timing loop, so the
    // load stays out of their figures.
    if (catalogue.entryCount() == 0)
        catalogue.load(cataloguePath());
    return catalogue;
}

void BarePugixmlParse(benchmark::State &state)
{
    cataloguePath(); // the file is written before the clock starts
    for (auto _ : state) {
        // Declared inside the loop, so each pass parses into an empty document and its release is
        // timed too.
        pugi::xml_document document;
        benchmark::DoNotOptimize(bvst::xml::load(document, cataloguePath()));
    }
}
BENCHMARK(BarePugixmlParse)->Unit(benchmark::kMillisecond);

void CatalogueLoadWithIndex(benchmark::State &state)
{
    // Needed here as well: when a filter runs this benchmark alone, the file would otherwise be
    // generated inside the first timed pass.
    cataloguePath();
    for (auto _ : state) {
        bvst::Catalogue catalogue;
        benchmark::DoNotOptimize(catalogue.load(cataloguePath()));
    }
}
BENCHMARK(CatalogueLoadWithIndex)->Unit(benchmark::kMillisecond);

// From here on the allocator neither trims nor maps large blocks of its own:
// what one iteration frees, the next one reuses without a page fault.
void keepMemoryWarm()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count; the static runs the settings once.
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 1 << 30);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
        return true;
    }();
    benchmark::DoNotOptimize(kept);
}

void BarePugixmlParseWarm(benchmark::State &state)
{
    keepMemoryWarm();
    BarePugixmlParse(state);
}
// The allocator settings hold for the whole process, so the warm pair stays registered after the
// cold pair, or the cold figures would be warm too.
BENCHMARK(BarePugixmlParseWarm)->Unit(benchmark::kMillisecond);

void CatalogueLoadWithIndexWarm(benchmark::State &state)
{
    keepMemoryWarm();
    CatalogueLoadWithIndex(state);
}
BENCHMARK(CatalogueLoadWithIndexWarm)->Unit(benchmark::kMillisecond);

void CategoryQuery(benchmark::State &state)
{
    const bvst::Catalogue &catalogue = loadedCatalogue();
    // Of the 625 IDA parts in the file, 416 are marked True for RN4460SS, the first panel.
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue.partsOfCategory(QStringLiteral("IDA"), QStringLiteral("RN4460SS")));
}
BENCHMARK(CategoryQuery)->Unit(benchmark::kMillisecond);

void CategoryPartListRows(benchmark::State &state)
{
    const bvst::Catalogue &catalogue = loadedCatalogue();
    const bvst::CategoryNode node{1, QStringLiteral("IDA"), QStringLiteral("Addressable Initiating Devices"),
                                  QString()};
    for (auto _ : state)
        benchmark::DoNotOptimize(bvst::CategoryPartList::rows(catalogue, node, QStringLiteral("RN4460SS"), QString()));
}
BENCHMARK(CategoryPartListRows)->Unit(benchmark::kMillisecond);

void DrawLookupByCandela(benchmark::State &state)
{
    // Built once outside the loop, so only the lookups are timed.
    const bvst::DrawLookup lookup(loadedCatalogue(), 24, QString());
    int i = 0;
    for (auto _ : state) {
        const QString number = partNumber((i++ * 7919) % PartCount);
        benchmark::DoNotOptimize(lookup.getCurrentDraw(number, QStringLiteral("45"), QString(), false));
    }
}
BENCHMARK(DrawLookupByCandela)->Unit(benchmark::kMicrosecond);

// For comparison: the same single-part lookup as a scan of the document.
void PartLookupByDocumentScan(benchmark::State &state)
{
    const bvst::Catalogue &catalogue = loadedCatalogue();
    // Starts from the same part and steps the same way as DrawLookupByCandela, to keep the two
    // figures comparable.
    int i = 0;
    for (auto _ : state) {
        const QString number = partNumber((i++ * 7919) % PartCount);
        // The leading // searches at every depth, so the cost depends on the size of the document;
        // the number is passed as a variable, not spliced into the expression.
        benchmark::DoNotOptimize(
            bvst::xml::selectNode(catalogue.document(), "//PartObject[@PartNumber = $pn]", {{"pn", number}}));
    }
}
BENCHMARK(PartLookupByDocumentScan)->Unit(benchmark::kMicrosecond);

} // namespace

// The stock main is enough because no project, and so no database connection, has to be closed
// before the statics go.
BENCHMARK_MAIN();
