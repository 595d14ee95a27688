#pragma once

#include "platform/Database.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace bvst {

// The picture printed in the report header, kept as bytes in the one JobInfo
// row of the template database (so every new working database carries it)
// and of the open project's working database (which the report reads).
namespace HeaderPicture {

inline constexpr int ChunkSize = 10000;
// Picture choices stored with the bytes.
inline constexpr int NoChoice = 0;
inline constexpr int DefaultLogo = 1;
inline constexpr int UserPicture = 2;

// The bytes as they are moved: whole chunks of ChunkSize, then one chunk of
// the rest when there is any.
std::vector<QByteArray> chunks(const QByteArray &bytes);

struct Stored {
    bool present = false; // false: no row, or no picture in it
    int pictureId = NoChoice;
    QByteArray bytes;
};

// Reads the picture of the JobInfo row. Throws DatabaseError.
Stored load(Database &db);

// Stores the file's bytes, their number and the choice in the JobInfo row.
// An empty file leaves the row as it was. False with a message when the file
// cannot be read or the row cannot be written.
bool store(Database &db, const QString &filePath, int pictureId, QString *error);

} // namespace HeaderPicture
} // namespace bvst
