#pragma once

#include "grid/GridBand.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>

namespace bvst {

// The configuration grid's whole layout: the four bands with their columns'
// visibility, captions, widths and looks. The default layout is the one the
// grid starts with and goes back to on Reset; the user changes only widths.
// It saves itself into a byte buffer that the rest of the program keeps
// without looking inside.
class GridLayout {
public:
    static constexpr int CellPointSize = 10;
    static constexpr quint32 CaptionColour = 0xff000080;     // RGB(0, 0, 128)
    static constexpr quint32 PowerSourceColour = 0xff400000; // RGB(64, 0, 0)
    static constexpr int DefaultWidthTwips = 1200;
    static constexpr int ButtonWidthTwips = 300;
    static constexpr int TwipsPerInch = 1440;
    inline static const QString ButtonCaption = QStringLiteral(" ");

    static GridLayout defaults();

    const GridBand &band(GridBandLevel level) const { return bands_[static_cast<size_t>(level)]; }
    GridBand &band(GridBandLevel level) { return bands_[static_cast<size_t>(level)]; }

    // False when the band has no such column.
    bool setColumnWidth(GridBandLevel level, const QString &key, int twips);

    // Puts the part lines' Edit and Delete columns back to their button set-up
    // (a restored layout must never leave them as plain columns).
    void restoreButtonColumns();

    QByteArray toBuffer() const;
    // Takes over what the buffer holds, column by column by key; columns the
    // buffer does not name keep their current set-up. False (and nothing
    // changed) when the buffer is empty or not a saved layout.
    bool loadFromBuffer(const QByteArray &buffer);

    static int twipsToPixels(int twips, int dpi);
    static int pixelsToTwips(int pixels, int dpi);

    bool operator==(const GridLayout &) const = default;

private:
    std::array<GridBand, GridBandCount> bands_;
};

} // namespace bvst
