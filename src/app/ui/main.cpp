#include "app/ui/MainWindow.h"
#include "app/ui/ProgramServices.h"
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

    bvst::ProgramServices program;
    bvst::StartupOptions options;
    options.arguments = QApplication::arguments().mid(1);
    bvst::Startup startup(program.services(), options);
    if (!startup.begin())
        return 0;
    program.attachFrame(*startup.frame());
    QObject::connect(startup.frame(), &bvst::MainWindow::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(
        &startup, &bvst::Startup::finished, &app,
        [](bool ended) {
            if (ended)
                QApplication::quit();
        },
        Qt::QueuedConnection);
    return app.exec();
}
