#include "app/ProgramState.h"
#include "app/ui/MainFrame.h"
#include "app/ui/PlaceholderOutputs.h"
#include "app/ui/PlaceholderPanes.h"
#include "app/ui/PlaceholderProjectSession.h"
#include "app/ui/PlaceholderUpdateServices.h"
#include "app/ui/Startup.h"
#include "platform/ui/QtPrompter.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BVST"));
    // The program ends when the frame closes or the start-up gives up, not
    // when the splash or the disclaimer happen to be the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    bvst::installPrompter(std::make_unique<bvst::QtPrompter>());

    bvst::ProgramState state;
    // The subsystems not yet plugged in are stood in for by placeholders;
    // replace each with the real implementation of its interface.
    bvst::PlaceholderProjectSession session(state);
    bvst::PlaceholderOutputs outputs;
    bvst::PlaceholderUpdateServices updates;
    bvst::PlaceholderPanes panes;
    const bvst::ShellServices services{&state, &session, &outputs, &updates, &panes};

    bvst::StartupOptions options;
    options.arguments = QApplication::arguments().mid(1);
    bvst::Startup startup(services, options);
    if (!startup.begin())
        return 0;
    session.setShell(startup.frame());
    QObject::connect(startup.frame(), &bvst::MainFrame::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&startup, &bvst::Startup::finished, &app, [](bool ended) {
        if (ended)
            QApplication::quit();
    }, Qt::QueuedConnection);
    return app.exec();
}
