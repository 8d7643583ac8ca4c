#pragma once

#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/service/content/doc/doc_test_support.h"
#include "local_store/src/models/zolt_file_info.h"

#include <QString>
#include <QStringList>

namespace tavrio::test {

// Fixed uuids, so contents can name them.
QString fileUuid(int n);

// A space seeded through the real note, document, task and file services;
// rows no service would write go in through the sqlite3 shell.
class FileAreaTest : public ContentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void settle(int milliseconds = 50) { ContentTest::settle(milliseconds); }

    local_store::ZoltFileInfo createFile(const QString &uuid, qint64 size, std::optional<QString> path = std::nullopt);
    void createNote(const QString &uuid, const QString &title, const QString &content,
                    const QString &type = QStringLiteral("richtext"));
    void updateNoteContent(const QString &uuid, const QString &content);
    // A document content in repository "r1" for the node, the repository made once.
    void createDocument(const QString &nodeUuid, const QString &title, const QString &content);
    QString createTaskItem(const QString &taskUuid, const QString &itemUuid, const QString &name);
    void attachTaskFile(const QString &itemUuid, const QString &fileUuid);
    void writeTaskNote(const QString &itemUuid, const QString &content);

    // Runs statements on the space file with the sqlite3 shell; false when
    // the shell is missing.
    bool sqlite(const QString &statements);
    static bool haveSqliteShell();

    // A rich-text content: one image element per uuid.
    static QString imagesContent(const QStringList &uuids);

    QString assetsDir() const { return QString(spacePath + QStringLiteral("/assets")); }

    TickingClock clock{qint64(1710072000000)};

private:
    bool _repoMade = false;
};

} // namespace tavrio::test
