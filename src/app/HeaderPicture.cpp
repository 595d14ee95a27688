/*
 * Moves the report header picture between a file and the JobInfo row, passing the bytes through
 * fixed-size chunks in both directions. Database errors leave load as exceptions, whereas store
 * catches them and reports through its return value and the optional error text.
 */
#include "app/HeaderPicture.h"

#include <QFile>

namespace bvst::HeaderPicture {

// 25000 bytes give chunks of 10000, 10000 and 5000; 20000 bytes give exactly two, and empty input
// gives none.
std::vector<QByteArray> chunks(const QByteArray &bytes)
{
    std::vector<QByteArray> parts;
    const qsizetype whole = bytes.size() / ChunkSize;
    for (qsizetype i = 0; i < whole; ++i)
        parts.push_back(bytes.mid(i * ChunkSize, ChunkSize));
    if (bytes.size() % ChunkSize != 0)
        parts.push_back(bytes.mid(whole * ChunkSize));
    return parts;
}

Stored load(Database &db)
{
    Stored stored;
    const Row row = db.firstRow(QStringLiteral("SELECT Image, ImageSize, PictureID FROM JobInfo"));
    if (row.isEmpty() || row.value(QStringLiteral("Image")).isNull())
        return stored;
    const QByteArray image = row.value(QStringLiteral("Image")).toByteArray();
    const qsizetype size = row.value(QStringLiteral("ImageSize")).toLongLong();
    stored.present = true;
    stored.pictureId = row.value(QStringLiteral("PictureID")).toInt();
    // Only the recorded number of bytes counts, read back chunk by chunk.
    for (const QByteArray &part : chunks(image.left(size)))
        stored.bytes.append(part);
    return stored;
}

bool store(Database &db, const QString &filePath, int pictureId, QString *error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The picture \"%1\" could not be read.").arg(filePath);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return true;
    QByteArray image;
    for (const QByteArray &part : chunks(bytes))
        image.append(part);
    try {
        // An UPDATE on an empty table changes nothing and raises no error, so the row is checked
        // first. The exception lands in the catch below and becomes the caller's message.
        if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM JobInfo")).toInt())
            throw DatabaseError(QStringLiteral("The database has no job information row."));
        // There is no WHERE clause, so this relies on JobInfo holding a single row. One statement
        // writes bytes, size and choice together, which keeps them consistent.
        db.exec(QStringLiteral("UPDATE JobInfo SET Image = ?, ImageSize = ?, PictureID = ?"),
                {image, static_cast<qint64>(image.size()), pictureId});
    } catch (const DatabaseError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

} // namespace bvst::HeaderPicture
