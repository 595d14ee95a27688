#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QTimer;

namespace bvst {

// The About box: the program's name, version and legal notice, the maker's
// web address as a link, and a hidden credits line that a double-click on the
// picture types out and then scrolls.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);

    static constexpr int CreditsWidth = 52;
    static QString creditsText();
    // The width characters of the text from start (1-based), wrapping round
    // to the text's beginning.
    static QString creditsWindow(const QString &text, int start, int width = CreditsWidth);

    // Step times of the credits animation; tests shorten them.
    static void setCreditsStepTimes(int typeOutMs, int scrollMs);

    QString webAddress() const;
    bool creditsRunning() const { return !stopped_; }
    void toggleCredits();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWebAddress();
    void creditsStep();
    void setLinkUnderlined(bool underlined);

    QLabel *picture_ = nullptr;
    QLabel *egg_ = nullptr;
    QLineEdit *link_ = nullptr;
    QTimer *timer_ = nullptr;
    bool stopped_ = true;
    bool typingOut_ = false;
    bool stopAfterTypeOut_ = false;
    int typed_ = 0;
    int start_ = 1;
};

} // namespace bvst
