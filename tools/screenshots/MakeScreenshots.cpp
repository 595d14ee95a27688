// Draws the pictures of docs/screenshots at one screen size: the main window
// on a configuration built from the shipped data set through the part list's
// Add command, the part list with a strobe's settings, then the Add dialog, the Edit dialog and the pickers of two
// deletions, each over the main window where the desktop would show it.
//
//   make_screenshots <width>x<height> <folder>
//
// scripts/screenshots.sh runs it at each size the pictures are kept at. It
// runs on the offscreen platform with a screen of the given size, in a
// temporary per-user data folder; every message the program would show is
// printed instead, and the run fails when one comes up.

#include "PartRowLookup.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "add/AdditionalPowerSetup.h"
#include "add/SupplyTemplate.h"
#include "add/ui/AddCommand.h"
#include "add/ui/AddDialog.h"
#include "app/ui/CategoryExplorer.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramServices.h"
#include "app/ui/ProjectView.h"
#include "catalogue/ui/PartListPane.h"
#include "delete/RowDeletion.h"
#include "delete/ui/DialogDeletePickers.h"
#include "edit/ui/EditCommand.h"
#include "edit/ui/EditDialog.h"
#include "grid/ui/ConfigurationGridPane.h"
#include "model/Project.h"
#include "platform/Folders.h"
#include "platform/ui/DesktopOpener.h"
#include "rules/RuleContext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace bvst;

namespace {

// One part added through the part list: the category node clicked, the row
// picked, and what is typed into the Add dialog.
struct Addition {
    const char *category;
    const char *partNumber;
    int quantity;
    const char *circuit; // nullptr: the dialog's first circuit
};

class Screenshots {
public:
    Screenshots(QSize screen, QString folder, std::shared_ptr<test::ScriptedPrompter::Log> prompts)
        : screen_(screen), folder_(std::move(folder)), prompts_(std::move(prompts))
    {
    }
    ~Screenshots()
    {
        if (frame_)
            frame_->closeMainWindow();
    }

    bool run()
    {
        Folders::ensureUserDataFolder();
        program_.state.userDataFolder = Folders::userDataFolder();
        frame_ = std::make_unique<MainWindow>(program_.services());
        program_.attachFrame(*frame_);
        frame_->disableProjectCommands();
        program_.panes.preloadPartList();
        program_.session.preloadNewProjectDialog();
        frame_->setGeometry(QRect(QPoint(0, 0), screen_)); // maximised, as the start-up shows it
        frame_->show();

        if (!program_.session.roads().createWithProtocol(QStringLiteral("4460"), true, false))
            return failed("the project could not be made");
        frame_->selectPane(QStringLiteral("Configuration"));
        // Answers of the questions an add asks beyond its dialog.
        program_.project.setAddressSplitAsker([](const QString &, qint32 total, SlcAddresses) {
            return SlcAddresses{total, 0};
        });
        const Addition additions[] = {
            {"Photoelectric", "QV-PS", 24, "SLC 1"},
            {"Heat", "QV-HFT", 6, "SLC 1"},
            {"Pull Stations", "QV-PSD", 4, "SLC 1"},
            {"Modules", "QV-MON-10", 1, "SLC 1"},
            {"Modules", "QV-CONTROL", 2, "SLC 1"},
            {"Horn/Strobe", "VN-HS-W", 8, "NAC 1"},
            {"Strobe", "VN-ST-W", 6, "NAC 2"},
            {"Chime/Strobe", "VN-CHS-W", 4, "NAC 2"},
            {"Auxiliary Power Supplies", "2871", 1, nullptr},
        };
        for (const Addition &addition : additions)
            if (!add(addition))
                return false;
        if (!prompts_->messages.isEmpty())
            return failed("a message came up while the configuration was built");

        // The view as a designer leaves it: every line shown, the strobes picked.
        ConfigurationGridPane *grid = program_.panes.grid();
        if (!grid)
            return failed("no grid");
        grid->toolbarButton(QStringLiteral("Part"))->trigger();
        if (!clickCategory("Horn/Strobe") || !pickPart("VN-HS-W"))
            return false;
        settle();
        if (!save(frame_->grab(), "main-window"))
            return false;
        return partSettings() && addDialog() && editDialog() && deletePickers() && prompts_->messages.isEmpty();
    }

private:
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }
    bool failed(const char *what)
    {
        std::fprintf(stderr, "make_screenshots: %s\n", what);
        return false;
    }

