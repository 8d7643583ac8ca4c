// A note search over 10,000 notes: 2,000 sequential tools/call of
// search_notes through the MCP SDK client against the in-app server, and the
// same search called directly on the note service in the same run. Prints
// calls per second and p99 latency of both; the difference is the protocol's.
#include "app/entity/space_config.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"

#include "base/testing/wait.h"

#include <qcoro/qcoroprocess.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrio;
using base::test::wait;
using namespace std::chrono_literals;

namespace {

constexpr int kNotes = 10000;
constexpr int kCalls = 2000;
// The plan written for the SDK client spells this word out again in its JSON, so the two must be
// changed together or the two measurements search for different things.
const QString kKeyword = QStringLiteral("roadmap");

void seed(const QString &path)
{
    // Opens its own connection, without the create flag: the file and its zolt_note table must
    // already exist, otherwise this or the first prepared statement throws.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction tx(db);
    SQLite::Statement note(db, "INSERT INTO zolt_note (uuid, userId, title, noteType, textContent, previewContent, "
                               "deleted, createTime, updateTime) VALUES (?, 0, ?, 'rich', ?, ?, 0, ?, ?)");
    for (int i = 0; i < kNotes; ++i) {
        char uuid[40];
        // The number is padded to 12 digits, so note 42 ends in 000000000042. The result is 36
        // characters plus the terminator and fits the 40 bytes.
        std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", i);
        note.bind(1, uuid);
        note.bind(2, "Meeting notes " + std::to_string(i));
        // One note in 500 mentions the searched word.
        const std::string text = std::string("Plain text of the note body, about work. ")
                                 + (i % 500 == 0 ? "quarterly roadmap " : "") + std::to_string(i);
        note.bind(3, text);
        // The first 40 bytes end with "about work.", so the searched word appears in textContent
        // but never in the preview. The text is plain ASCII, so the cut cannot split a character.
        note.bind(4, text.substr(0, 40));
        note.bind(5, static_cast<int64_t>(1700000000000LL + i * 1000LL));
        note.bind(6, static_cast<int64_t>(1700000000000LL + i * 1000LL));
        note.exec();
        note.reset();
    }
    tx.commit();
}

// Takes the values by copy, since it sorts them, and needs at least one. The index is rounded to
// the nearest rank: for 2,000 values p 0.99 gives 1979.01 + 0.5, so index 1979.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[index];
}

// Throughput comes from totalMs and not from the latencies: 2,000 calls in 4,000 ms print as 500
// calls/s.
void report(const char *name, const std::vector<double> &latenciesMs, double totalMs)
{
    std::printf("%-22s %8.0f calls/s   p50 %7.3f ms   p99 %7.3f ms\n", name, double(latenciesMs.size()) * 1000.0 / totalMs,
                percentile(latenciesMs, 0.5), percentile(latenciesMs, 0.99));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // Set before the first service call, so whatever reads the variable from here on finds the
    // temporary folder.
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // Without the variable the path is relative, and the bench has to be started from the source
    // root.
    const QString script = qEnvironmentVariable("TAVRIO_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/app/tests/service/mcp/sdk_client.mjs");
    if (node.isEmpty() || !QFile::exists(script)) {
        std::printf("mcp_bench: node or the SDK client script is missing\n");
        return 1;
    }

    wait(ConfigServiceImpl::instance().init(home.filePath(QStringLiteral("config"))));
    const QString spaceId = QStringLiteral("bench");
    SpaceConfig space;
    space.uuid = spaceId;
    space.storagePath = home.filePath(QStringLiteral("space"));
    wait(SpaceConfigService::instance().addConfig(space));
    wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    auto &notes = NoteServiceImpl::getInstance(spaceId);
    // The result is dropped on purpose. This first search goes through the service before seed()
    // runs, which needs an existing database with its table.
    wait(notes.queryNoteList(kKeyword, {}, QString(), std::nullopt));
    seed(wait(SpaceUtil::getDatabasePath(spaceId)));
    // Of the seeded notes 20 hold the word (0, 500, up to 9500). Printing the count shows that the
    // search finds something before it is timed.
    const auto found = wait(notes.queryNoteList(kKeyword, {}, QString(), std::nullopt));
    std::printf("%d notes, search \"%s\" finds %lld\n", kNotes, qPrintable(kKeyword), qlonglong(found.size()));

    std::vector<double> direct;
    QElapsedTimer total;
    // The total runs across the whole loop and so includes the small cost of the timers and of
    // storing the readings.
    total.start();
    for (int i = 0; i < kCalls; ++i) {
        QElapsedTimer one;
        one.start();
        wait(notes.queryNoteList(kKeyword, {}, QString(), std::nullopt));
        direct.push_back(one.nsecsElapsed() / 1e6);
    }
    const double directMs = total.nsecsElapsed() / 1e6;

    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe is closed again before the server
    // starts, because the server has to listen on that same port.
    probe.listen(QHostAddress::LocalHost, 0);
    MCPConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = probe.serverPort();
    probe.close();
    wait(MCPManager::instance().restart(config));

    const QString planFile = home.filePath(QStringLiteral("plan.json"));
    QFile plan(planFile);
    plan.open(QIODevice::WriteOnly);
    plan.write(QByteArray(R"({"repeat":)") + QByteArray::number(kCalls)
               + R"(,"calls":[{"name":"search_notes","arguments":{"keyword":"roadmap","limit":10}}]})");
    plan.close();
    QProcess client;
    // The client's error output goes straight to the console, which leaves its standard output
    // holding the JSON report alone.
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    total.restart();
    client.start(node, {script, QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port), planFile});
    // Waiting by co_await keeps this thread's event loop turning, which a blocking wait would not,
    // while the server in this same process answers the client. The outer limit is 10 seconds
    // longer, so the inner one runs out first.
    wait([](QProcess *p) -> QCoro::Task<void> { co_await qCoro(p).waitForFinished(600s); }(&client), 610s);
    const double wallMs = total.nsecsElapsed() / 1e6;
    // With exceptions switched off, bad or empty output gives a discarded value, which has to be
    // tested before anything is looked up in it.
    const base::Json out = base::Json::parse(client.readAllStandardOutput().toStdString(), nullptr, false);
    // A report with fewer or more latencies than kCalls also counts as a failure, so both rows
    // printed below rest on the same number of calls.
    if (out.is_discarded() || out.contains("failure") || out["latenciesUs"].size() != size_t(kCalls)) {
        std::printf("mcp_bench: the SDK client failed: %s\n", out.is_discarded() ? "no report" : out.dump().c_str());
        return 1;
    }
    std::vector<double> overMcp;
    double mcpMs = 0;
    for (const auto &us : out["latenciesUs"]) {
        overMcp.push_back(us.get<double>() / 1000.0);
        // The client's total is the sum of its latencies, so node start-up, the handshake and gaps
        // between calls stay out of calls/s. The wall time printed last includes them.
        mcpMs += overMcp.back();
    }
    std::printf("%d sequential calls each\n", kCalls);
    report("direct note service", direct, directMs);
    report("MCP tools/call (SDK)", overMcp, mcpMs);
    std::printf("client process wall time %.0f ms (node start-up and handshake included)\n", wallMs);
    // Stops the server while the application object still exists.
    wait(MCPManager::instance().stopServer());
    return 0;
}
