#pragma once

#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/note/note_types.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace tavrio::test {

// A rich-text note made through the real note service of `space`; none when the service refused it.
inline std::optional<cloud_client::ZoltNote> createRichNote(const QString &space, const QString &title,
                                                            const QString &content, const QString &tags = {})
{
    cloud_client::ZoltNote note;
    note.title = title;
    note.noteType = NoteTypes::kRichText;
    note.noteContent = content;
    if (!tags.isEmpty())
        note.tags = tags;
    return base::test::wait(NoteServiceImpl::getInstance(space).createNote(note));
}

// An empty document "周报" in the group "设计文档" of the repository "产品手册", made
// through the real document service of `space`.
inline cloud_client::DuvuZirNode createDocument(const QString &space)
{
    auto &docs = DocServiceImpl::getInstance(space);
    cloud_client::DuvuZirRepository repo;
    repo.title = QStringLiteral("产品手册");
    base::test::wait(docs.createDocRepository(repo));
    cloud_client::DuvuZirGroup group;
    group.title = QStringLiteral("设计文档");
    group.docRepoId = repo.uuid.toString();
    base::test::wait(docs.createDocGroup(group));
    cloud_client::DuvuZirNode node;
    node.title = QStringLiteral("周报");
    node.docRepoId = repo.uuid.toString();
    node.docGroupId = group.uuid.toString();
    node.orderIndex = 0;
    base::test::wait(docs.createDocNode(node));
    return node;
}

// The content services of a current space "sp", in a theme, and notes made
// through the real note service.
class NotePageTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        useTheme(false);
    }

    static QString para(const QString &text, int level = 0)
    {
        return QStringLiteral(R"({"type":"text","level":%2,"text":"%1"})").arg(text).arg(level);
    }
    static QString check(const QString &text, int indent, bool checked = false)
    {
        return QStringLiteral(R"({"type":"text","level":0,"itemType":"check","checked":%3,"indent":%2,"text":"%1"})")
            .arg(text)
            .arg(indent)
            .arg(checked ? QStringLiteral("true") : QStringLiteral("false"));
    }
    static QString doc(const QStringList &blocks)
    {
        return QLatin1Char('[') + blocks.join(QLatin1Char(',')) + QLatin1Char(']');
    }

    cloud_client::ZoltNote makeNote(const QString &title, const QString &content)
    {
        return *createRichNote(spaceId, title, content);
    }
    std::optional<cloud_client::ZoltNote> stored(const QString &uuid)
    {
        return base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(uuid));
    }
    // Stores a later version of the note without a word on the change bus, so only an
    // explicit reload request brings it into an open editor.
    void writeUnannounced(cloud_client::ZoltNote note)
    {
        note.updateTime = base::DateTime::fromMs(note.updateTime.value_or(base::DateTime::fromMs(0)).ms() + 1000);
        base::test::wait(local_store::LocalZoltNoteService::getInstance(databasePath()).updateNote(std::move(note)));
    }
};

// The folder the pictures of this run go to, kept for looking at.
inline QString notePictureFolder()
{
    static const QString path = [] {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-note-pictures-XXXXXX"));
        dir.setAutoRemove(false);
        std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
        std::fflush(stdout);
        return dir.path();
    }();
    return path;
}

inline void savePicture(QWidget &widget, const QString &name)
{
    widget.show();
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    widget.grab().save(notePictureFolder() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace tavrio::test
