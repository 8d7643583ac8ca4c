#pragma once

#include "backup/tests/scripted_http_server.h"

#include <QString>

#include <functional>
#include <optional>

namespace backup::test {

// Passes one request on to an upstream HTTP server and hands back its answer;
// 502 when the upstream does not answer. Blocks until it has the answer.
ScriptedHttpServer::Reply forwardRequest(const QString &upstreamUrl, const ScriptedHttpServer::Request &request);

// Stands in front of a real storage server and passes every request on,
// except those the test's fault answers itself: a 500, a dropped connection,
// an object that is gone. For the answers a real server does not give on demand.
class FaultyProxy final
{
public:
    using Fault = std::function<std::optional<ScriptedHttpServer::Reply>(const ScriptedHttpServer::Request &)>;

    explicit FaultyProxy(QString upstreamUrl);

    QString url() const { return _server.url(); }
    // None passes everything on.
    void setFault(Fault fault) { _fault = std::move(fault); }
    // Requests the fault answered.
    int faults() const { return _faults; }
    // Every request that came, answered by the fault or passed on.
    const QList<ScriptedHttpServer::Request> &requests() const { return _server.requests; }

    static ScriptedHttpServer::Reply dropped();
    // Kept unanswered until releaseHeld: a storage that is slow to answer.
    static ScriptedHttpServer::Reply held();
    // Passes the held requests on and gives each its real answer.
    void releaseHeld();
    int heldCount() const { return _server.heldCount(); }

private:
    QString _upstream;
    Fault _fault;
    int _faults = 0;
    ScriptedHttpServer _server;
};

} // namespace backup::test
