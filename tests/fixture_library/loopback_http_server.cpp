/*
 * Serves canned HTTP answers on the loopback interface, inside the test's own thread. The
 * constructor listens on a free port and wires each accepted socket to readRequest. readRequest
 * gathers bytes per socket in m_buffers, splits off each complete header block and records it in
 * m_requests. It then answers at once from m_responses (404 when the path has no entry) or parks
 * the socket in m_held until release(). answer writes one response and closes the connection.
 * Nothing happens until the test runs events, which is what waitUntil does.
 */
#include "loopback_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace LibTest {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    // Port 0 lets the system pick a free port; address() reads it back through serverPort().
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // With the socket as context object, this connection ends when the socket is
            // destroyed.
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { readRequest(socket); });
            // A connection may close while its request is being answered: its buffer goes
            // only with the socket itself.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // With m_server as context, the erase cannot run once the server object itself is
            // gone.
            QObject::connect(socket, &QObject::destroyed, &m_server,
                             [this, socket] { m_buffers.erase(socket); });
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The connections go with the server, after the tables their handlers use.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect();
    m_server.close();
}

QString LoopbackHttpServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LoopbackHttpServer::serve(const QByteArray &path, const Response &response)
{
    m_responses[path] = response;
}

std::vector<QByteArray> LoopbackHttpServer::requestedPaths() const
{
    std::vector<QByteArray> paths;
    for (const Request &request : m_requests)
        paths.push_back(request.path);
    return paths;
}

void LoopbackHttpServer::readRequest(QTcpSocket *socket)
{
    // operator[] makes an empty buffer the first time a socket sends data.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One request per connection is all the client needs; further ones on a kept-alive
    // connection are read the same way.
    for (int end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // Four more bytes drop the blank line, so the next pass searches only what followed it.
        buffer.remove(0, end + 4);
        Request request;
        // For "GET /a%20b HTTP/1.1" the path is "/a%20b"; value() gives an empty path when the
        // line is shorter.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.path = requestLine.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] =
                    lines[i].mid(colon + 1).trimmed();
        }
        m_requests.push_back(request);
        const auto found = m_responses.find(request.path);
        Response response;
        response.status = 404;
        if (found != m_responses.end())
            response = found->second;
        // A held request stays unanswered, while any further complete request on the socket is
        // still read.
        if (response.held) {
            m_held.emplace_back(socket, request.path);
            continue;
        }
        answer(socket, response);
    }
}

void LoopbackHttpServer::release(const QByteArray &path)
{
    // operator[] inserts a default 200 answer with an empty body for a path that was never served.
    Response response = m_responses[path];
    response.held = false;
    for (auto held = m_held.begin(); held != m_held.end();) {
        if (held->second == path) {
            answer(held->first, response);
            held = m_held.erase(held);
        } else {
            ++held;
        }
    }
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const Response &response)
{
    const bool withBody = response.status != 304;
    // A cut body "partial" of 7 bytes announces 1007, so the client sees the connection close
    // before the announced length arrives.
    const int announced = withBody ? response.body.size() + (response.cut ? 1000 : 0) : 0;
    QByteArray message = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                         + reasonPhrase(response.status) + "\r\n";
    message += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    if (!response.etag.isEmpty())
        message += "ETag: " + response.etag + "\r\n";
    message += "Connection: close\r\n\r\n";
    if (withBody)
        message += response.body;
    socket->write(message);
    socket->flush();
    // Each connection carries exactly one answer, as its Connection header says.
    socket->disconnectFromHost();
    ++m_answered;
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait below now and then, so that the time-out is seen.
    QTimer tick;
    tick.start(10);
    while (!condition()) {
        if (clock.hasExpired(timeoutMs))
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace LibTest
