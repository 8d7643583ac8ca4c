// Transfers 2,000 objects of 64 KiB through the WebDAV and S3 clients against
// local servers (rclone, moto), and the same with rclone copy and aws s3 cp.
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

constexpr int kObjectSize = 64 * 1024;
// WebDAV goes one request at a time, as the engine sends it: parallel MKCOLs of
// one collection make rclone answer 423 (locked).
constexpr int kInFlightWebDav = 1;
constexpr int kInFlightS3 = 8;

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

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
    ~Server()
    {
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
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return false;
    }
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
    int next = 0;
    auto worker = [&]() -> QCoro::Task<void> {
        while (next < count) {
            const int i = next++;
            co_await op(i);
        }
    };
    auto all = [&]() -> QCoro::Task<void> {
        std::vector<QCoro::Task<void>> workers;
        for (int w = 0; w < inFlight; ++w)
            workers.push_back(worker());
        for (auto &w : workers)
            co_await std::move(w);
    };
    base::test::wait(all());
    return count * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

double timed(const std::function<bool()> &fn, int count)
{
    QElapsedTimer timer;
    timer.start();
    if (!fn())
        return 0;
    return count * 1000.0 / std::max<qint64>(1, timer.elapsed());
}

void report(const char *what, double ours, double up, double oursDown, double down, const char *tool)
{
    std::printf("%-7s upload   ours %8.1f objects/s   %-16s %8.1f objects/s\n", what, ours, tool, up);
    std::printf("%-7s download ours %8.1f objects/s   %-16s %8.1f objects/s\n", what, oursDown, tool, down);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();  // "webdav" or "s3"
    QTemporaryDir work;
    const QString source = work.filePath("source");
    QDir().mkpath(source);
    QList<QByteArray> payloads;
    for (int i = 0; i < count; ++i) {
        QByteArray bytes(kObjectSize, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), kObjectSize / 4);
        QFile f(QString(source + QStringLiteral("/obj-%1").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        payloads.append(bytes);
    }
    std::printf("%d objects of %d KiB; our clients: WebDAV %d, S3 %d requests in flight\n", count, kObjectSize / 1024,
                kInFlightWebDav, kInFlightS3);

    if (only == u"s3") {
    } else if (!QStandardPaths::findExecutable("rclone").isEmpty()) {
        Server dav;
        const int port = freePort();
        const QString root = work.filePath("dav");
        QDir().mkpath(root);
        dav.process.start("rclone", {"serve", "webdav", root, "--addr", QString("127.0.0.1:%1").arg(port), "--user", "u",
                                     "--pass", "p", "--config", work.filePath("none.conf"), "--log-level", "ERROR"});
        if (waitForPort(port)) {
            const QString base = QString("http://127.0.0.1:%1").arg(port);
            WebDAVStorageClient client(base, QString("u"), QString("p"));
            const double up = transfer(count, kInFlightWebDav, [&](int i) -> QCoro::Task<void> {
                QString path = QStringLiteral("ours/objs/obj-%1").arg(i);
                QByteArray bytes = payloads[i];
                co_await client.writeFile(std::move(path), std::move(bytes));
            });
            const double down = transfer(count, kInFlightWebDav, [&](int i) -> QCoro::Task<void> {
                QString path = QStringLiteral("ours/objs/obj-%1").arg(i);
                QString local = work.filePath(QStringLiteral("dav-down/obj-%1").arg(i));
                co_await client.downloadFile(std::move(path), std::move(local));
            });
            QByteArray obscured;
            run("rclone", {"obscure", "p"}, QProcessEnvironment::systemEnvironment(), &obscured);
            const QStringList remote = {"--webdav-url", base, "--webdav-user", "u", "--webdav-pass",
                                        QString::fromUtf8(obscured.trimmed()), "--config", work.filePath("none.conf")};
            const double toolUp = timed([&] { return run("rclone", QStringList{"copy", source, ":webdav:tool"} + remote); }, count);
            const double toolDown = timed(
                [&] { return run("rclone", QStringList{"copy", ":webdav:tool", work.filePath("rclone-down")} + remote); }, count);
            report("WebDAV", up, toolUp, down, toolDown, "rclone copy");
        }
    } else {
        std::printf("WebDAV  skipped: rclone is not installed\n");
    }

    if (only == u"webdav") {
    } else if (!QStandardPaths::findExecutable("moto_server").isEmpty() && !QStandardPaths::findExecutable("aws").isEmpty()) {
        Server s3;
        const int port = freePort();
        s3.process.start(QStandardPaths::findExecutable("moto_server"), {"-H", "127.0.0.1", "-p", QString::number(port)});
        if (waitForPort(port)) {
            const QString endpoint = QString("http://127.0.0.1:%1").arg(port);
            MinioStorageClient client(endpoint, "test", "test", "bench", std::nullopt);
            base::test::wait(client.s3().createBucket());
            const double up = transfer(count, kInFlightS3, [&](int i) -> QCoro::Task<void> {
                QString path = QStringLiteral("ours/obj-%1").arg(i);
                QByteArray bytes = payloads[i];
                co_await client.writeFile(std::move(path), std::move(bytes));
            });
            const double down = transfer(count, kInFlightS3, [&](int i) -> QCoro::Task<void> {
                QString path = QStringLiteral("ours/obj-%1").arg(i);
                QString local = work.filePath(QStringLiteral("s3-down/obj-%1").arg(i));
                co_await client.downloadFile(std::move(path), std::move(local));
            });
            // A fresh server for the baseline: moto slows down as it fills.
            Server s3b;
            const int portB = freePort();
            s3b.process.start(QStandardPaths::findExecutable("moto_server"), {"-H", "127.0.0.1", "-p", QString::number(portB)});
            if (!waitForPort(portB))
                return 1;
            const QString endpointB = QString("http://127.0.0.1:%1").arg(portB);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("AWS_ACCESS_KEY_ID", "test");
            env.insert("AWS_SECRET_ACCESS_KEY", "test");
            env.insert("AWS_DEFAULT_REGION", "us-east-1");
            const QStringList ep = {"--endpoint-url", endpointB, "--only-show-errors"};
            run("aws", {"--endpoint-url", endpointB, "s3", "mb", "s3://bench"}, env);
            const double toolUp = timed(
                [&] { return run("aws", ep + QStringList{"s3", "cp", "--recursive", source, "s3://bench/tool/"}, env); }, count);
            const double toolDown = timed(
                [&] { return run("aws", ep + QStringList{"s3", "cp", "--recursive", "s3://bench/tool/", work.filePath("aws-down")}, env); },
                count);
            report("S3", up, toolUp, down, toolDown, "aws s3 cp");
        }
    } else {
        std::printf("S3      skipped: moto_server or aws is not installed\n");
    }
    return 0;
}
