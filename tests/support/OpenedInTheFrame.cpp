#include "OpenedInTheFrame.h"

#include "app/ui/MainWindow.h"
#include "app/ui/ProgramServices.h"
#include "catalogue/CatalogueModelLookup.h"
#include "catalogue/ui/PartListPane.h"
#include "catalogue/ui/SlcCountersFrame.h"
#include "model/Project.h"
#include "model/SlcCounters.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <QFile>

#include <map>

namespace bvst::test {

namespace {

using namespace Qt::StringLiterals;

// The counters the file keeps for the loops "SLC 1" to "SLC 4", read here
// from its text as any reader of the format would.
std::map<int, SlcCounters::Loop> countersInFile(const QString &path)
{
    std::map<int, SlcCounters::Loop> loops;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return loops;
    const QByteArray bytes = file.readAll();
    pugi::xml_document document;
    if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())))
        return loops;
    for (const pugi::xml_node values : document.child("Save").child("SLC").children("Values")) {
        const int loop = SlcCounters::loopNumber(QString::fromUtf8(values.attribute("SLCText").value()));
        if (loop == 0)
            continue;
        const QStringList counts = QString::fromUtf8(values.text().get()).split(u',');
        loops[loop] = {counts.value(0).trimmed().toInt(), counts.value(1).trimmed().toInt()};
    }
    return loops;
}

// What the part list's SLC box shows of each loop it shows equals what the
// project counts, and what the project counts equals the file.
void expectCountersShownAsInFile(ProgramPanes &panes, Project &project, const QString &path)
{
    const std::map<int, SlcCounters::Loop> inFile = countersInFile(path);
    PartListPane *partList = panes.partList();
    ASSERT_NE(partList, nullptr) << "the Open built no part list";
    const SlcCountersFrame *box = partList->slcFrame();
    for (int loop = 1; loop <= SlcCounters::LoopCount; ++loop) {
        const SlcCounters::Loop stored = project.slcCounters().loop(loop);
        const auto saved = inFile.find(loop);
        const SlcCounters::Loop expected = saved == inFile.end() ? SlcCounters::Loop{} : saved->second;
        EXPECT_EQ(stored.devices, expected.devices)
            << "SLC " << loop << " detectors after opening " << qPrintable(path);
        EXPECT_EQ(stored.modules, expected.modules) << "SLC " << loop << " modules after opening " << qPrintable(path);
        if (!box->isLoopShown(loop))
            continue;
        EXPECT_EQ(box->counterText(loop, false), QString::number(stored.devices))
            << "SLC " << loop << " detectors shown";
        EXPECT_EQ(box->counterText(loop, true), QString::number(stored.modules)) << "SLC " << loop << " modules shown";
    }
}

} // namespace

bool openedInTheFrame(Project &project, const QString &path, bool *recordTaken)
{
    const auto *lookup = dynamic_cast<const CatalogueModelLookup *>(project.catalogue());
    EXPECT_NE(lookup, nullptr) << "the project reads no catalogue the frame can show";
    if (!lookup)
        return false;
    bool loaded = false;
    // A path the project was saved to or opened from before is no sign of this Open.
    project.state().currentSaveFile.clear();
    {
        // The frame is told to leave the catalogue as it is: it is the
        // test's, read once, and read by the project too.
        ProgramServices program(const_cast<Catalogue &>(lookup->catalogue()), project);
        program.state.userDataFolder = Folders::userDataFolder();
        MainWindow frame(program.services());
        program.attachFrame(frame);
        // The road of a file named on the command line: the same load as
        // File > Open once its dialog has given the path, without the dialog.
        program.state.commandLineFile = path;
        frame.flow().openCommandLineFile();
        loaded = project.state().currentSaveFile == path && frame.isProjectShown();
        if (recordTaken)
            *recordTaken = loaded && program.session.recordTaken();
        if (loaded)
            expectCountersShownAsInFile(program.panes, project, path);
        // The frame goes without closing the project: the test goes on with it.
    }
    return loaded;
}

} // namespace bvst::test
