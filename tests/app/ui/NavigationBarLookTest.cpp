#include "app/ui/NavigationBar.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace bvst;

namespace {

// Relative luminance as used for contrast ratios of text and background.
double luminance(const QColor &colour)
{
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &one, const QColor &other)
{
    const double a = luminance(one) + 0.05;
    const double b = luminance(other) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

class NavigationBarLookTest : public testing::Test {
protected:
    void SetUp() override
    {
        bar.setGroupCaption(QStringLiteral("Program Options"));
        for (const char *caption : {"Project Information", "Configuration", "Bill of Materials"})
            bar.addItem(QString::fromLatin1(caption), QIcon());
        bar.resize(500, 400);
        bar.show();
        bar.selectItem(1);
        QApplication::processEvents();
    }

    QWidget *column() const { return bar.findChild<QWidget *>(QStringLiteral("itemColumn")); }
    QToolButton *item(int position) const
    {
        return bar.findChild<QToolButton *>(QStringLiteral("item%1").arg(position));
    }

    NavigationBar bar;
};

} // namespace

TEST_F(NavigationBarLookTest, TheItemColumnIsPaintedDarkBlue)
{
    const QImage picture = column()->grab().toImage();
    // Below the last item nothing but the column's own background is drawn.
    const QColor background = picture.pixelColor(picture.width() / 2, picture.height() - 5);
    EXPECT_GT(background.blue(), background.red() + 40) << background.name().toStdString();
    EXPECT_LT(luminance(background), 0.1) << background.name().toStdString();
}

TEST_F(NavigationBarLookTest, EveryCaptionContrastsWithWhatIsDrawnBehindIt)
{
    for (int position = 0; position < bar.count(); ++position) {
        SCOPED_TRACE(position);
        QToolButton *button = item(position);
        EXPECT_EQ(button->isChecked(), position == 1);
        const QImage picture = button->grab().toImage();
        // Inside the button's frame, above the caption, lies its face.
        const QColor face = picture.pixelColor(picture.width() / 2, 5);
        // The caption is the pixel of the middle band that differs most from
        // the face; the band leaves out the frame's own lines.
        QColor caption = face;
        for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
            for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (contrast(pixel, face) > contrast(caption, face))
                    caption = pixel;
            }
        EXPECT_GE(contrast(caption, face), 4.5) << face.name().toStdString() << " / " << caption.name().toStdString();
    }
}
