/*
 * Asks for the size of a fire alarm system, has PanelAdvisor recommend a panel and has
 * NewProjectRoads build a project for it. Both sets of boxes exist from the start; the type
 * buttons decide which one is shown and read. OK runs confirm, which reads the boxes through
 * recommend, hides the wizard during the build and shows it again if nothing was built. The owner
 * learns how the wizard ended through projectBuilt, cancelled or closedByUser, and closingItself_
 * keeps the last from being sent along with either of the others.
 */
#include "setup/ui/PanelWizard.h"

#include "platform/Prompter.h"
#include "setup/NewProjectRoads.h"
#include "setup/PanelAdvisor.h"
#include "setup/ui/BusyScope.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bvst {

namespace {

// A box's text that does not read is refused with a message saying what to
// enter, and the box takes the focus so the user can put it right.
bool refuse(QLineEdit *box, const QString &message)
{
    showMessage(message, PromptIcon::Information, PanelAdvisor::Title);
    box->setFocus();
    // False in every case, so the readers can return this call's result as their own.
    return false;
}

// True only when the box was read; otherwise the user has already been told. The text in what
// completes the message: "number of zones" gives "Please enter the number of zones as a whole
// number."
bool readCount(QLineEdit *box, const QString &what, qint16 *count)
{
    switch (PanelAdvisor::parseCount(box->text(), count)) {
    case PanelAdvisor::BoxReading::Read:
        return true;
    case PanelAdvisor::BoxReading::Negative:
        return refuse(box, QStringLiteral("Please enter the %1 as a whole number, 0 or more.").arg(what));
    // These readings leave the switch and get the general message below it.
    case PanelAdvisor::BoxReading::Unreadable:
    case PanelAdvisor::BoxReading::NotWhole:
        break;
    }
    return refuse(box, QStringLiteral("Please enter the %1 as a whole number.").arg(what));
}

bool readAmperes(QLineEdit *box, float *amperes)
{
    switch (PanelAdvisor::parseAmperes(box->text(), amperes)) {
    case PanelAdvisor::BoxReading::Read:
        return true;
    case PanelAdvisor::BoxReading::Negative:
        return refuse(box, QStringLiteral("Please enter the NAC power needed as a number of amps, 0 or more."));
    case PanelAdvisor::BoxReading::Unreadable:
    case PanelAdvisor::BoxReading::NotWhole:
        break;
    }
    return refuse(box, QStringLiteral("Please enter the NAC power needed as a number of amps."));
}

} // namespace

PanelWizard::PanelWizard(NewProjectRoads &roads, QWidget *parent) : QDialog(parent), roads_(roads)
{
    setObjectName(QStringLiteral("frmWiz1"));
    setWindowTitle(PanelAdvisor::Title);
    // CustomizeWindowHint drops the default window buttons, so only the title and close box asked
    // for here appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    auto *type = new QGroupBox(QStringLiteral("Panel Type"), this);
    type->setObjectName(QStringLiteral("fraType"));
    conventional_ = new QRadioButton(QStringLiteral("Conventional"), type);
    conventional_->setObjectName(QStringLiteral("optPanelType(0)"));
    conventional_->setChecked(true);
    intelligent_ = new QRadioButton(QStringLiteral("Intelligent"), type);
    intelligent_->setObjectName(QStringLiteral("optPanelType(1)"));
    auto *typeLayout = new QHBoxLayout(type);
    typeLayout->addWidget(conventional_);
    typeLayout->addWidget(intelligent_);
    // The two buttons exclude each other, so this one toggles at each switch and one connection is
    // enough. It is made after the initial check, which is why the constructor calls showTypeFrame
    // itself at the end.
    connect(conventional_, &QRadioButton::toggled, this, &PanelWizard::showTypeFrame);

    conventionalFrame_ = new QGroupBox(QStringLiteral("Conventional Panel Options"), this);
    conventionalFrame_->setObjectName(QStringLiteral("fraConventional"));
    auto *conventionalForm = new QFormLayout(conventionalFrame_);
    zones_ = numberBox(QStringLiteral("txtZones"), QStringLiteral("0"), conventionalFrame_);
    conventionalNac_ = numberBox(QStringLiteral("txtConvNAC"), QStringLiteral("0"), conventionalFrame_);
    conventionalAmperes_ = numberBox(QStringLiteral("txtConvNACPower"), QStringLiteral("0.0"), conventionalFrame_);
    dact_ = new QCheckBox(QStringLiteral("Internal DACT Required"), conventionalFrame_);
    dact_->setObjectName(QStringLiteral("chkDACT"));
    conventionalForm->addRow(QStringLiteral("Number of Zones:"), zones_);
    conventionalForm->addRow(QStringLiteral("NAC Circuits:"), conventionalNac_);
    conventionalForm->addRow(QStringLiteral("NAC Power Needed (Amps):"), conventionalAmperes_);
    conventionalForm->addRow(dact_);

    intelligentFrame_ = new QGroupBox(QStringLiteral("Intelligent Panel Options"), this);
    intelligentFrame_->setObjectName(QStringLiteral("fraIntelligent"));
    auto *intelligentForm = new QFormLayout(intelligentFrame_);
    points_ = numberBox(QStringLiteral("txtPoints"), QStringLiteral("0"), intelligentFrame_);
    nac_ = numberBox(QStringLiteral("txtNAC"), QStringLiteral("0"), intelligentFrame_);
    amperes_ = numberBox(QStringLiteral("txtNACPower"), QStringLiteral("0.0"), intelligentFrame_);
    intelligentForm->addRow(QStringLiteral("Number of Points:"), points_);
    intelligentForm->addRow(QStringLiteral("NAC Circuits:"), nac_);
    intelligentForm->addRow(QStringLiteral("NAC Power Needed (Amps):"), amperes_);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    // Connected to the handler rather than to accept, so confirm decides whether the wizard
    // closes.
    connect(ok, &QPushButton::clicked, this, &PanelWizard::confirm);
    QPushButton *cancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    connect(cancelButton, &QPushButton::clicked, this, &PanelWizard::cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(type);
    layout->addWidget(conventionalFrame_);
    layout->addWidget(intelligentFrame_);
    layout->addWidget(buttons);
    showTypeFrame();
}

// The box takes any text; it is judged only when OK reads it, so a half-typed number raises no
// message.
QLineEdit *PanelWizard::numberBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    return box;
}

