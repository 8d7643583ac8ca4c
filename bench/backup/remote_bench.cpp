// Transfers 1,000 objects of 64 KiB through the WebDAV and S3 clients against
// local servers (rclone, moto), and the same with curl on one kept-alive
// connection and with rclone copy.
// Run on demand: build-*/bench/backup_remote_bench [objects] [webdav|s3]
#include "backup/src/service/storage/minio_storage_client.h"
#include "backup/src/service/storage/s3_client.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>

using namespace backup;

namespace {

// Must stay a multiple of 4: the payloads are filled as 32-bit words, 65,536 / 4 = 16,384 of them.
constexpr int kObjectSize = 64 * 1024;
// WebDAV goes one request at a time, as the engine sends it, and so does the
// curl baseline on its one connection.
constexpr int kInFlightWebDav = 1;
constexpr int kInFlightS3 = 8;

// Listening on port 0 lets the system pick an unused port. The probe closes on return, which is
// what lets the server started next bind that number.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Each of the 400 tries waits up to 100 ms for a connection and then sleeps 50 ms. Where
// connections are refused at once that is about 20 seconds in all, and at most about a minute. A
// new socket for each try carries no state over from a failed one.
bool waitForPort(int port)
{
    for (int i = 0; i < 400; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    return false;
}

struct Server
{
    QProcess process;
    // Nobody reads a server's log while a timed tool runs, and moto logs every
    // request: a full pipe would stall the server in the middle of a run.
    Server()
    {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    ~Server()
    {
        // Asks the process to end, and forces it after 3 seconds. waitForFinished also returns
        // false for a process that is not running, in which case kill has no effect. The last wait
        // lets a killed process go before the QProcess member is destroyed.
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(2000);
    }
};

bool run(const QString &program, const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
         QByteArray *out = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A tool that cannot start, runs longer than 10 minutes or exits with a non-zero code counts
    // as failed. `out` is then left as it was.
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
    // The output is passed on as the tool printed it, with its final newline; the caller trims it.
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

// Runs `op(i)` for every object with a few requests in flight at once.
template<typename Op>
double transfer(int count, int inFlight, Op op)
{
    QElapsedTimer timer;
    timer.start();
    // All workers draw from this one counter. Nothing suspends between the test and next++, so as
    // long as they resume on one thread each index goes to exactly one worker.
    int next = 0;
    // A coroutine lambda refers to its closure and does not copy it. `worker`, `next` and `op`
    // therefore have to outlive every task, which holds because the wait below returns only when
    // all of them are done.
    auto worker = [&]() -> QCoro::Task<void> {
        while (next < count) {
            const int i = next++;
            co_await op(i);
        }
    };
    auto all = [&]() -> QCoro::Task<void> {
        std::vector<QCoro::Task<void>> workers;
        // A QCoro task starts running when it is called, so the requests are already under way
        // before the first co_await. With 3 objects and 8 workers, those that find no index left
        // simply end.
        for (int w = 0; w < inFlight; ++w)
            workers.push_back(worker());
        // Waiting for them in order costs nothing, as the others go on while one is awaited.
        for (auto &w : workers)
            co_await std::move(w);
    };
    base::test::wait(all());
    // Objects per second: 1,000 objects in 2,500 ms give 400. The lower bound of 1 ms avoids a
    // division by zero on a very short run.
    return count * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

// The same rate for an outside tool, its process start included. A failed run gives 0, which shows
// up as 0.0 in the report.
double timed(const std::function<bool()> &fn, int count)
{
    QElapsedTimer timer;
    timer.start();
    if (!fn())
        return 0;
    return count * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

// curl over one kept-alive connection: the objects listed in config files of
// 500 each (moto stops answering curl after some 830 requests on one connection).
bool curlUpload(const QString &configPath, const QString &source, const QString &baseUrl, int count,
                const QStringList &extra)
{
    constexpr int batch = 500;
    // 1,000 objects take two curl runs, 0 to 499 and 500 to 999. Opening with WriteOnly empties
    // the config file, so no batch repeats the entries of the one before.
    for (int first = 0; first < count; first += batch) {
        QFile config(configPath);
        if (!config.open(QIODevice::WriteOnly))
            return false;
        for (int i = first; i < std::min(count, first + batch); ++i) {
            // One url, upload-file and output entry for each object, which curl pairs up in order.
            // %2 appears twice and is filled both times by the same index.
            config.write(QString("url = \"%1/obj-%2\"\nupload-file = \"%3/obj-%2\"\noutput = \"/dev/null\"\n")
                             .arg(baseUrl)
                             .arg(i)
                             .arg(source)
                             .toUtf8());
        }
        // Closing writes out what QFile still buffers; curl would otherwise read a cut-off list.
        config.close();
        // No "Expect: 100-continue" (our clients send none): a server that does not
        // answer it would cost curl a second per object.
        if (!run("curl", QStringList{"--silent", "--show-error", "--fail", "--header", "Expect:", "-K", configPath} + extra))
            return false;
    }
    return true;
}

void report(const char *what, const char *direction, const char *tool, double objectsPerSecond)
{
    std::printf("%-7s %-9s %-26s %8.1f objects/s\n", what, direction, tool, objectsPerSecond);
    // Flushed line by line so that each result is seen when it is measured, even if the output
    // goes to a pipe.
    std::fflush(stdout);
}

// Keeps a server together with its address. Destroying it stops the process, so it has to live as
// long as anything that talks to baseUrl.
struct ServerProcess
{
    Server server;
    QString baseUrl;
};

// Returns null if the port does not open in time; the process is then ended by the Server
// destructor. Callers check first that moto_server is installed.
std::unique_ptr<ServerProcess> startMoto()
{
    auto s3 = std::make_unique<ServerProcess>();
    const int port = freePort();
    s3->server.process.start(QStandardPaths::findExecutable("moto_server"), {"-H", "127.0.0.1", "-p", QString::number(port)});
    if (!waitForPort(port))
        return nullptr;
    s3->baseUrl = QString("http://127.0.0.1:%1").arg(port);
    return s3;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();  // "webdav" or "s3"
    QTemporaryDir work;
    const QString source = work.filePath("source");
    QDir().mkpath(source);
    // Our clients send from these buffers while curl and rclone read the same bytes from the files
    // under `source`.
    QList<QByteArray> payloads;
    for (int i = 0; i < count; ++i) {
        // The buffer may start uninitialized because fillRange overwrites all of it. Random
        // content also keeps compression from favouring a tool.
        QByteArray bytes(kObjectSize, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), kObjectSize / 4);
        QFile f(QString(source + QStringLiteral("/obj-%1").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        payloads.append(bytes);
    }
    std::printf("%d objects of %d KiB; WebDAV one request at a time; S3 one at a time and %d in flight\n", count,
                kObjectSize / 1024, kInFlightS3);
    const bool haveCurl = !QStandardPaths::findExecutable("curl").isEmpty();
    const bool haveRclone = !QStandardPaths::findExecutable("rclone").isEmpty();
    // rclone takes the password of a WebDAV remote only in its obscured form, whereas `rclone
    // serve` below is given the plain one.
    QByteArray obscured;
    if (haveRclone)
        run("rclone", {"obscure", "p"}, QProcessEnvironment::systemEnvironment(), &obscured);

    // The empty branch skips WebDAV without printing the "skipped" line, which is meant for a
    // missing rclone.
    if (only == u"s3") {
    } else if (haveRclone) {
        // Lives only in this branch, so the WebDAV server is stopped before the S3 runs start.
        Server dav;
        const int port = freePort();
        const QString root = work.filePath("dav");
        QDir().mkpath(root);
        // The config path is a file this program does not create, which keeps the user's own
        // rclone settings out of the run.
        dav.process.start("rclone", {"serve", "webdav", root, "--addr", QString("127.0.0.1:%1").arg(port), "--user", "u",
                                     "--pass", "p", "--config", work.filePath("none.conf"), "--log-level", "ERROR"});
        if (waitForPort(port)) {
            const QString base = QString("http://127.0.0.1:%1").arg(port);
            WebDAVStorageClient client(base, QString("u"), QString("p"));
            // The path and the bytes are made inside the coroutine and moved into the call.
            // Copying a QByteArray only shares its data, so no 64 KiB copy is timed here.
            const double up = transfer(count, kInFlightWebDav, [&](int i) -> QCoro::Task<void> {
                QString path = QStringLiteral("ours/objs/obj-%1").arg(i);
                QByteArray bytes = payloads[i];
                co_await client.writeFile(std::move(path), std::move(bytes));
            });
            report("WebDAV", "upload", "ours", up);
            if (haveCurl) {
                // A WebDAV PUT does not create missing parent collections, so the target folder is
                // made first, outside the timing.
                run("curl", {"--silent", "--fail", "-u", "u:p", "-X", "MKCOL", base + "/curl/"});
                report("WebDAV", "upload", "curl, one connection",
                       timed([&] { return curlUpload(work.filePath("dav.curl"), source, base + "/curl", count, {"-u", "u:p"}); },
                             count));
            }
            const QStringList remote = {"--webdav-url", base, "--webdav-user", "u", "--webdav-pass",
                                        QString::fromUtf8(obscured.trimmed()), "--config", work.filePath("none.conf")};
            report("WebDAV", "upload", "rclone copy",
                   timed([&] { return run("rclone", QStringList{"copy", source, ":webdav:tool"} + remote); }, count));
            // Reads back what the upload above stored, so the uploads have to come first. The same
            // goes for rclone, which later downloads the "tool" folder it filled.
            const double down = transfer(count, kInFlightWebDav, [&](int i) -> QCoro::Task<void> {
                QString path = QStringLiteral("ours/objs/obj-%1").arg(i);
                QString local = work.filePath(QStringLiteral("dav-down/obj-%1").arg(i));
                co_await client.downloadFile(std::move(path), std::move(local));
            });
            report("WebDAV", "download", "ours", down);
            report("WebDAV", "download", "rclone copy",
                   timed([&] { return run("rclone", QStringList{"copy", ":webdav:tool", work.filePath("rclone-down")} + remote); },
                         count));
        }
    } else {
        std::printf("WebDAV  skipped: rclone is not installed\n");
    }

    // Again an empty branch, so that leaving S3 out on request is not reported as a missing
    // moto_server.
    if (only == u"webdav") {
    } else if (!QStandardPaths::findExecutable("moto_server").isEmpty()) {
        // A fresh server for each run: moto slows down as it fills.
        for (const int inFlight : {1, kInFlightS3}) {
            const auto s3 = startMoto();
            if (!s3)
                return 1;
            MinioStorageClient client(s3->baseUrl, "test", "test", "bench", std::nullopt);
            // The bucket has to exist before the first write; making it is not timed.
            base::test::wait(client.s3().createBucket());
            const double up = transfer(count, inFlight, [&](int i) -> QCoro::Task<void> {
                QString path = QStringLiteral("ours/obj-%1").arg(i);
                QByteArray bytes = payloads[i];
                co_await client.writeFile(std::move(path), std::move(bytes));
            });
            report("S3", "upload", inFlight == 1 ? "ours" : "ours, 8 in flight", up);
            const double down = transfer(count, inFlight, [&](int i) -> QCoro::Task<void> {
                QString path = QStringLiteral("ours/obj-%1").arg(i);
                // The folder name carries the request count, s3-down-1 and s3-down-8, so the
                // second round does not find the files of the first.
                QString local = work.filePath(QStringLiteral("s3-down-%1/obj-%2").arg(inFlight).arg(i));
                co_await client.downloadFile(std::move(path), std::move(local));
            });
            report("S3", "download", inFlight == 1 ? "ours" : "ours, 8 in flight", down);
        }
        if (haveCurl) {
            const auto s3 = startMoto();
            if (!s3)
                return 1;
            // curl signs this request itself; the string names the region and the service that go
            // into the signature. The PUT on the bare bucket path creates the bucket on the new
            // server.
            run("curl", {"--silent", "--fail", "-X", "PUT", "--aws-sigv4", "aws:amz:us-east-1:s3", "--user", "test:test",
                         s3->baseUrl + "/bench"});
            report("S3", "upload", "curl, one connection",
                   timed([&] {
                       return curlUpload(work.filePath("s3.curl"), source, s3->baseUrl + "/bench/curl", count,
                                         {"--aws-sigv4", "aws:amz:us-east-1:s3", "--user", "test:test"});
                   }, count));
        }
        if (haveRclone) {
            const auto s3 = startMoto();
            if (!s3)
                return 1;
            // ":s3:" names a remote without a config entry, so endpoint, keys and region all have
            // to come from these flags.
            const QStringList remote = {"--s3-provider", "Other", "--s3-endpoint", s3->baseUrl, "--s3-access-key-id", "test",
                                        "--s3-secret-access-key", "test", "--s3-region", "us-east-1",
                                        "--config", work.filePath("none.conf")};
            // A custom CA bundle makes rclone's S3 backend refuse its own transport; loopback needs none.
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove("AWS_CA_BUNDLE");
            // The changed environment has to go to both rclone calls, since run() otherwise uses
            // the system one.
            run("rclone", QStringList{"mkdir", ":s3:bench"} + remote, env);
            report("S3", "upload", "rclone copy",
                   timed([&] { return run("rclone", QStringList{"copy", source, ":s3:bench/tool"} + remote, env); }, count));
        }
    } else {
        std::printf("S3      skipped: moto_server is not installed\n");
    }
    // A failed tool shows as a rate of 0.0 and a line on stderr, not in the exit code. Only a moto
    // server that does not come up ends the run with 1.
    return 0;
}
