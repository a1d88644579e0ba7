#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace LibTest {

// A small HTTP server on the loopback address for the online library's tests: it answers
// GET requests from a table of paths and records every request it saw. Nothing leaves the
// machine. It runs in the test's own thread, so it answers while the test lets events run.
class LoopbackHttpServer
{
public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray etag; // no ETag header when empty
        // Held answers wait for release(); a cut answer announces more bytes than it sends
        // and closes the connection.
        bool held = false;
        bool cut = false;
    };

    struct Request
    {
        QByteArray path;                          // as sent, percent-encoded
        std::map<QByteArray, QByteArray> headers; // names in lower case
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer();

    // "http://127.0.0.1:<port>"
    QString address() const;
    // The answer to a path as sent; a path without one gets 404.
    void serve(const QByteArray &path, const Response &response);
    // Answers the held requests of a path.
    void release(const QByteArray &path);

    const std::vector<Request> &requests() const { return m_requests; }
    // The paths of the requests, in the order they arrived.
    std::vector<QByteArray> requestedPaths() const;
    int answered() const { return m_answered; }

private:
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Response &response);

    QTcpServer m_server;
    std::map<QByteArray, Response> m_responses;
    std::map<QTcpSocket *, QByteArray> m_buffers;
    std::vector<std::pair<QTcpSocket *, QByteArray>> m_held;
    std::vector<Request> m_requests;
    int m_answered = 0;
};

// Lets events run until the condition holds; false when it still does not after a generous
// time (a failed test, not a measurement).
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

} // namespace LibTest