    bool clickCategory(const char *name)
    {
        auto *view = frame_->findChild<ProjectView *>();
        if (!view)
            return failed("no configuration view");
        QTreeWidget *tree = view->explorer()->tree();
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->parent() && (*it)->text(0) == QLatin1String(name)) {
                tree->scrollToItem(*it);
                tree->setCurrentItem(*it);
                Q_EMIT tree->itemClicked(*it, 0);
                settle(); // the pane lays itself out for the category before a row is picked
                return true;
            }
        std::fprintf(stderr, "make_screenshots: no category %s\n", name);
        return false;
    }
    bool pickPart(const char *partNumber)
    {
        QTreeWidget *list = program_.panes.partList()->partList();
        const QList<QTreeWidgetItem *> rows = list->findItems(QLatin1String(partNumber), Qt::MatchExactly);
        if (rows.size() != 1) {
            std::fprintf(stderr, "make_screenshots: no part %s in the list\n", partNumber);
            return false;
        }
        list->setCurrentItem(rows.first());
        Q_EMIT list->itemClicked(rows.first(), 0);
        return true;
    }
    AddCommand *addCommand() const { return program_.panes.partList()->findChild<AddCommand *>(); }

    // The part list with the settings of the strobe offering every rating
    // beside it, then the horn/strobe picked again for the dialogs.
    bool partSettings()
    {
        if (!clickCategory("Strobe") || !pickPart("VN-ST-ALL"))
            return false;
        settle();
        if (!save(program_.panes.partList()->grab(), "part-settings"))
            return false;
        return clickCategory("Horn/Strobe") && pickPart("VN-HS-W");
    }

    // The Add dialog's second-circuit and supply questions answered with
    // their first choices.
    AddInteractions answers()
    {
        AddInteractions interactions;
        interactions.askAdditionalPower = [this](const AdditionalPowerRequest &request) {
            const AdditionalPowerSetup setup(program_.project, request);
            QStringList powerWith;
            for (int row = 0; row < setup.rowCount(WireStyle::ClassB); ++row)
                powerWith << setup.powerWithChoices().value(0);
            return setup.confirm(setup.secondCircuitChoices().value(0), WireStyle::ClassB, powerWith);
        };
        interactions.askPowerSupply = [](const QString &part) -> std::optional<SupplyConfiguration> {
            const auto supply = SupplyTemplate::load(SupplyTemplate::supplyPath(part));
            if (!supply || supply->configurations.empty())
                return std::nullopt;
            return supply->configurations.front();
        };
        return interactions;
    }

    bool add(const Addition &addition)
    {
        if (!clickCategory(addition.category) || !pickPart(addition.partNumber))
            return false;
        AddOutcome outcome;
        addCommand()->setDialogRunner([&](AddDialog &dialog) {
            dialog.setInteractions(answers());
            dialog.show();
            dialog.findChild<QSpinBox *>(QStringLiteral("txtQuantity"))->setValue(addition.quantity);
            if (addition.circuit) {
                auto *circuits = dialog.findChild<QComboBox *>(QStringLiteral("cmbCircuit"));
                circuits->setCurrentIndex(circuits->findText(QLatin1String(addition.circuit)));
            }
            dialog.confirm();
            outcome = dialog.lastOutcome();
        });
        addCommand()->run();
        if (!outcome.added()) {
            std::fprintf(stderr, "make_screenshots: %s was not added: %s\n", addition.partNumber,
                         qPrintable(outcome.message));
            return false;
        }
        return true;
    }

    // The main window with a dialog over it, centred on the window unless
    // the dialog placed itself, in a plain frame with its title.
    bool saveOver(QDialog &dialog, const char *name)
    {
        settle();
        QImage picture = frame_->grab().toImage();
        const QImage shown = dialog.grab().toImage();
        const int titleHeight = dialog.fontMetrics().height() + 10;
        QRect placed(dialog.pos(), shown.size() / shown.devicePixelRatio());
        if (placed.topLeft() == QPoint(0, 0))
            placed.moveCenter(picture.rect().center());
        placed.moveTop(std::max(placed.top(), titleHeight));
        QPainter painter(&picture);
        const QRect title(placed.left(), placed.top() - titleHeight, placed.width(), titleHeight);
        painter.fillRect(title.united(placed).adjusted(3, 3, 3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(title, QColor(0x3c, 0x5a, 0x82));
        painter.setPen(Qt::white);
        painter.drawText(title.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, dialog.windowTitle());
        painter.drawImage(placed, shown);
        painter.setPen(QColor(0x3c, 0x5a, 0x82));
        painter.drawRect(title.united(placed).adjusted(0, 0, -1, -1));
        painter.end();
        return save(picture, name);
    }

    bool addDialog()
    {
        if (!clickCategory("Horn/Strobe") || !pickPart("VN-HS-W"))
            return false;
        // The dialog opens at the cursor, which is on the Add button.
        QWidget *button = program_.panes.partList()->addBar();
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
        bool saved = false;
        addCommand()->setDialogRunner([&](AddDialog &dialog) {
            dialog.show();
            auto *circuits = dialog.findChild<QComboBox *>(QStringLiteral("cmbCircuit"));
            circuits->setCurrentIndex(circuits->findText(QStringLiteral("NAC 1")));
            saved = saveOver(dialog, "add-dialog");
            dialog.reject();
        });
        addCommand()->run();
        return saved;
    }

    std::optional<PartRowSnapshot> rowOf(const QString &part, const QString &circuit)
    {
        std::optional<PartRowSnapshot> row = test::findPartRow(program_.project, part, circuit);
        if (!row)
            std::fprintf(stderr, "make_screenshots: no line of %s on %s\n", qPrintable(part), qPrintable(circuit));
        return row;
    }

    bool editDialog()
    {
        const std::optional<PartRowSnapshot> row = rowOf(QStringLiteral("VN-HS-W"), QStringLiteral("NAC 1"));
        if (!row)
            return false;
        bool saved = false;
        EditCommand command(program_.project, program_.catalogue, frame_.get());
        command.setDialogRunner([&](EditDialog &dialog) {
            dialog.show();
            saved = saveOver(dialog, "edit-dialog");
            dialog.reject();
        });
        command.run(*row);
        return saved;
    }

    // The Delete cell's picker of a row, over the main window; nothing is
    // deleted. The deletion first warns what goes with the part: OK.
    bool deletePicker(const QString &part, const QString &circuit, const char *name)
    {
        const std::optional<PartRowSnapshot> row = rowOf(part, circuit);
        if (!row)
            return false;
        prompts_->answers = {PromptAnswer::Ok};
        bool saved = false;
        const RuleContext context(program_.project, program_.catalogue);
        DialogDeletePickers pickers(context, frame_.get(), [&](QDialog &dialog) {
            dialog.show();
            saved = saveOver(dialog, name);
            dialog.reject();
        });
        RowDeletion(context, pickers).run(*row);
        if (prompts_->messages.size() == 1 && prompts_->messages.first().buttons == PromptButtons::OkCancel)
            prompts_->messages.clear();
        return saved;
    }
    bool deletePickers()
    {
        return deletePicker(QStringLiteral("QV-MON-10"), QStringLiteral("SLC 1"), "delete-circuit-picker")
            && deletePicker(QStringLiteral("2871"), QStringLiteral("NAC 1"), "delete-power-supply-picker");
    }

    bool save(const QPixmap &picture, const char *name) { return save(picture.toImage(), name); }
    bool save(const QImage &picture, const char *name)
    {
        const QString path = QDir(folder_).filePath(
            QStringLiteral("%1-%2x%3.png").arg(QLatin1String(name)).arg(screen_.width()).arg(screen_.height()));
        if (!picture.save(path, "PNG"))
            return failed("a picture could not be written");
        std::printf("%s\n", qPrintable(path));
        return true;
    }

    QSize screen_;
    QString folder_;
    std::shared_ptr<test::ScriptedPrompter::Log> prompts_;
    ProgramServices program_;
    std::unique_ptr<MainWindow> frame_;
};

} // namespace

