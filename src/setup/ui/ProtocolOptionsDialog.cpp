/*
 * Builds the modal box that asks for a panel's loop protocol and, where offered, the voice system,
 * then has the new project built from the answers. Choosing a protocol enables OK, ticking the
 * voice box swaps the model text and picture, and OK runs confirm. That hides the box, hands the
 * choices to NewProjectRoads and closes with Accepted or Rejected according to the result.
 */
#include "setup/ui/ProtocolOptionsDialog.h"

#include "platform/Folders.h"
#include "setup/NewProjectRoads.h"
#include "setup/ui/BusyScope.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bvst {

namespace {
// The constructor, showVoiceChoice and confirm share this test, so the check box, the shown model
// and the flag passed to the build cannot disagree about a panel.
bool offersVoiceSystem(const QString &panelName) { return panelName == QLatin1String("4460"); }
} // namespace

ProtocolOptionsDialog::ProtocolOptionsDialog(NewProjectRoads &roads, const QString &panelName, QWidget *parent)
    : QDialog(parent), roads_(roads), panelName_(panelName)
{
    setObjectName(QStringLiteral("frmNewOptions"));
    setWindowTitle(QStringLiteral("Intelligent Control Panel Options"));
    // With CustomizeWindowHint the title bar gets just what is listed here, so it has no close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("imgPanel"));
    picture_->setFixedSize(40, 45);
    picture_->setScaledContents(true);
    model_ = new QLabel(panelName, this);
    model_->setObjectName(QStringLiteral("lblPanelName"));
    QFont bold = model_->font();
    bold.setPointSize(12);
    bold.setBold(true);
    model_->setFont(bold);

    auto *protocol = new QGroupBox(QStringLiteral("Protocol"), this);
    protocol->setObjectName(QStringLiteral("Frame1"));
    qv_ = new QRadioButton(QStringLiteral("QV Devices"), protocol);
    qv_->setObjectName(QStringLiteral("optProtocol(0)"));
    px_ = new QRadioButton(QStringLiteral("PX Devices"), protocol);
    px_->setObjectName(QStringLiteral("optProtocol(1)"));
    auto *protocolLayout = new QVBoxLayout(protocol);
    protocolLayout->addWidget(qv_);
    protocolLayout->addWidget(px_);

    auto *voiceFrame = new QGroupBox(QStringLiteral("Voice and Communications Options"), this);
    voiceFrame->setObjectName(QStringLiteral("fraVoice"));
    voice_ = new QCheckBox(QStringLiteral("Integrated Emergency Voice System"), voiceFrame);
    voice_->setObjectName(QStringLiteral("chkComm"));
    (new QVBoxLayout(voiceFrame))->addWidget(voice_);
    voiceFrame->setEnabled(offersVoiceSystem(panelName));
    voice_->setEnabled(offersVoiceSystem(panelName));
    connect(voice_, &QCheckBox::clicked, this, &ProtocolOptionsDialog::showVoiceChoice);

    auto *buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setDefault(true);
    // Neither protocol is chosen at first, and the project cannot be built
    // on a guess: OK waits for the user's choice.
    ok_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, &ProtocolOptionsDialog::confirm);
    // Changing the choice toggles both buttons. Reading the pair again, instead of using the
    // signal's value, keeps OK enabled when the old button goes off.
    for (QRadioButton *choice : {qv_, px_})
        connect(choice, &QRadioButton::toggled, this, [this] { ok_->setEnabled(protocolChosen()); });

    auto *head = new QHBoxLayout;
    head->addWidget(picture_);
    head->addWidget(model_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(protocol);
    layout->addWidget(voiceFrame);
    layout->addWidget(buttons);
    qv_->setFocus();
    showPicture(QStringLiteral("panel") + panelName);
}

QString ProtocolOptionsDialog::shownModel() const { return model_->text(); }

void ProtocolOptionsDialog::showVoiceChoice()
{
    if (!offersVoiceSystem(panelName_))
        return;
    // Derived from panelName_ and not from the shown text, so repeated ticking cannot build one
    // model name upon another.
    const QString model = NewProjectRoads::protocolModel(panelName_, voice_->isChecked());
    model_->setText(model);
    showPicture(QStringLiteral("panel") + model);
}

void ProtocolOptionsDialog::showPicture(const QString &key)
{
    // The key "panel4460" leads to /Images/panel4460.gif. A picture that cannot be loaded gives a
    // null pixmap, which leaves the label blank.
    picture_->setPixmap(QPixmap(Folders::resolveProgramPath(QStringLiteral("/Images/%1.gif").arg(key))));
}

bool ProtocolOptionsDialog::protocolChosen() const { return qv_->isChecked() || px_->isChecked(); }

bool ProtocolOptionsDialog::confirm()
{
    if (!protocolChosen())
        return false;
    // Hiding also ends a running exec(), but exec() returns only after this handler has, by which
    // time done has set the result.
    hide();
    bool built = false;
    {
        BusyScope busy(frame_);
        // One flag carries the protocol: true is QV and, as a choice is certain by now, false is
        // PX.
        built = roads_.createWithProtocol(panelName_, qv_->isChecked(),
                                          offersVoiceSystem(panelName_) && voice_->isChecked());
    }
    // A refused build has kept the open project and said why; the dialog
    // closes either way, as it offers no other way out.
    done(built ? Accepted : Rejected);
    return built;
}

// confirm still closes the dialog, because it calls done directly and does not come through here.
void ProtocolOptionsDialog::reject() { }

} // namespace bvst
