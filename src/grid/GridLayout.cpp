/*
 * Builds the default look of the four bands, writes a layout into a byte buffer and reads it back,
 * and converts between twips and pixels. Each default band starts with one plain column per table
 * column and is then adjusted by key. The buffer carries no band names, so writing and reading
 * both depend on the order of bands_, while columns within a band are matched by key. Loading
 * replaces a column's settings whole, button set-up included, so restoreButtonColumns() belongs
 * after it.
 */
#include "grid/GridLayout.h"

#include "grid/GridTableColumns.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace bvst {

namespace {

constexpr quint32 BufferMagic = 0x42564752; // "BVGR"
// Has to change whenever toBuffer() writes other fields or another order: loadFromBuffer() refuses
// a different number instead of misreading the stream.
constexpr quint16 BufferVersion = 1;

GridBand plainBand(GridBandLevel level)
{
    GridBand band;
    band.level = level;
    band.table = GridTableColumns::tableName(level);
    for (const QString &key : GridTableColumns::of(level)) {
        GridColumn column;
        column.key = key;
        column.caption = key;
        column.widthTwips = GridLayout::DefaultWidthTwips;
        band.columns.push_back(column);
    }
    return band;
}

// The keys must be columns of the band, since the lookup's result is used directly; a column
// renamed in the table has to be renamed here too.
void hide(GridBand &band, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        band.column(QString::fromLatin1(key))->hidden = true;
}

void showAsPercentBar(GridBand &band)
{
    GridColumn *bar = band.column(GridTableColumns::ProgressBar);
    bar->caption = QStringLiteral("Percent Used");
    bar->kind = GridColumnKind::PercentBar;
}

GridBand powerSourceBand()
{
    GridBand band = plainBand(GridBandLevel::PowerSource);
    hide(band, {"PowerSourceID", "Delete"});
    GridColumn *name = band.column(QStringLiteral("PowerSource"));
    name->caption = QStringLiteral("Power Source");
    name->bold = true;
    name->pointSize = 12;
    name->textColour = GridLayout::PowerSourceColour;
    name->verticallyCentred = true;
    name->widthTwips = 2200;
    showAsPercentBar(band);
    return band;
}

GridBand circuitBand()
{
    GridBand band = plainBand(GridBandLevel::Circuit);
    hide(band, {"PowerSourceID", "CircuitID", "Locked", "ModuleAdd", "Delete", "LinkedCircuitID"});
    GridColumn *name = band.column(QStringLiteral("Circuit"));
    name->bold = true;
    name->widthTwips = 2600;
    showAsPercentBar(band);
    return band;
}

GridBand partBand()
{
    GridBand band = plainBand(GridBandLevel::Part);
    hide(band,
         {"CircuitID", "PartID", "RelationID", "VType", "C1", "C2", "C3", "C4", "Speaker", "CircuitDraw", "Device",
          "Module", "SecondCircuitID", "SecondCircuitDraw"});
    band.column(QStringLiteral("PartNumber"))->caption = QStringLiteral("Part Number");
    GridColumn *description = band.column(QStringLiteral("PartDescription"));
    description->caption = QStringLiteral("Part Description");
    description->widthTwips = 5000;
    return band;
}

GridBand accessoryBand()
{
    GridBand band = plainBand(GridBandLevel::Accessory);
    hide(band, {"PartID", "C1", "C2", "C3", "C4", "Speaker", "SecondCircuitID", "SecondCircuitDraw"});
    GridColumn *description = band.column(QStringLiteral("AccessoryDescription"));
    description->caption = QStringLiteral("Accessory Description");
    description->widthTwips = 5000;
    return band;
}

} // namespace

GridLayout GridLayout::defaults()
{
    GridLayout layout;
    // The order must follow the numbers of GridBandLevel, because band() uses the level as the
    // array index.
    layout.bands_ = {powerSourceBand(), circuitBand(), partBand(), accessoryBand()};
    layout.restoreButtonColumns();
    return layout;
}

bool GridLayout::setColumnWidth(GridBandLevel level, const QString &key, int twips)
{
    GridColumn *column = band(level).column(key);
    if (!column)
        return false;
    // A negative width is stored as 0, and the call still returns true.
    column->widthTwips = std::max(0, twips);
    return true;
}

void GridLayout::restoreButtonColumns()
{
    GridBand &parts = band(GridBandLevel::Part);
    for (const QString &key : {GridTableColumns::Edit, GridTableColumns::Delete}) {
        GridColumn *button = parts.column(key);
        button->kind = GridColumnKind::CellButton;
        button->caption = ButtonCaption;
        button->hidden = false;
        button->widthTwips = ButtonWidthTwips;
    }
}

QByteArray GridLayout::toBuffer() const
{
    QByteArray buffer;
    QDataStream out(&buffer, QIODevice::WriteOnly);
    out << BufferMagic << BufferVersion;
    for (const GridBand &band : bands_) {
        // The count tells the reader where this band ends and the next begins.
        out << static_cast<qint32>(band.columns.size());
        for (const GridColumn &c : band.columns) {
            out << c.key << c.caption << c.hidden << static_cast<qint32>(c.widthTwips) << c.bold
                << static_cast<qint32>(c.pointSize) << static_cast<quint32>(c.textColour) << c.verticallyCentred
                << static_cast<qint32>(c.kind);
        }
    }
    return buffer;
}

bool GridLayout::loadFromBuffer(const QByteArray &buffer)
{
    QDataStream in(buffer);
    quint32 magic = 0;
    quint16 version = 0;
    in >> magic >> version;
    // An empty buffer leaves both numbers at 0 and is turned away here.
    if (magic != BufferMagic || version != BufferVersion)
        return false;
    // Reading fills a copy, so a buffer that breaks off halfway leaves bands_ as it was. Starting
    // from the present bands keeps the columns that the buffer does not name.
    std::array<GridBand, GridBandCount> loaded = bands_;
    for (GridBand &band : loaded) {
        qint32 count = 0;
        in >> count;
        // The status test ends the loop at the first failed read, so a count larger than the data
        // does not keep it running.
        for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            GridColumn c;
            qint32 width = 0, pointSize = 0, kind = 0;
            quint32 colour = 0;
            in >> c.key >> c.caption >> c.hidden >> width >> c.bold >> pointSize >> colour >> c.verticallyCentred
                >> kind;
            c.widthTwips = width;
            c.pointSize = pointSize;
            c.textColour = colour;
            c.kind = static_cast<GridColumnKind>(kind);
            // A column this band lacks has still been read in full, which keeps the stream in
            // step, and is then dropped.
            if (GridColumn *target = band.column(c.key))
                *target = c;
        }
    }
    if (in.status() != QDataStream::Ok)
        return false;
    bands_ = loaded;
    return true;
}

int GridLayout::twipsToPixels(int twips, int dpi)
{
    // Computed as double so that the product does not overflow an int, then rounded to the nearest
    // pixel: at 96 dpi, 1200 twips give 80 pixels and 2200 give 147.
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / TwipsPerInch));
}

int GridLayout::pixelsToTwips(int pixels, int dpi)
{
    // Keeps the division below from dividing by zero. Because pixels are whole, a round trip can
    // shift a width: at 96 dpi, 2200 twips become 147 pixels, and those become 2205 twips.
    if (dpi <= 0)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(pixels) * TwipsPerInch / dpi));
}

} // namespace bvst
