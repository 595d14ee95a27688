#pragma once

#include <QString>
#include <QStringList>

namespace bvst {

// A profile ("ini") file with the classic semantics the settings rely on:
// section and key names match without regard to case and keep their blanks,
// values are read without surrounding blanks, a write creates the file, the
// section or the key as needed and otherwise replaces the value in place,
// leaving every other line as it was. Nothing is cached: each call reads or
// writes the file. Writes go through a temporary file and a rename, so a crash
// never leaves a truncated file.
class ProfileFile {
public:
    explicit ProfileFile(QString path) : path_(std::move(path)) {}

    // The value, or an empty text when the file, section or key is missing.
    QString read(const QString &section, const QString &key) const;
    // Returns false when the file could not be written.
    bool write(const QString &section, const QString &key, const QString &value) const;

    QString path() const { return path_; }

private:
    QStringList readLines() const;

    QString path_;
};

} // namespace bvst