void PanelWizard::setIntelligent(bool intelligent)
{
    (intelligent ? intelligent_ : conventional_)->setChecked(true);
    showTypeFrame();
}

bool PanelWizard::isIntelligent() const { return intelligent_->isChecked(); }

void PanelWizard::showTypeFrame()
{
    conventionalFrame_->setVisible(!isIntelligent());
    intelligentFrame_->setVisible(isIntelligent());
}

// Reads only the boxes of the chosen type. The checks stop at the first refused box, so the user
// gets one message at a time: if the NAC circuits are refused, the amps are not read. On failure
// the recommendation is left untouched.
bool PanelWizard::recommend(PanelRecommendation &recommendation)
{
    qint16 count = 0;
    qint16 nacCircuits = 0;
    float amperes = 0.0f;
    if (isIntelligent()) {
        if (!readCount(points_, QStringLiteral("number of points"), &count)
            || !readCount(nac_, QStringLiteral("number of NAC circuits"), &nacCircuits)
            || !readAmperes(amperes_, &amperes))
            return false;
        recommendation = PanelAdvisor::intelligent(count, nacCircuits, amperes);
        return true;
    }
    if (!readCount(zones_, QStringLiteral("number of zones"), &count)
        || !readCount(conventionalNac_, QStringLiteral("number of NAC circuits"), &nacCircuits)
        || !readAmperes(conventionalAmperes_, &amperes))
        return false;
    recommendation = PanelAdvisor::conventional(count, nacCircuits, amperes, dact_->isChecked());
    return true;
}

bool PanelWizard::confirm()
{
    PanelRecommendation recommendation;
    if (!recommend(recommendation))
        return false;
    // Hiding sends no close event, so closedByUser stays silent while the wizard is out of sight.
    hide();
    showMessage(recommendation.message, PromptIcon::Information, PanelAdvisor::Title);
    bool built = false;
    {
        // The inner block ends the busy state as soon as the build returns, before the wizard is
        // shown again or projectBuilt is emitted.
        BusyScope busy(frame_);
        built = roads_.createFromWizard(recommendation.panel);
    }
    if (!built) {
        // The open project was kept and the reason shown; the user may try
        // other values or cancel back to the new-project dialog.
        show();
        return false;
    }
    // Closed before the signal, so receivers find the wizard already gone.
    closeQuietly();
    Q_EMIT projectBuilt();
    return true;
}

void PanelWizard::cancel()
{
    closeQuietly();
    Q_EMIT cancelled();
}

// close delivers its event before it returns, so the flag covers just this one close.
void PanelWizard::closeQuietly()
{
    closingItself_ = true;
    close();
    closingItself_ = false;
}

// Runs for a close by the user and for one by closeQuietly; the flag tells them apart. QDialog's
// own handler is not called, since for a visible dialog it calls reject, which here calls close
// again.
void PanelWizard::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (!closingItself_)
        Q_EMIT closedByUser();
}

// Escape closes the window as the close box does.
void PanelWizard::reject() { close(); }

} // namespace bvst
