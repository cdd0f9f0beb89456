/*
 * Answers HTTP requests from a table of prepared replies, driven by Qt signals, so a request waits
 * until an event loop runs on the server's thread. A connection's bytes gather in `pending` until
 * the blank line that ends the headers; the request is then parsed, kept in `requests` and looked
 * up in `routes` by its exact target, query included.
 */
#include "LocalHttpServer.h"

#include <QApplication>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace NetTest {

LocalHttpServer::LocalHttpServer() {
  // Port 0 lets the system pick a free port, which base() reads back, so test programs running
  // side by side do not collide.
  server.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server, &QTcpServer::newConnection, &server, [this] { onConnection(); });
}

LocalHttpServer::~LocalHttpServer() { server.close(); }

QString LocalHttpServer::base() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
}

QString LocalHttpServer::url(const QString& path) const { return base() + path; }

bool LocalHttpServer::received(const QByteArray& target) const {
  for (const Request& r : requests) {
    if (r.target == target) return true;
  }
  return false;
}

void LocalHttpServer::onConnection() {
  while (QTcpSocket* socket = server.nextPendingConnection()) {
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onData(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
      // The map is keyed by the socket's address, which a later socket may reuse, so the entry
      // must go with the socket. deleteLater() is needed because the socket is still emitting this
      // signal.
      pending.remove(socket);
      socket->deleteLater();
    });
  }
}

void LocalHttpServer::onData(QTcpSocket* socket) {
  QByteArray& buffer = pending[socket];
  buffer += socket->readAll();
  const int end = buffer.indexOf("\r\n\r\n");
  if (end < 0) return;
  const QList<QByteArray> lines = buffer.left(end).split('\n');
  buffer.clear();
  Request request;
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  for (int i = 1; i < lines.size(); ++i) {
    const int colon = lines[i].indexOf(':');
    // Only the first colon splits, so "Host: localhost:8080" is stored as host with
    // localhost:8080. Trimming also takes off the carriage return that split('\n') leaves.
    if (colon > 0) request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  requests.append(request);
  answer(socket, request);
}

void LocalHttpServer::answer(QTcpSocket* socket, const Request& request) {
  Route route;
  if (routes.contains(request.target)) {
    route = routes.value(request.target);
  } else {
    route.status = 404;
    route.body = "not here";
  }
  if (route.hang) return;
  QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + " Status\r\n";
  for (const auto& header : route.headers) head += header.first + ": " + header.second + "\r\n";
  if (route.sendLength) {
    // With a body of 5 bytes and announcedLength 10 the client is told 10 and gets 5; with -1 it
    // is told 5.
    const qsizetype length = route.announcedLength >= 0 ? route.announcedLength : route.body.size();
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  if (route.trickleBytes <= 0) {
    socket->write(route.body);
    socket->disconnectFromHost();
    return;
  }
  // Trickle the body until it is sent or the client has gone.
  auto offset = std::make_shared<qsizetype>(0);
  auto* timer = new QTimer(socket);
  QPointer<QTcpSocket> guarded(socket);
  QObject::connect(timer, &QTimer::timeout, socket, [guarded, timer, offset, route] {
    if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) {
      timer->stop();
      return;
    }
    // mid() shortens the last piece: 10 bytes by 4 go out as 4, 4 and 2, and the offset of 12 then
    // stops the timer.
    guarded->write(route.body.mid(*offset, route.trickleBytes));
    *offset += route.trickleBytes;
    if (*offset >= route.body.size()) {
      timer->stop();
      guarded->disconnectFromHost();
    }
  });
  timer->start(route.trickleMs);
}

QCoreApplication& application() {
  if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "kvAppTests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace NetTest
