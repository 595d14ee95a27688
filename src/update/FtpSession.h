#pragma once

// What the FTP client's two halves share (FtpClient.cpp: the log-in, folder
// and download the update check uses; FtpFileOperations.cpp: the listing and
// the file and folder commands): the libcurl session and the state one
// transfer hands to libcurl's callbacks. Only the client's sources include it.

#include "update/FtpClient.h"

#include <curl/curl.h>

#include <sys/types.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace bvst {

class AtomicFile;

// The sockets of the client's connections, which interrupt() shuts from
// another thread. libcurl opens and closes them through these callbacks.
struct FtpClient::Sockets {
    struct Entry {
        curl_socket_t socket;
        dev_t device; // with the inode: the socket itself, should its number
        ino_t inode;  // ever be closed past the callback and handed out again
    };

    std::mutex mutex;
    std::vector<Entry> entries; // guarded by mutex
    std::atomic<bool> interrupted{false};

    static curl_socket_t openSocket(void *context, curlsocktype purpose, curl_sockaddr *address);
    static int closeSocket(void *context, curl_socket_t socket);
    void interrupt();
};

struct FtpClient::Session {
    CURL *handle = nullptr;
    QString entryPath;      // where the server put us at log-in
    bool encrypted = false; // TLS began on the control connection
    int tlsStarts = 0;      // TLS connections begun, the control's and every data connection's
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Sets the options every request of the session carries (log-in,
    // security, time limits, the reply reader) and gives the handle for the
    // request's own.
    CURL *begin(FtpClient &client);
    // Runs the request, then drops its options: nothing set for one request
    // (buffers, lists, callbacks on the caller's stack) outlives it, while
    // the connection itself stays open for the next.
    CURLcode perform();

    ~Session();
};

// What one transfer shares with libcurl's callbacks.
struct FtpTransfer {
    FtpClient *client = nullptr;
    AtomicFile *file = nullptr;   // download target, or nullptr
    QByteArray *memory = nullptr; // in-memory download target, or nullptr
    const QByteArray *upload = nullptr;
    qint64 uploaded = 0;
    bool writeFailed = false;
    bool tooLarge = false;
    QString writeError;
    qint64 received = 0;

    // Takes received bytes into the file or the memory target.
    static size_t write(char *data, size_t size, size_t count, void *context);
    // Gives the upload in blocks of at most 1024 bytes, letting the caller's
    // events run before each one.
    static size_t read(char *buffer, size_t size, size_t count, void *context);
    // Lets the caller's events run while a download, a log-in or a folder
    // change waits; stops it when cancelled.
    static int progress(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    // Every reply line of the server; the last complete reply is what
    // lastResponseInfo() gives and what server refusals quote.
    static size_t reply(char *data, size_t size, size_t count, void *context);
    // libcurl sets up every TLS connection of the session through this; the
    // first one, on the control connection, makes the session encrypted.
    // Each data connection of an encrypted session comes through here too.
    static CURLcode tlsStarting(CURL *handle, void *sslContext, void *session);
};

} // namespace bvst
