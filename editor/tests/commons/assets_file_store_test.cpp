#include "editor/commons/service/assets_file_store.h"

#include "base/next_signal.h"
#include "base/safe_path.h"
#include "base/testing/temp_home.h"
#include "base/testing/unaccepted_port.h"
#include "base/testing/wait.h"
#include "editor/tests/commons/fake_importer.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace editor::test {
namespace {

using base::test::wait;

// A loopback HTTP server answering raw responses by request path; a path
// without an answer is accepted and never answered.
class FakeWeb
{
public:
    FakeWeb()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    const QByteArray path = request.split(' ').value(1);
                    if (resets.contains(path)) {
                        // Linger 0: the close sends a reset, not a FIN.
                        const linger hard{1, 0};
                        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                        socket->abort();
                        return;
                    }
                    if (!answers.contains(path))
                        return;
                    const auto reply = [this, socket, path] {
                        const QByteArray all = answers.value(path);
                        const auto finish = [this, socket, path] {
                            if (!keepOpen.contains(path))
                                socket->disconnectFromHost();
                        };
                        if (!pauses.contains(path)) {
                            socket->write(all);
                            finish();
                            return;
                        }
                        // All but the last bytes of the body, then the rest after the pause.
                        const qsizetype cut = all.size() - 16;
                        socket->write(all.left(cut));
                        QTimer::singleShot(pauses.value(path), socket, [socket, rest = all.mid(cut), finish] {
                            socket->write(rest);
                            finish();
                        });
                    };
                    if (delays.contains(path))
                        QTimer::singleShot(delays.value(path), socket, reply);
                    else
                        reply();
                });
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }
    void answer(const QByteArray &path, const QByteArray &status, const QByteArray &headers, const QByteArray &body,
                bool withLength = true)
    {
        QByteArray raw = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + headers;
        if (withLength)
            raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        answers.insert(path, raw + "\r\n" + body);
    }

    QTcpServer server;
    QHash<QByteArray, QByteArray> answers;
    QSet<QByteArray> keepOpen;
    QSet<QByteArray> resets;
    QHash<QByteArray, int> delays;
    QHash<QByteArray, int> pauses;
};

class Store final : public ZoltFileAssetsImporter
{
public:
    explicit Store(QString root) : root(std::move(root)) {}
    QCoro::Task<QString> getRootDir() override
    {
        const QString copy = root;
        co_return copy;
    }
    QCoro::Task<void> uploadFile(QString id, QString path) override
    {
        uploads << id + u'=' + path;
        co_return;
    }
    QCoro::Task<std::optional<AssetFileInfo>> getFileInfo(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }

    QString root;
    QStringList uploads;
};

class AssetFiles : public ::testing::Test
{
protected:
    QStringList downloads() const { return QDir(home.path() + "/download").entryList(QDir::Files); }

    base::test::TempHome home;
    const QByteArray png = pngBytes(2, 3);
    FakeWeb web;
    Store store{home.path()};
};

struct SuffixCase
{
    const char *path;
    const char *headers;
    const char *suffix;
};

TEST_F(AssetFiles, DownloadTakesAPlainSuffixFromTheUrlOrTheHeaders)
{
    const SuffixCase cases[] = {
        {"/img/photo.jpg", "Content-Type: image/png\r\n", ".jpg"},
        {"/a/b.tar.gz", "", ".tar.gz"},
        {"/plain", "Content-Type: image/png\r\n", ".png"},
        {"/pdf", "Content-Type: image/png\r\nContent-Disposition: attachment; filename=\"r.pdf\"\r\n", ".pdf"},
        {"/inline", "Content-Type: image/png\r\nContent-Disposition: inline\r\n", ""},
        // What the answer names never reaches the path unfiltered.
        {"/evil1", "Content-Disposition: attachment; filename=\"../../.ssh/x.pub;rm -rf\"\r\n", ".pubrmrf"},
        {"/evil2", "Content-Disposition: attachment; filename=\"..\\\\..\\\\a.b/c\"\r\n", ""},
        {"/evil3", "Content-Disposition: attachment; filename=\"a.0123456789abcdefghij\"\r\n", ".0123456789abcde"},
        {"/evil4", "Content-Type: image/../../x\r\n", ".x"},
    };
    for (const SuffixCase &c : cases) {
        SCOPED_TRACE(c.path);
        web.answer(c.path, "200 OK", c.headers, png);
        const auto path = wait(store.downloadFile(web.url(QString::fromLatin1(c.path))));
        ASSERT_TRUE(path);
        EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(home.path() + "/download").absoluteFilePath());
        const QString name = QFileInfo(*path).fileName();
        EXPECT_EQ(name.mid(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.')), QString::fromLatin1(c.suffix));
        QFile file(*path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), png);
    }
}

