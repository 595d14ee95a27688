#pragma once

// A tiny HTTP server on 127.0.0.1 for the data-sheet download tests. It runs
// on its own thread, answers each request from a table of scripted replies,
// and stops by itself when the test drops it (or should nothing drop it).

#include "LoadedMachineWait.h"
#include "LoopbackListener.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace bvst::test {

// announcedLength for a reply that sends no Content-Length and ends by closing.
inline constexpr qint64 noLength = -2;

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 announcedLength = -1; // Content-Length sent; -1 = the body's size, noLength = none
    bool stallAfterBody = false; // then stay silent until the client hangs up
};

// A real-looking PDF of `size` bytes: signature, then a linearization entry
// announcing the whole length, filler, and the end-of-file marker.
inline QByteArray samplePdf(int size = 20000)
{
    const QByteArray end = QByteArrayLiteral("\n%%EOF\n");
    QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n1 0 obj <</Linearized 1/L ") + QByteArray::number(size)
        + QByteArrayLiteral("/O 3>> endobj\n");
    while (pdf.size() < size - end.size())
        pdf.append(static_cast<char>('a' + pdf.size() % 26));
    return pdf + end;
}

class LocalHttpServer {
public:
    LocalHttpServer()
    {
        if (!listener_.listening())
            throw std::runtime_error("the test server could not listen on 127.0.0.1");
        thread_ = std::thread([this] { serve(); });
    }

    ~LocalHttpServer()
    {
        stopping_ = true;
        thread_.join();
    }

    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    void route(const QString &path, const ScriptedReply &reply)
    {
        std::lock_guard lock(mutex_);
        routes_[path] = reply;
    }

    QString address(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(listener_.port()).arg(path);
    }

    QStringList requestedPaths() const
    {
        std::lock_guard lock(mutex_);
        return requested_;
    }

private:
    using Clock = std::chrono::steady_clock;

    bool expired() const { return stopping_ || Clock::now() > deadline_; }

    void serve()
    {
        while (!expired()) {
            pollfd waiting{listener_.socket(), POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int client = ::accept(listener_.socket(), nullptr, nullptr);
            if (client < 0)
                continue;
            answer(client);
            ::close(client);
        }
    }

    QByteArray readRequest(int client) const
    {
        QByteArray request;
        while (!expired() && !request.contains("\r\n\r\n") && request.size() < 65536) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        return request;
    }

    void sendAll(int client, const QByteArray &data) const
    {
        qsizetype sent = 0;
        while (sent < data.size()) {
            const ssize_t n = ::send(client, data.constData() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    // Waits until the client hangs up (or the server stops).
    void waitForHangUp(int client) const
    {
        while (!expired()) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 50) > 0) {
                char buffer[256];
                if (::recv(client, buffer, sizeof buffer, 0) <= 0)
                    return;
            }
        }
    }

    void answer(int client)
    {
        const QByteArray request = readRequest(client);
        const QString path = QString::fromLatin1(request).section(QLatin1Char(' '), 1, 1);
        ScriptedReply reply{404, QByteArrayLiteral("<html>Not Found</html>"), {}, -1, false};
        {
            std::lock_guard lock(mutex_);
            requested_ << path;
            reply = routes_.value(path, reply);
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        const qint64 length = reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size();
        if (reply.announcedLength != noLength)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto &[name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        sendAll(client, head + "\r\n" + reply.body);
        if (reply.stallAfterBody)
            waitForHangUp(client);
    }

    LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    const Clock::time_point deadline_ = Clock::now() + LeftServerLifetime;
    mutable std::mutex mutex_;
    QMap<QString, ScriptedReply> routes_;
    QStringList requested_;
    std::thread thread_;
};

} // namespace bvst::test
