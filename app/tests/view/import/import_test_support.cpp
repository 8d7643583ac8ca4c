#include "app/tests/view/import/import_test_support.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tavrio::test {

void ImportSpaceTest::SetUp()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "the sqlite3 shell is not installed; the rows cannot be read back";
    ContentTest::SetUp();
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
}

void ImportSpaceTest::TearDown()
{
    FileDialogService::resetForTesting();
    ContentTest::TearDown();
}

QStringList ImportSpaceTest::sql(const QString &query) const
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), databasePath(), query});
    if (!process.waitForFinished(20000)) {
        ADD_FAILURE() << "sqlite3 did not answer";
        return {};
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitCode() != 0)
        ADD_FAILURE() << "sqlite3: " << process.readAllStandardError().toStdString();
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString ImportSpaceTest::fixture(const QString &name)
{
    return qEnvironmentVariable("TAVRIO_SOURCE_DIR") + QStringLiteral("/app/tests/view/import/fixtures/") + name;
}

QString ImportSpaceTest::copyFixture(const QString &name, const QString &target)
{
    const QString source = fixture(name);
    const QString root = home.file(target.isEmpty() ? QStringLiteral("picked/") + name : target);
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString copy = root + file.mid(source.size());
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::copy(file, copy);
    }
    return root;
}

QStringList ImportSpaceTest::messages(const QStringList &logs)
{
    static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));
    QStringList out;
    for (const QString &line : logs) {
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
        out << QString(line).remove(stamp);
    }
    return out;
}

void ImportSpaceTest::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace tavrio::test
