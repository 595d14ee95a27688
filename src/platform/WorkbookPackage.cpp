/*
 * Unpacks a zipped workbook into a list of named parts in memory and packs such a list again,
 * using libzip. readPackage holds the number of parts, their names and their sizes against fixed
 * rules while it unpacks, and leaves the list empty whenever it fails or is cancelled.
 * writePackage builds the archive in a scratch file and replaces the target as its last step, so a
 * failure or cancel before that leaves the target untouched. A message is set for Failed but not
 * for Cancelled, and error must point to a string, as it is written without a check.
 */
#include "platform/WorkbookPackage.h"

#include "platform/InputLimits.h"
#include "platform/ScratchFile.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <zip.h>

#include <memory>

namespace bvst {

namespace {

// zip_discard drops the archive without writing changes, which suits both a finished read and a
// write given up halfway.
struct ArchiveDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

struct EntryClose {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// A part name that stays inside the package: relative, forward slashes,
// no empty, "." or ".." segment, no drive.
bool staysInside(const QString &name)
{
    // A backslash is refused because Windows takes it as a separator, and the split below would
    // not see it.
    if (name.isEmpty() || name.contains(QLatin1Char('\\')))
        return false;
    const QStringList segments = name.split(QLatin1Char('/'));
    if (segments.first().contains(QLatin1Char(':')))
        return false;
    // "xl/workbook.xml" passes. "/xl/a.xml" fails on its empty first segment, "xl//a.xml" on its
    // empty middle one and "xl/../a.xml" on its "..".
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == QStringLiteral(".") || segment == QStringLiteral(".."))
            return false;
    }
    return true;
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

QString damaged(const QString &path) { return QStringLiteral("The workbook \"%1\" is damaged.").arg(shown(path)); }

// Reads one entry in pieces, never more than the limits allow.
PackageResult readEntry(zip_t *archive, zip_uint64_t index, const QString &path, qint64 *total, QByteArray &bytes,
                        QString *error)
{
    const std::unique_ptr<zip_file_t, EntryClose> file(zip_fopen_index(archive, index, 0));
    if (!file) {
        *error = damaged(path);
        return PackageResult::Failed;
    }
    constexpr qint64 Piece = qint64{64} * 1024;
    QByteArray piece(Piece, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), piece.data(), static_cast<zip_uint64_t>(Piece));
        // libzip also reports a checksum that does not match in this way, at the end of the data.
        if (read < 0) {
            *error = damaged(path);
            return PackageResult::Failed;
        }
        if (read == 0)
            return PackageResult::Done;
        // Counts the bytes really unpacked, whatever size the entry declares, and checks before
        // appending, so bytes never grows past the limit.
        if (bytes.size() + read > InputLimits::MaxWorkbookPartBytes) {
            *error = InputLimits::tooLarge(QStringLiteral("A part of the workbook \"%1\"").arg(shown(path)),
                                           InputLimits::MaxWorkbookPartBytes);
            return PackageResult::Failed;
        }
        *total += read;
        // total runs on across the entries of one package, so many parts that are each small
        // enough can still be too much together.
        if (*total > InputLimits::MaxWorkbookBytes) {
            *error = InputLimits::tooLarge(QStringLiteral("The workbook \"%1\" unpacked").arg(shown(path)),
                                           InputLimits::MaxWorkbookBytes);
            return PackageResult::Failed;
        }
        bytes.append(piece.constData(), static_cast<qsizetype>(read));
    }
}

// What libzip's callbacks share while the package is written.
struct WriteProgress {
    // libzip's progress callback cannot stop the work and its cancel callback is not told how far
    // it is. progress therefore only stores the percentage (0.5 becomes 50), and cancel passes it
    // to the report, whose false answer becomes the 1 that stops zip_close.
    const ProgressReport *report = nullptr;
    int percent = 0;

    static void progress(zip_t *, double done, void *context)
    {
        static_cast<WriteProgress *>(context)->percent = static_cast<int>(done * 100.0);
    }
    static int cancel(zip_t *, void *context)
    {
        const auto &state = *static_cast<WriteProgress *>(context);
        return (*state.report)(state.percent) ? 0 : 1;
    }
};

} // namespace

