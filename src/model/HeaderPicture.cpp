/*
 * Moves the header picture between memory and the JobInfo row, together with its byte count and
 * the picture choice. Load and store work on a database the caller has opened; the template
 * variants open the template database themselves and then call them.
 */
#include "model/HeaderPicture.h"

#include "model/Project.h"
#include "model/WorkingDatabaseSchema.h"
#include "platform/Database.h"

#include <QFileInfo>

namespace bvst::HeaderPicture {

std::vector<QByteArray> chunks(const QByteArray &bytes)
{
    std::vector<QByteArray> parts;
    // 25000 bytes give two chunks of 10000 and a rest of 5000; 20000 bytes give two chunks and no
    // rest; empty input gives no chunk.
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
    // A row without an image counts as no picture, and its stored choice is not reported either.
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

void store(Database &db, const QByteArray &bytes, int pictureId)
{
    if (bytes.isEmpty())
        return;
    QByteArray image;
    for (const QByteArray &part : chunks(bytes))
        image.append(part);
    // An UPDATE on an empty table succeeds without changing anything, so a missing row has to be
    // detected beforehand.
    if (!db.scalar(QStringLiteral("SELECT COUNT(*) FROM JobInfo")).toInt())
        throw DatabaseError(QStringLiteral("The database has no job information row."));
    db.exec(QStringLiteral("UPDATE JobInfo SET Image = ?, ImageSize = ?, PictureID = ?"),
            {image, static_cast<qint64>(image.size()), pictureId});
}

Stored loadFromTemplate()
{
    const QString path = Project::templateDatabasePath();
    if (!QFileInfo(path).isFile())
        return {};
    Database db(path);
    return load(db);
}

void storeInTemplate(const QByteArray &bytes, int pictureId)
{
    const QString path = Project::templateDatabasePath();
    // This has to come first, because store needs the JobInfo table and its row.
    WorkingDatabaseSchema::ensureTemplate(path);
    Database db(path);
    store(db, bytes, pictureId);
}

} // namespace bvst::HeaderPicture
