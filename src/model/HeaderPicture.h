#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace bvst {

class Database;

// The picture printed in the report header, kept as bytes in the one JobInfo
// row of the template database "CircuitTree.db" (so every new working
// database carries it) and of the open project's working database (which the
// report reads).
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
// Stores the bytes, their number and the choice in the JobInfo row; empty
// bytes leave the row as it was. Throws DatabaseError.
void store(Database &db, const QByteArray &bytes, int pictureId);

// The same on the template database of the per-user folder: reading finds
// nothing while there is no template; storing makes the template first when
// it is missing or unusable. Throw DatabaseError.
Stored loadFromTemplate();
void storeInTemplate(const QByteArray &bytes, int pictureId);

} // namespace HeaderPicture
} // namespace bvst
