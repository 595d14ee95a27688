#pragma once

#include <QString>

namespace bvst {

// The program's settings file "ProgramSettings.ini" in the per-user data folder.
// A missing file, section or key and an empty value all read as "ERROR": each
// caller applies its own default, and the program never writes defaults.
namespace Settings {

inline const QString ProgramOptions = QStringLiteral("Program Options");
inline const QString SplitterBar = QStringLiteral("Splitter Bar");
inline const QString Missing = QStringLiteral("ERROR");

QString path();
QString read(const QString &section, const QString &key);
// Shows "Error saving to ProgramSettings.ini!" when the file cannot be written.
void write(const QString &section, const QString &key, const QString &value);

// Reads a whole number written in the C locale; the fallback when the key is
// missing or holds no number (or, for readDouble, "nan" or "inf").
int readInt(const QString &section, const QString &key, int fallback);
double readDouble(const QString &section, const QString &key, double fallback);
void writeNumber(const QString &section, const QString &key, double value);

} // namespace Settings
} // namespace bvst
