#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <string_view>
#include <utility>

namespace bvst::test {

// What the program writes to the "bvst.ownership" category of its log
// while this lives (why a file's record of who brought what was passed
// over); the rest goes on to where it went.
class OwnershipLog {
public:
    OwnershipLog() { previous() = qInstallMessageHandler(&OwnershipLog::keep); }
    ~OwnershipLog() { qInstallMessageHandler(previous()); }
    OwnershipLog(const OwnershipLog &) = delete;
    OwnershipLog &operator=(const OwnershipLog &) = delete;
    QStringList take() { return std::exchange(lines(), {}); }

private:
    static QStringList &lines()
    {
        static QStringList kept;
        return kept;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (context.category && std::string_view(context.category) == "bvst.ownership")
            lines() << text;
        else if (previous())
            previous()(type, context, text);
    }
};

} // namespace bvst::test
