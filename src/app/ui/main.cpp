#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BVST"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("BVST"));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