PackageResult readPackage(const QString &path, std::vector<PackagePart> &parts, QString *error,
                          const ProgressReport &progress)
{
    parts.clear();
    // Clears the parts along with setting the message, so that a caller never gets half a
    // workbook.
    const auto failed = [&parts, error](const QString &message) {
        parts.clear();
        *error = message;
        return PackageResult::Failed;
    };
    int zipError = 0;
    const Archive archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError));
    if (!archive)
        return failed(QStringLiteral("The workbook \"%1\" cannot be opened.").arg(shown(path)));
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0)
        return failed(damaged(path));
    if (count > InputLimits::MaxWorkbookParts)
        return failed(
            QStringLiteral("The workbook \"%1\" has more than %2 parts, which is more than this program reads.")
                .arg(shown(path))
                .arg(InputLimits::MaxWorkbookParts));

    QSet<QString> names;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        // Measured in entries, not bytes, before each one is read: the third of 8 reports 25. The
        // loop therefore never reports 100.
        if (progress && !progress(static_cast<int>(100 * i / count))) {
            parts.clear();
            return PackageResult::Cancelled;
        }
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in valid which fields it has filled; without the name flag, stat.name must
        // not be read.
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            return failed(damaged(path));
        const QString name = QString::fromUtf8(stat.name);
        // "xl/" is tested as "xl" and skipped. "../" is tested as ".." and fails, so it goes on to
        // the next check and is refused there.
        if (name.endsWith(QLatin1Char('/')) && staysInside(name.chopped(1)))
            continue; // a folder entry
        if (!staysInside(name))
            return failed(QStringLiteral("The workbook \"%1\" holds a part named \"%2\", which points outside the "
                                         "workbook.")
                              .arg(shown(path), InputLimits::quoted(name)));
        // Names that differ only in case count as the same part, so "xl/a.xml" and "XL/A.xml"
        // cannot both be in one package.
        const QString folded = name.toCaseFolded();
        if (names.contains(folded))
            return failed(QStringLiteral("The workbook \"%1\" holds two parts named \"%2\".")
                              .arg(shown(path), InputLimits::quoted(name)));
        names.insert(folded);
        // What the entry declares is only a hint, but one beyond the limit is
        // refused before anything is read.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(InputLimits::MaxWorkbookPartBytes))
            return failed(InputLimits::tooLarge(QStringLiteral("A part of the workbook \"%1\"").arg(shown(path)),
                                                InputLimits::MaxWorkbookPartBytes));
        PackagePart part{name, {}};
        // readEntry has already set its own message, so failed() is not used here.
        if (readEntry(archive.get(), index, path, &total, part.bytes, error) != PackageResult::Done) {
            parts.clear();
            return PackageResult::Failed;
        }
        parts.push_back(std::move(part));
    }
    return PackageResult::Done;
}

PackageResult writePackage(const QString &path, const std::vector<PackagePart> &parts, QString *error,
                           const ProgressReport &progress)
{
    const QString cannotWrite = QStringLiteral("The workbook \"%1\" cannot be written.").arg(shown(path));
    const ScratchFile scratch(QStringLiteral("workbook.xlsx"));
    if (!scratch.isValid()) {
        *error = cannotWrite;
        return PackageResult::Failed;
    }
    int zipError = 0;
    // ZIP_TRUNCATE makes the archive start empty even if the scratch file already exists.
    Archive archive(zip_open(QFile::encodeName(scratch.path()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zipError));
    if (!archive) {
        *error = cannotWrite;
        return PackageResult::Failed;
    }
    for (const PackagePart &part : parts) {
        // The last argument, 0, leaves the bytes with the caller. libzip reads them only in
        // zip_close, so parts must stay unchanged until then.
        zip_source_t *source =
            zip_source_buffer(archive.get(), part.bytes.constData(), static_cast<zip_uint64_t>(part.bytes.size()), 0);
        // On success the archive owns the source. With ZIP_FL_OVERWRITE a second part of the same
        // name replaces the first instead of failing.
        if (!source
            || zip_file_add(archive.get(), part.name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                < 0) {
            // A source that was not added still belongs to this function.
            if (source)
                zip_source_free(source);
            *error = cannotWrite;
            return PackageResult::Failed;
        }
    }
    WriteProgress state;
    state.report = &progress;
    if (progress) {
        // 0.01 asks for a call about every hundredth of the work. No function to free the state is
        // given, as it is a local variable.
        zip_register_progress_callback_with_state(archive.get(), 0.01, WriteProgress::progress, nullptr, &state);
        zip_register_cancel_callback_with_state(archive.get(), WriteProgress::cancel, nullptr, &state);
    }
    // Until here the parts were only queued; packing and writing happen in this call, and so do
    // the progress reports. When it fails the archive stays open, so its error can still be read
    // and the deleter discards it.
    if (zip_close(archive.get()) != 0) {
        const bool cancelled = zip_error_code_zip(zip_get_error(archive.get())) == ZIP_ER_CANCELLED;
        if (!cancelled)
            *error = cannotWrite;
        return cancelled ? PackageResult::Cancelled : PackageResult::Failed;
    }
    // Without the release, the deleter would discard an archive that no longer exists.
    static_cast<void>(archive.release()); // zip_close has freed it
    // The last chance to cancel, as the next step replaces the target.
    if (progress && !progress(100))
        return PackageResult::Cancelled;
    QString reason;
    if (!scratch.replace(path, &reason)) {
        *error = QStringLiteral("The workbook cannot be written: %1").arg(reason);
        return PackageResult::Failed;
    }
    return PackageResult::Done;
}

} // namespace bvst
