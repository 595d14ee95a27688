/*
 * Builds the options dialog and carries its two settings from their stores to the controls and
 * back. The constructor lays out the tabs, wires the buttons and then loads the stored picture and
 * check box value, ending with Apply disabled. Choosing a picture only changes the preview and
 * remembers a file path in pendingPicture_; nothing is written until apply() runs, from Apply or
 * from OK. apply() stores the pending picture first and the check box setting after it, and an
 * enabled Apply button is the mark that there is something to save.
 */
#include "app/ui/OptionsDialog.h"

#include "app/ProjectSession.h"
#include "model/HeaderPicture.h"
#include "platform/Database.h"
#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace bvst {

namespace {
const QString CheckUpdates = QStringLiteral("CheckUpdates");
}

OptionsDialog::OptionsDialog(ProjectSession *openProject, QWidget *parent) : QDialog(parent), openProject_(openProject)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    // CustomizeWindowHint drops the default title bar hints, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                   | Qt::WindowCloseButtonHint);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));

    auto *reportTab = new QWidget;
    auto *frame = new QGroupBox(QStringLiteral("Report Header Graphic"), reportTab);
    frame->setObjectName(QStringLiteral("Frame1"));
    // The picture keeps its own size; the frame shows its top-left part.
    auto *graphic = new QScrollArea(frame);
    graphic->setObjectName(QStringLiteral("frmGraphic"));
    graphic->setFrameShape(QFrame::NoFrame);
    graphic->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    graphic->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    graphic->setFixedSize(364, 118);
    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    graphic->setWidget(image_);
    // The label is not resized by the scroll area, so each place that sets a picture must also
    // resize image_ to it. setWidget has made the scroll area the label's owner.
    graphic->setWidgetResizable(false);
    auto *addNew = new QPushButton(QStringLiteral("Add New"), frame);
    addNew->setObjectName(QStringLiteral("cmdAddNew"));
    auto *byDefault = new QPushButton(QStringLiteral("Default"), frame);
    byDefault->setObjectName(QStringLiteral("cmdDefault"));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(graphic);
    auto *pictureButtons = new QHBoxLayout;
    pictureButtons->addStretch(1);
    pictureButtons->addWidget(addNew);
    pictureButtons->addWidget(byDefault);
    frameLayout->addLayout(pictureButtons);
    (new QVBoxLayout(reportTab))->addWidget(frame);
    tabs_->addTab(reportTab, QStringLiteral("Report"));

    auto *updateTab = new QWidget;
    auto *updateFrame = new QGroupBox(QStringLiteral("Update Screen"), updateTab);
    updateFrame->setObjectName(QStringLiteral("Frame2"));
    showUpdate_ = new QCheckBox(QStringLiteral("Show Update Screen on Program Launch"), updateFrame);
    showUpdate_->setObjectName(QStringLiteral("chkShowUpdate"));
    (new QVBoxLayout(updateFrame))->addWidget(showUpdate_);
    (new QVBoxLayout(updateTab))->addWidget(updateFrame);
    tabs_->addTab(updateTab, QStringLiteral("Update"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    apply_ = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    apply_->setObjectName(QStringLiteral("cmdApply"));
    // Without auto-default, none of these three becomes the dialog's default button just by
    // receiving the focus.
    for (QPushButton *button : {ok, cancel, apply_})
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);

    connect(addNew, &QPushButton::clicked, this, &OptionsDialog::addNew);
    connect(byDefault, &QPushButton::clicked, this, &OptionsDialog::useDefault);
    // QCheckBox emits clicked for the user's clicks and not for setChecked, so filling in the
    // stored value below does not enable Apply.
    connect(showUpdate_, &QCheckBox::clicked, this, [this] {
        if (loaded_)
            markChanged();
    });
    connect(apply_, &QPushButton::clicked, this, &OptionsDialog::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With Apply disabled there is nothing to save and OK just closes. Otherwise the dialog stays
    // open when apply() fails, so the choice is not lost.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (apply_->isEnabled() && !apply())
            return;
        accept();
    });

    // The box's designed size, grown where the desktop's fonts need more room.
    const QSize hint = sizeHint();
    // Each dimension takes the larger value: a hint of 380 x 300 gives 410 x 300.
    setFixedSize(qMax(410, hint.width()), qMax(273, hint.height()));

    loadHeaderImage();
    apply_->setEnabled(false);
    pendingPicture_.clear();
    showUpdate_->setChecked(Settings::read(Settings::ProgramOptions, CheckUpdates) == QStringLiteral("True"));
    // Index 1 is the Update tab, by the order of the addTab calls; a tab inserted before it would
    // be hidden in its place. The check box still exists and apply() still writes its value.
    tabs_->setTabVisible(1, false);
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    loaded_ = true;
}

