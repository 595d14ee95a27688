// Panel templates, supply and voice templates and the panel list: any
// document is read or refused with a reason, never more.

#include "FuzzSupport.h"

#include "add/SupplyTemplate.h"
#include "model/PanelTemplate.h"
#include "setup/PanelList.h"

using namespace bvst;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content = fuzz::bytes(data, size);
    const QString path = fuzz::writeInput(QStringLiteral("template.xml"), content);
    QString error;
    PanelTemplate::loadFile(path, &error);
    if (const auto supply = SupplyTemplate::load(path, &error)) {
        for (int mode = 0; mode < 3; ++mode)
            supply->select({mode, 1, std::nullopt});
    }
    PanelList panels;
    if (panels.load(path, &error))
        panels.allNames();
    return 0;
}
