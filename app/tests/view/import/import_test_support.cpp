/*
 * Gives the import tests a space on disk and reads results back through a separate sqlite3
 * process, so assertions see stored rows and not what a service holds in memory. SetUp() makes the
 * space current before a test body runs. copyFixture() and writeFile() prepare the input,
 * makeDocTarget() seeds a group to import into, and nodesOf() lists that group through sql()
 * afterwards.
 */
#include "app/tests/view/import/import_test_support.h"

#include "app/service/doc/doc_service_impl.h"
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
    // The skip returns before the base fixture is set up. googletest still calls TearDown() after
    // it, so teardown code has to cope with that state.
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
    // A failed query still returns the rows printed before the error. Empty lines are dropped, so
    // a single empty value gives an empty list, and a value holding a line break would count as
    // several rows.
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
        // The rest of the path keeps its leading slash: sub/inner.md of md_basic becomes root +
        // "/sub/inner.md". Only files are walked, so an empty folder is not recreated.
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

DocTarget ImportSpaceTest::makeDocTarget() const
{
    auto &docs = DocServiceImpl::getInstance(spaceId);
    cloud_client::DuvuZirRepository repo;
    repo.title = QStringLiteral("书");
    base::test::wait(docs.createDocRepository(repo));
    cloud_client::DuvuZirGroup group;
    group.title = QStringLiteral("章节");
    group.docRepoId = repo.uuid.toString();
    base::test::wait(docs.createDocGroup(group));
    cloud_client::DuvuZirNode node;
    node.title = QStringLiteral("已有");
    node.docGroupId = group.uuid.toString();
    node.docRepoId = repo.uuid.toString();
    // An import into this group numbers its top nodes from 8, and the tests' expected indexes rest
    // on that.
    node.orderIndex = 7;
    base::test::wait(docs.createDocNode(node));
    return {repo.uuid.toString(), group.uuid.toString()};
}

QMap<QString, QString> ImportSpaceTest::nodesOf(const QString &group) const
{
    QMap<QString, QString> nodes;
    for (const QString &row :
         sql(QStringLiteral("SELECT n.title, n.orderIndex, IFNULL(p.title, '') FROM zolt_doc_node n "
                            "LEFT JOIN zolt_doc_node p ON p.uuid = n.puuid WHERE n.docGroupId = '")
             + group + QStringLiteral("'"))) {
        const QStringList cols = row.split(QLatin1Char('|'));
        // Titles are the keys, so of two nodes with one title a single entry remains. A node at
        // the top has no parent row and ends in a bare "|", as in "8|".
        nodes.insert(cols.value(0), cols.value(1) + QLatin1Char('|') + cols.value(2));
    }
    return nodes;
}

} // namespace tavrio::test
