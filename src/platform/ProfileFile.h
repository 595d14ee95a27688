#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace bvst {

// A profile ("ini") file with the classic semantics the settings rely on:
// section and key names match without regard to case and keep their blanks,
// values are read without surrounding blanks, a write creates the file, the
// section or the key as needed and otherwise replaces the value in place,
// leaving every other line byte for byte as it was (text in other encodings
// included). Lines may end in CR LF, LF or CR. Nothing is cached: each call
// reads or writes the file. Writes go through AtomicFile, so a crash or a
// full disk never leaves a truncated file.
class ProfileFile {
public:
    explicit ProfileFile(QString path) : path_(std::move(path)) { }

    // The value, or an empty text when the file, section or key is missing.
    QString read(const QString &section, const QString &key) const;
    // Returns false when the file could not be written, when it is too large
    // or unreadable (it is then left alone), and for a section, key or value
    // that cannot stay on its line (line breaks, control characters, "]" in a
    // section name, "=" in a key).
    bool write(const QString &section, const QString &key, const QString &value) const;

    // Whether the text can be written as one line of the file.
    static bool isWritable(const QString &section, const QString &key, const QString &value);

    QString path() const { return path_; }

private:
    struct Lines {
        QList<QByteArray> raw;
        QByteArray ending = "\r\n";
    };
    Lines readLines(bool *readable = nullptr) const;
    static QString decoded(const QByteArray &line);

    QString path_;
};

} // namespace bvst