int main(int argc, char **argv)
{
    const QStringList size = argc == 3 ? QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x')) : QStringList();
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    if (size.size() != 2 || width < 640 || height < 480) {
        std::fprintf(stderr, "usage: make_screenshots <width>x<height> <folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(folder);

    test::prepareTestEnvironment();
    // One offscreen screen of the size asked for, at the usual 96 dots per inch.
    const QString screens = QDir(test::temporaryRoot()).filePath(QStringLiteral("screens.json"));
    QFile config(screens);
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(QStringLiteral(R"({"screens": [{"name": "shot", "x": 0, "y": 0, "width": %1, "height": %2,)"
                                R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(width)
                     .arg(height)
                     .toUtf8());
    config.close();
    setenv("QT_QPA_PLATFORM", qPrintable(QStringLiteral("offscreen:configfile=") + screens), 1);
    setenv("LC_ALL", "C.UTF-8", 1);

    QApplication app(argc, argv);
    std::shared_ptr<test::ScriptedPrompter::Log> prompts = test::ScriptedPrompter::install();
    DesktopOpener::setLauncher([](const QUrl &, const DesktopOpener::Failure &) {});
    Screenshots shots(QSize(width, height), folder, prompts);
    const bool made = shots.run();
    for (const MessagePrompt &message : prompts->messages)
        std::fprintf(stderr, "make_screenshots: a message came up: %s\n", qPrintable(message.text));
    return made ? 0 : 1;
}
