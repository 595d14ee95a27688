#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <algorithm>

namespace bvst::InputLimits {

// How much of a file the program accepts. Every limit sits far above any
// real project or shipped data set (noted beside each), so it only ever
// stops a damaged or hostile file, with a short message, before it can take
// minutes or gigabytes to read. The README's development notes list them.

// Any XML document read (catalogue, panel list, templates, image list,
// suppressed warnings): the shipped catalogue is 0.4 MB.
inline constexpr qint64 MaxDocumentBytes = qint64{32} * 1024 * 1024;

// A ".bvs" save file: a project of 2,000 part lines is about 1.4 MB, a
// campus or high-rise job of 20,000 lines about 14 MB. The program must
// open every file it saves.
inline constexpr qint64 MaxSaveFileBytes = qint64{32} * 1024 * 1024;

// The settings file: nine keys and eight recent files are under 2 KB.
inline constexpr qint64 MaxSettingsFileBytes = qint64{1024} * 1024;

// An update manifest ("Update.xml", "Version.xml"): real ones list a few
// dozen files in a few kilobytes.
inline constexpr qint64 MaxManifestBytes = qint64{1024} * 1024;

// A workbook read (the dealer's work form, the shipped battery and order
// templates): its parts (zip entries) as unpacked, one at a time and all
// together, how many parts, and the rows and cells of all its sheets. The
// shipped battery template has 38 parts, 0.4 MB unpacked, the largest part
// 18 KB; a real work form is smaller still.
inline constexpr qint64 MaxWorkbookPartBytes = qint64{16} * 1024 * 1024;
inline constexpr qint64 MaxWorkbookBytes = qint64{64} * 1024 * 1024;
inline constexpr qint64 MaxWorkbookParts = 10000;
inline constexpr qint64 MaxWorkbookCells = 1000000;

// Formulas of a workbook whose results the program computes (the shipped
// battery template): one formula's length in characters, how deeply its
// parts nest (parentheses, function calls, operators), the longest text it
// builds (a spreadsheet cell's most), how long a chain of formula cells one
// formula reads through, and the steps of work (a part of a formula
// computed, a cell read, each cell of a range whether it holds anything or
// not, a kilobyte of text built) of all formulas of the workbook together. The battery template's longest formula has
// 27 characters, nests 4 deep, builds no text, reads through chains of 3 formula cells and takes about 194,000 steps in
// all.
inline constexpr qint64 MaxFormulaCharacters = 8192;
inline constexpr int MaxFormulaNesting = 100;
inline constexpr qint64 MaxFormulaTextCharacters = 32767;
inline constexpr qint64 MaxFormulaChain = 1000;
inline constexpr qint64 MaxFormulaWork = 10000000;

// Names the image list expands to (base names times numbered keys): the
// shipped list has a few dozen.
inline constexpr int MaxImageListEntries = 20000;

// Circuits of one panel or supply template: real panels have fewer than 40.
inline constexpr int MaxTemplateCircuits = 1000;

// Values of a save file. Currents, watts, capacities and percentages are
// finite and at most this large (real ones are below 10,000), which also
// keeps sums in micro-units far from overflow.
inline constexpr double MaxMagnitude = 1e9;
// Quantities, SLC counters and address counts: 0 up to this (a loop takes 159 devices).
inline constexpr qint64 MaxCount = 1000000;
// Power source, circuit and part line ids and pairing keys: 0 up to this, so
// the next id (largest plus one) still fits a 32-bit number.
inline constexpr qint64 MaxId = 1000000000;

// One text of a save file (a job field, a part's description, a circuit's
// name), in characters: real ones are under a few hundred; this is also
// the most a spreadsheet cell holds, where the work form puts job fields.
inline constexpr qint64 MaxTextCharacters = 32767;

// What one value (a job field, a part number, a description) takes on the
// report's pages: its first lines, at most this many, and at most this many
// characters; the rest is cut and marked there (the other exports carry
// the whole value). Real ones are a line or two of under a few hundred
// characters; a bill line so bounded stays shorter than a page, so the
// report's layout takes a time and a height in proportion to its lines
// whatever a save file holds.
inline constexpr int MaxReportValueLines = 20;
inline constexpr qsizetype MaxReportValueCharacters = 1000;

// How much of a value a message quotes.
inline constexpr int QuotedCharacters = 40;

// The value as a message quotes it: at most QuotedCharacters, then "...",
// with line breaks and other control characters shown as blanks.
inline QString quoted(const QString &value)
{
    QString shown = value.left(QuotedCharacters);
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    if (value.size() > QuotedCharacters)
        shown += QStringLiteral("...");
    return shown;
}

// Reads the device to its end, but never more than maxBytes + 1 bytes (a
// pipe or a growing file has no size to check first). Reads in pieces, so a
// small file costs no buffer of the limit's size. `tooLarge` tells whether
// the limit was passed.
inline QByteArray readAtMost(QIODevice &device, qint64 maxBytes, bool *tooLarge)
{
    QByteArray bytes;
    // A file's size is known: room for it at once instead of growing piece by piece.
    if (!device.isSequential())
        bytes.reserve(std::min(device.size(), maxBytes + 1));
    constexpr qint64 Piece = qint64{64} * 1024;
    while (bytes.size() <= maxBytes) {
        const QByteArray piece = device.read(std::min(Piece, maxBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    *tooLarge = bytes.size() > maxBytes;
    return bytes;
}

inline QString tooLarge(const QString &what, qint64 maxBytes)
{
    return QStringLiteral("%1 is larger than %2 MB, which is more than this program reads.")
        .arg(what)
        .arg(maxBytes / (qint64{1024} * 1024));
}

} // namespace bvst::InputLimits
