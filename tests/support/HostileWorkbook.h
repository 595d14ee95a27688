#pragma once

// Workbooks spoiled on purpose, for the tests of the readers of workbooks:
// parts of a real package replaced, added or removed, and zip archives made
// by hand whose directory says what it likes about its entries.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <zip.h>

#include <map>
#include <tuple>
#include <vector>

namespace bvst::test {

// Replaces or adds the parts `put` of the package at `path` (written as
// given, names not checked) and removes the parts `remove`.
inline bool changePackage(const QString &path, const std::map<QString, QByteArray> &put, const QStringList &remove = {})
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!archive)
        return false;
    for (const QString &name : remove) {
        const zip_int64_t index = zip_name_locate(archive, name.toUtf8().constData(), 0);
        if (index < 0 || zip_delete(archive, static_cast<zip_uint64_t>(index)) != 0) {
            zip_discard(archive);
            return false;
        }
    }
    for (const auto &[name, bytes] : put) {
        zip_source_t *source =
            zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!source
            || zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0; // the buffers are still alive here
}

// One part of the package at `path`, as stored (empty when it has none).
inline QByteArray packagePart(const QString &path, const QString &name)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    if (zip_stat(archive, name.toUtf8().constData(), 0, &stat) == 0) {
        bytes.resize(static_cast<qsizetype>(stat.size));
        zip_file_t *file = zip_fopen(archive, name.toUtf8().constData(), 0);
        if (!file || zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            bytes.clear();
        if (file)
            zip_fclose(file);
    }
    zip_discard(archive);
    return bytes;
}

// The names of the parts of the package at `path`, in archive order.
inline QStringList packagePartNames(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QStringList names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names << QString::fromUtf8(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    zip_discard(archive);
    return names;
}

// An entry of a hand-made archive: stored as it is, with the unpacked size
// its headers declare (zip64 when it needs more than 32 bits).
struct CraftedEntry {
    QByteArray name;
    QByteArray data;
    quint64 declaredSize = 0;
};

namespace crafted {
inline void put16(QByteArray &out, quint32 value)
{
    out.append(static_cast<char>(value & 0xff)).append(static_cast<char>((value >> 8) & 0xff));
}
inline void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}
inline void put64(QByteArray &out, quint64 value)
{
    put32(out, static_cast<quint32>(value & 0xffffffffu));
    put32(out, static_cast<quint32>(value >> 32));
}
inline quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
} // namespace crafted

// A zip archive of stored entries whose headers declare the sizes given.
inline QByteArray craftZip(const std::vector<CraftedEntry> &entries)
{
    using namespace crafted;
    QByteArray out;
    QByteArray directory;
    for (const CraftedEntry &entry : entries) {
        const bool wide = entry.declaredSize >= 0xffffffffu;
        const auto offset = static_cast<quint32>(out.size());
        const quint32 crc = crc32(entry.data);
        const auto stored = static_cast<quint32>(entry.data.size());
        const quint32 declared = wide ? 0xffffffffu : static_cast<quint32>(entry.declaredSize);
        QByteArray localExtra;
        QByteArray centralExtra;
        if (wide) {
            put16(localExtra, 1);
            put16(localExtra, 16);
            put64(localExtra, entry.declaredSize);
            put64(localExtra, stored);
            put16(centralExtra, 1);
            put16(centralExtra, 8);
            put64(centralExtra, entry.declaredSize);
        }
        put32(out, 0x04034b50);
        put16(out, wide ? 45 : 20);
        put16(out, 0);  // flags
        put16(out, 0);  // stored
        put16(out, 0);  // time
        put16(out, 33); // 1980-01-01
        put32(out, crc);
        put32(out, wide ? 0xffffffffu : stored);
        put32(out, declared);
        put16(out, static_cast<quint32>(entry.name.size()));
        put16(out, static_cast<quint32>(localExtra.size()));
        out += entry.name + localExtra + entry.data;

        put32(directory, 0x02014b50);
        put16(directory, wide ? 45 : 20);
        put16(directory, wide ? 45 : 20);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 33);
        put32(directory, crc);
        put32(directory, stored);
        put32(directory, declared);
        put16(directory, static_cast<quint32>(entry.name.size()));
        put16(directory, static_cast<quint32>(centralExtra.size()));
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0); // external attributes
        put32(directory, offset);
        directory += entry.name + centralExtra;
    }
    const auto directoryOffset = static_cast<quint32>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<quint32>(entries.size()));
    put16(out, static_cast<quint32>(entries.size()));
    put32(out, static_cast<quint32>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// Makes the headers of the named entry of a zip archive (below 4 GB, no
// zip64) declare another unpacked size. False when no such entry is found.
inline bool declareUnpackedSize(QByteArray &zip, const QByteArray &name, quint32 size)
{
    bool found = false;
    const auto patch = [&zip, size](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    };
    const auto number16 = [&zip](qsizetype at) {
        return static_cast<qsizetype>(static_cast<unsigned char>(zip[at])
                                      | static_cast<unsigned char>(zip[at + 1]) << 8);
    };
    for (const auto &[signature, sizeAt, nameLengthAt, nameAt] :
         {std::tuple<QByteArray, qsizetype, qsizetype, qsizetype>{QByteArray("PK\x03\x04", 4), 22, 26, 30},
          std::tuple<QByteArray, qsizetype, qsizetype, qsizetype>{QByteArray("PK\x01\x02", 4), 24, 28, 46}}) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
            if (at + nameAt > zip.size())
                break;
            if (zip.mid(at + nameAt, number16(at + nameLengthAt)) == name) {
                patch(at + sizeAt);
                found = true;
            }
        }
    }
    return found;
}

} // namespace bvst::test
