#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the network tests: it answers fixed routes, records
// every request, and can hang, trickle or leave out the length. It runs on the test's thread and
// is served by the nested event loops of the code under test.

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace NetTest {

struct Route {
  int status = 200;
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  bool sendLength = true;  // false: no Content-Length, the end of the body is the connection's end
  qsizetype announcedLength = -1;  // >= 0: the Content-Length sent instead of the body's (a reply cut short)
  bool hang = false;       // never answer
  int trickleBytes = 0;    // > 0: send the body in pieces of this size, one every `trickleMs`
  int trickleMs = 20;
};

struct Request {
  QByteArray method;
  QByteArray target;  // path and query
  QMap<QByteArray, QByteArray> headers;  // names in lower case
};

class LocalHttpServer {
public:
  LocalHttpServer();
  ~LocalHttpServer();

  /// The address of a path on this server, "http://127.0.0.1:<port><path>".
  QString url(const QString& path) const;
  QString base() const;

  void route(const QByteArray& target, const Route& answer) { routes[target] = answer; }
  void serve(const QByteArray& target, const QByteArray& body) {
    Route r;
    r.body = body;
    routes[target] = r;
  }
  void redirect(const QByteArray& target, const QByteArray& location, int status = 302) {
    Route r;
    r.status = status;
    r.headers.append({"Location", location});
    routes[target] = r;
  }

  /// Requests received so far, in order.
  QList<Request> requests;
  bool received(const QByteArray& target) const;

private:
  void onConnection();
  void onData(QTcpSocket* socket);
  void answer(QTcpSocket* socket, const Request& request);

  QMap<QByteArray, Route> routes;
  QMap<QTcpSocket*, QByteArray> pending;
  QTcpServer server;  // last: its sockets go first, while the maps above still exist
};

/// The test program's application object: a QApplication on the offscreen platform when none
/// exists yet.
QCoreApplication& application();

/// A fixture's first member: the application exists before any socket or timer is made.
struct WithApplication {
  WithApplication() { application(); }
};

}  // namespace NetTest