TEST_F(AssetFiles, OnlyA200AnswerIsStored)
{
    web.answer("/missing.png", "404 Not Found", "", "nope");
    web.answer("/moved.png", "302 Found", "Location: /elsewhere.png\r\n", "");
    web.answer("/elsewhere.png", "200 OK", "", png);
    web.answer("/page.png", "200 OK", "Content-Type: image/png\r\n", "<html>not an image</html>");
    EXPECT_FALSE(wait(store.downloadFile(web.url("/page.png"))));
    EXPECT_FALSE(wait(store.downloadFile(web.url("/missing.png"))));
    EXPECT_FALSE(wait(store.downloadFile(web.url("/moved.png"))));
    EXPECT_TRUE(downloads().isEmpty());
}

TEST_F(AssetFiles, ABodyOverTheCapIsDropped)
{
    store.limits.maxBytes = 1000;
    web.answer("/big.png", "200 OK", "", QByteArray(5000, 'x'));
    web.answer("/unsized.png", "200 OK", "", QByteArray(5000, 'x'), false);
    web.answer("/fits.png", "200 OK", "", png);
    EXPECT_FALSE(wait(store.downloadFile(web.url("/big.png"))));
    EXPECT_FALSE(wait(store.downloadFile(web.url("/unsized.png"))));
    EXPECT_TRUE(downloads().isEmpty());
    EXPECT_TRUE(wait(store.downloadFile(web.url("/fits.png"))));
}

TEST_F(AssetFiles, AnAnswerThatNeverEndsTimesOut)
{
    store.limits.totalTimeoutMs = 200;
    store.limits.connectTimeoutMs = 20000;
    // Headers and part of a body, then nothing: only the overall deadline ends it.
    web.answers.insert("/slow.png", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npart");
    web.keepOpen.insert("/slow.png");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(wait(store.downloadFile(web.url("/slow.png"))));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(downloads().isEmpty());
}

// The connect time-out ends only a connection not made: a server slow to
// answer, or pausing inside the body, far longer than it still gives its image.
TEST_F(AssetFiles, ASlowButWorkingAnswerIsStored)
{
    store.limits.connectTimeoutMs = 100;
    web.answer("/slow-start.png", "200 OK", "", png);
    web.delays.insert("/slow-start.png", 600);
    web.answer("/slow-body.png", "200 OK", "", png);
    web.pauses.insert("/slow-body.png", 600);
    for (const char *path : {"/slow-start.png", "/slow-body.png"}) {
        SCOPED_TRACE(path);
        const std::optional<QString> stored = wait(store.downloadFile(web.url(QString::fromLatin1(path))));
        ASSERT_TRUE(stored);
        QFile file(*stored);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), png);
    }
    EXPECT_EQ(downloads().size(), 2);
}

struct BadAnswerCase
{
    const char *name;
    QString url;
};

// The connect time-out aborts a reply whose socket is still connecting, a
// reset or an unknown host ends it from inside the socket's handlers: the
// download gives up, keeps no file, and what it leaves behind goes without
// touching freed memory while the event loop runs on.
TEST_F(AssetFiles, ADownloadThatEndsBadlyGivesNothingAndLeavesNothingBehind)
{
    store.limits.connectTimeoutMs = 300;
    const base::test::UnacceptedPort unaccepted;
    ASSERT_NE(unaccepted.port(), 0);
    web.resets.insert("/reset.png");
    const BadAnswerCase cases[] = {
        {"is not accepted within the time-out", unaccepted.url(QStringLiteral("/late.png"))},
        {"resets the connection", web.url(QStringLiteral("/reset.png"))},
        {"host does not resolve", QStringLiteral("http://badge.invalid/status.svg")},
    };
    for (const BadAnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString &url = c.url;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(wait(store.downloadFile(url), std::chrono::seconds(20)));
        EXPECT_LT(clock.elapsed(), 15000);
        QElapsedTimer after;
        after.start();
        while (after.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(downloads().isEmpty());
    }
    // The store still downloads afterwards.
    web.answer("/fine.png", "200 OK", "", png);
    EXPECT_TRUE(wait(store.downloadFile(web.url("/fine.png"))));
}

TEST_F(AssetFiles, AssetFilePathKeepsNamesInsideTheAssetFolder)
{
    const QString dir = home.path() + "/assets/id1";
    EXPECT_EQ(wait(store.getAssetFilePath("id1")), dir + "/id1");
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(wait(store.getAssetFilePath("id1", "../../../etc/passwd")), dir + "/passwd");
    EXPECT_EQ(wait(store.getAssetFilePath("id1", "..\\..\\a b.png")), dir + "/ab.png");
    EXPECT_EQ(wait(store.getAssetFilePath("id1", "..")), dir + "/id1");
    EXPECT_EQ(wait(store.getAssetFilePath("id1", "id1/../../x.png")), dir + "/id1....x.png");
    EXPECT_EQ(wait(store.getAssetFilePath("a-1", "a-1.png")), home.path() + "/assets/a-1/a-1.png");
    QFile stored(dir + "/id1.png");
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly));
    stored.close();
    EXPECT_EQ(wait(store.getAssetFilePath("id1")), dir + "/id1.png");
}

