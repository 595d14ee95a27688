#pragma once

// The save-file targets run each input twice: as it came, and with what it
// says of who brought what sealed again for its rows, as a made file would
// be, so that the claims reach the checks (and, where believed, the
// deletions) however the input was changed.

#include "FuzzSupport.h"

#include "model/ownership/SaveFileOwnership.h"

#include <pugixml.hpp>

#include <QFile>

namespace bvst::fuzz {

template <typename Run> void runAsGivenAndSealed(const QByteArray &bytes, Run run)
{
    run(writeInput(QStringLiteral("input.bvs"), bytes));
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()))
        || !doc.child("Save").attribute("Ownership"))
        return;
    SaveFileOwnership::seal(doc.child("Save"));
    const QString sealed = Folders::userDataFolder() + QStringLiteral("/sealed.bvs");
    if (doc.save_file(QFile::encodeName(sealed).constData()))
        run(sealed);
}

} // namespace bvst::fuzz