// Sets pictureChoice_ from the template even when the stored bytes do not decode, so the choice
// can be known while no picture is shown. With nothing stored it stays 0.
void OptionsDialog::loadHeaderImage()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const HeaderPicture::Stored stored = HeaderPicture::loadFromTemplate();
        if (stored.present) {
            pictureChoice_ = stored.pictureId;
            QPixmap pixmap;
            if (pixmap.loadFromData(stored.bytes)) {
                image_->setPixmap(pixmap);
                image_->resize(pixmap.size());
            }
        }
    } catch (const DatabaseError &) {
        // A picture that cannot be read is simply not shown.
    }
    // Reached after a caught DatabaseError too; every setOverrideCursor needs its own restore, or
    // the wait cursor would stay.
    QApplication::restoreOverrideCursor();
}

bool OptionsDialog::pictureShown() const { return !image_->pixmap().isNull(); }

// A path that does not load gives a null pixmap, which clears the preview and shrinks the label to
// nothing.
void OptionsDialog::showPicture(const QString &path)
{
    QPixmap pixmap(path);
    image_->setPixmap(pixmap);
    image_->resize(pixmap.isNull() ? QSize(0, 0) : pixmap.size());
}

void OptionsDialog::markChanged() { apply_->setEnabled(true); }

QString OptionsDialog::pictureFilter()
{
    // Every format this program can read a picture from (and so print in
    // the report's header), not only the two of the first version.
    QStringList patterns;
    // Formats are lower-cased before duplicates are removed, so "PNG" and "png" would end as one
    // pattern. With png and jpg alone the result is "Graphic Files (*.png *.jpg)".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    return QStringLiteral("Graphic Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

void OptionsDialog::addNew()
{
    FilePrompt prompt;
    prompt.title = QStringLiteral("Open Header Graphic");
    prompt.filter = pictureFilter();
    const QString path = prompter().askFile(prompt);
    // An empty path means no file was chosen; preview, choice and pending file all stay as they
    // were.
    if (path.isEmpty())
        return;
    // Only a file that reads as a picture is taken; anything else would print
    // as an empty header.
    if (QPixmap(path).isNull()) {
        showError(QStringLiteral("\"%1\" is not a picture that can be shown.").arg(QFileInfo(path).fileName()));
        return;
    }
    showPicture(path);
    // 2 marks a picture of the user's own, 1 the default one. The number is stored beside the
    // bytes and comes back as pictureId.
    pictureChoice_ = 2;
    markChanged();
    pendingPicture_ = path;
}

void OptionsDialog::useDefault()
{
    // Nothing to do when the default is already the choice, whether loaded from the template or
    // picked just now; Apply is not enabled then.
    if (pictureChoice_ == 1)
        return;
    showPicture(Folders::resolveProgramPath(QStringLiteral("\\Images\\logo.jpg")));
    pictureChoice_ = 1;
    markChanged();
    // The file to be stored is a different one from the logo shown in the preview.
    pendingPicture_ = Folders::resolveProgramPath(QStringLiteral("\\Images\\logo-kz-report.jpg"));
}

// The template first, so every project made from now on carries the
// picture; then the open project, whose report shows it.
bool OptionsDialog::storePicture()
{
    QString error;
    QFile file(pendingPicture_);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The picture \"%1\" could not be read.").arg(pendingPicture_);
    } else {
        const QByteArray bytes = file.readAll();
        try {
            // A DatabaseError here skips the open project, so the project never receives a picture
            // the template refused.
            HeaderPicture::storeInTemplate(bytes, pictureChoice_);
            // The session puts its reason into error, and the next line sets a prefix before it.
            // Without an open project the template alone is enough.
            if (openProject_ && !openProject_->storeHeaderPicture(bytes, pictureChoice_, &error))
                error = QStringLiteral("The open project did not take it: ") + error;
        } catch (const DatabaseError &e) {
            error = e.message();
        }
    }
    if (!error.isEmpty())
        showError(QStringLiteral("The report header graphic could not be stored.\n") + error);
    // False also when only the open project failed; the template then already holds the new
    // picture, and another try writes both again.
    return error.isEmpty();
}

bool OptionsDialog::apply()
{
    // On failure the path stays pending and Apply stays enabled, so the user can try again; the
    // check box setting is not written either.
    if (!pendingPicture_.isEmpty()) {
        if (!storePicture())
            return false;
        pendingPicture_.clear();
    }
    // Anything but "True" was read as unchecked, so a missing or different value is written back
    // as "False".
    Settings::write(Settings::ProgramOptions, CheckUpdates,
                    showUpdate_->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    apply_->setEnabled(false);
    return true;
}

} // namespace bvst