TEST_F(AssetFiles, AnAssetIdThatIsNoPlainFolderNameMakesNothing)
{
    const char *ids[] = {"a/../../b.png", "../b", "..", ".", "", "a\\..\\..\\b", "/tmp/x", "a/b"};
    for (const char *id : ids) {
        SCOPED_TRACE(id);
        EXPECT_THROW(wait(store.getAssetFilePath(QString::fromUtf8(id))), base::UnsafePathError);
        EXPECT_THROW(wait(store.getAssetFilePath(QString::fromUtf8(id), "x.png")), base::UnsafePathError);
    }
    // Nothing was made beside or above the asset folder, nor in it.
    for (const char *outside : {"/b.png", "/b", "/../b"})
        EXPECT_FALSE(QFileInfo::exists(home.path() + outside)) << outside;
    EXPECT_TRUE(QDir(home.path() + "/assets").isEmpty());
}

TEST_F(AssetFiles, CopyMakesANewAssetAndUploadsIt)
{
    const QString source = home.file("pic.x;y.jpeg");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    file.close();
    const auto info = wait(store.copyFile(source));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->path.toStdString(),
              QString(home.path() + "/assets/" + info->uuid + "/" + info->uuid + ".xy.jpeg").toStdString());
    EXPECT_EQ(store.uploads, QStringList{info->uuid + u'=' + info->path});
    QFile copied(info->path);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "data");
}

TEST_F(AssetFiles, ParseFileImportsOnlyImages)
{
    EXPECT_FALSE(wait(store.parseFile("")));
    EXPECT_FALSE(QDir(home.path() + "/download").exists());
    web.answer("/p", "200 OK", "Content-Type: image/png\r\n", png);
    const auto web1 = wait(store.parseFile(web.url("/p")));
    ASSERT_TRUE(web1);
    EXPECT_TRUE(web1->path.endsWith("/" + web1->uuid + ".png"));
    QFile text(home.file("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("secret");
    text.close();
    EXPECT_FALSE(wait(store.parseFile(home.file("notes.txt"))));
    EXPECT_FALSE(wait(store.parseFile(home.file("absent.png"))));
    EXPECT_EQ(store.uploads.size(), 1);
}

TEST_F(AssetFiles, WriteImageTurnsAJpegIntoAPngOfTheSameSize)
{
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    const auto info = wait(store.writeImage(jpeg));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->path, QString(home.path() + "/assets/" + info->uuid + "/" + info->uuid + ".png"));
    QImageReader reader(info->path);
    EXPECT_EQ(reader.format(), "png");
    EXPECT_EQ(reader.size(), QSize(7, 5));
    EXPECT_EQ(store.uploads.size(), 1);
    EXPECT_THROW(wait(store.writeImage("not an image")), std::exception);
}

// An upload that ends only when the test lets it.
class SlowUploadStore final : public ZoltFileAssetsImporter
{
public:
    explicit SlowUploadStore(QString root) : root(std::move(root)) {}
    QCoro::Task<QString> getRootDir() override
    {
        const QString copy = root;
        co_return copy;
    }
    QCoro::Task<void> uploadFile(QString, QString) override
    {
        ++started;
        co_await base::nextSignal(&gate, &QTimer::timeout);
        ++finished;
    }
    QCoro::Task<std::optional<AssetFileInfo>> getFileInfo(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }

    QString root;
    QTimer gate;
    int started = 0;
    int finished = 0;
};

TEST_F(AssetFiles, WriteImageStartsTheUploadWithoutWaitingForIt)
{
    SlowUploadStore slow(home.path());
    const auto info = wait(slow.writeImage(png));
    ASSERT_TRUE(info);
    EXPECT_TRUE(QFileInfo(info->path).isFile());
    EXPECT_EQ(slow.started, 1);
    EXPECT_EQ(slow.finished, 0);
    slow.gate.setSingleShot(true);
    slow.gate.start(0);
    for (int i = 0; i < 100 && slow.finished == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(slow.finished, 1);
}

TEST(ZoltAssetsFileRecord, MapHasTheFieldsInOrderWithNullsForMissingOnes)
{
    ZoltAssetsFile file;
    file.uuid = "a1";
    file.path = "/r/assets/a1/a1.png";
    file.size = 12;
    file.createTime = 5;
    const auto map = file.toMap();
    QStringList keys;
    for (const auto &[key, value] : map)
        keys << key;
    EXPECT_EQ(keys, QStringList({"uuid", "type", "name", "path", "url", "size", "createTime", "updateTime"}));
    EXPECT_EQ(map[0].second.toString(), "a1");
    EXPECT_TRUE(map[1].second.isNull());
    EXPECT_EQ(map[5].second.toLongLong(), 12);
    EXPECT_EQ(map[6].second.toLongLong(), 5);
    EXPECT_TRUE(map[7].second.isNull());
}

} // namespace
} // namespace editor::test
