#include "app/service/config/config_service_impl.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/view/desktop/note/duvu_zir_note_provider.h"
#include "app/view/desktop/note/note_types.h"
#include "app/view/desktop/note/zolt_note_provider.h"
#include "base/testing/wait.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace tavrio::test {
namespace {

using base::test::wait;
using cloud_client::ZoltNote;

// Holds every save on the service for a while, so edits can land while it waits.
class SlowSaveNoteProvider final : public ZoltNoteProvider
{
public:
    using ZoltNoteProvider::ZoltNoteProvider;
    int delayMs = 0;
    int stores = 0;

protected:
    QCoro::Task<cloud_client::ZoltResponse> storeContent(SaveCause cause, bool *keptAsDeleted) override
    {
        ++stores;
        auto pending = ZoltNoteProvider::storeContent(cause, keptAsDeleted);
        co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
        co_return co_await std::move(pending);
    }
};

class CountingDocProvider final : public DuvuZirNoteProvider
{
public:
    using DuvuZirNoteProvider::DuvuZirNoteProvider;
    int nodeStores = 0;
    QCoro::Task<void> updateInfo() override
    {
        ++nodeStores;
        co_await DuvuZirNoteProvider::updateInfo();
    }
};

class NoteProviderTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        EditServiceImpl::getInstance(spaceId).addListener(&_owner, [this](const EditEvent &event) -> QCoro::Task<void> {
            edits.append(event);
            co_return;
        });
    }

    ZoltNote storedNote(const QString &title, const QString &content)
    {
        ZoltNote note;
        note.title = title;
        note.noteType = NoteTypes::kRichText;
        note.noteContent = content;
        auto created = wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
        return *created;
    }
    std::optional<ZoltNote> reread(const ZoltNote &note)
    {
        return wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(note.uuid.toString()));
    }
    QVariant cacheOf(const QString &key) { return ConfigServiceImpl::instance().readValue(key); }

    QList<EditEvent> edits;

private:
    QObject _owner;
};

TEST_F(NoteProviderTest, CachedEditWinsUntilSavedThenTheServiceIsReadAgain)
{
    const ZoltNote note = storedNote(QStringLiteral("标题"), QStringLiteral("[]"));
    {
        ZoltNoteProvider provider(note, spaceId);
        wait(provider.fetchContent());
        EXPECT_FALSE(provider.isCache());
        provider.setStoredContent(QStringLiteral("[{\"type\":\"text\",\"level\":0,\"text\":\"缓存\"}]"));
        wait(provider.saveCache());
        EXPECT_TRUE(provider.isCache());
    }
    // The stored note is newer than the cache entry, and still loses.
    auto newer = *reread(note);
    newer.noteContent = QStringLiteral("[{\"type\":\"text\",\"level\":0,\"text\":\"较新\"}]");
    wait(NoteServiceImpl::getInstance(spaceId).updateNote(newer));

    ZoltNoteProvider reopened(note, spaceId);
    wait(reopened.fetchContent());
    EXPECT_TRUE(reopened.isCache());
    EXPECT_TRUE(reopened.storedContent()->contains(QStringLiteral("缓存")));

    edits.clear();
    wait(reopened.saveNote(SaveCause::person));
    EXPECT_FALSE(reopened.isCache());
    EXPECT_TRUE(cacheOf(reopened.cacheKey()).isNull());
    EXPECT_EQ(edits.size(), 1);
    EXPECT_TRUE(reread(note)->noteContent->contains(QStringLiteral("缓存")));

    ZoltNoteProvider third(note, spaceId);
    wait(third.fetchContent());
    EXPECT_FALSE(third.isCache());
    EXPECT_TRUE(third.storedContent()->contains(QStringLiteral("缓存")));
}

// The working copy keeps the version it was made from across a restart, and its save
// names that version in the pushed row, also when the stored row changed meanwhile.
// A copy cached by an older build names none.
TEST_F(NoteProviderTest, AWorkingCopyNamesTheVersionItStartedFromInItsSave)
{
    const ZoltNote note = storedNote(QStringLiteral("基线"), QStringLiteral("[]"));
    const ZoltNote original = *reread(note);
    {
        ZoltNoteProvider provider(note, spaceId);
        wait(provider.fetchContent());
        EXPECT_EQ(provider.baseTime(), original.updateTime);
        provider.setStoredContent(QStringLiteral("[{\"type\":\"text\",\"level\":0,\"text\":\"本机\"}]"));
        wait(provider.saveCache());
    }
    auto elsewhere = original;
    elsewhere.title = QStringLiteral("别处改过");
    wait(NoteServiceImpl::getInstance(spaceId).updateNote(elsewhere));
    settle();

    ZoltNoteProvider reopened(note, spaceId);
    wait(reopened.fetchContent());
    ASSERT_TRUE(reopened.isCache());
    EXPECT_EQ(reopened.baseTime(), original.updateTime);
    pushes.clear();
    wait(reopened.saveNote(SaveCause::person));
    settle();
    const auto pushed = pushesOf(ZoltbakDataType::note);
    ASSERT_EQ(pushed.size(), 1);
    ASSERT_EQ(pushed[0].rows.size(), 1u);
    EXPECT_EQ(pushed[0].rows[0].value(ZoltbakRowMergeHelper::kReplacedTimeKey, qint64(0)),
              ZoltbakRowMergeHelper::rowTime(original.toJson()));
    EXPECT_EQ(reopened.baseTime(), reread(note)->updateTime);

    // As an older build cached it: the record alone.
    ConfigServiceImpl::instance().writeConfig(reopened.cacheKey(), base::jsonToString(original.toJson()));
    ZoltNoteProvider legacy(note, spaceId);
    wait(legacy.fetchContent());
    EXPECT_TRUE(legacy.isCache());
    EXPECT_FALSE(legacy.baseTime());
    legacy.clearCache();
}

TEST_F(NoteProviderTest, SavingWithoutACachedEditCallsNoService)
{
    const ZoltNote note = storedNote(QStringLiteral("无改动"), QStringLiteral("[]"));
    SlowSaveNoteProvider provider(note, spaceId);
    wait(provider.fetchContent());
    edits.clear();
    wait(provider.saveNote(SaveCause::person));
    EXPECT_EQ(provider.stores, 0);
    EXPECT_TRUE(edits.isEmpty());
}

TEST_F(NoteProviderTest, AnEditTypedDuringASlowSaveSurvivesIt)
{
    const ZoltNote note = storedNote(QStringLiteral("慢"), QStringLiteral("[]"));
    SlowSaveNoteProvider provider(note, spaceId);
    provider.delayMs = 150;
    wait(provider.fetchContent());
    provider.setStoredContent(QStringLiteral("第一次"));
    wait(provider.saveCache());

    auto saving = provider.saveNote(SaveCause::person);
    provider.setStoredContent(QStringLiteral("第二次"));
    auto caching = provider.saveCache();
    wait(std::move(saving));
    wait(std::move(caching));

    EXPECT_TRUE(provider.isCache());
    EXPECT_EQ(reread(note)->noteContent, QStringLiteral("第一次"));
    ZoltNoteProvider reopened(note, spaceId);
    wait(reopened.fetchContent());
    EXPECT_TRUE(reopened.isCache());
    EXPECT_EQ(reopened.storedContent(), QStringLiteral("第二次"));
    wait(reopened.saveNote(SaveCause::person));
    EXPECT_EQ(reread(note)->noteContent, QStringLiteral("第二次"));
}

// Providers of one note share its lock: one that goes while it waits for the
// lock (a page closed while another save of the note runs) ends its waits
// without touching what it was.
TEST_F(NoteProviderTest, AProviderThatGoesWhileItWaitsForTheNotesLockEndsItsWaits)
{
    const ZoltNote note = storedNote(QStringLiteral("锁"), QStringLiteral("[]"));
    SlowSaveNoteProvider holder(note, spaceId);
    holder.delayMs = 150;
    wait(holder.fetchContent());
    holder.setStoredContent(QStringLiteral("留下的"));
    wait(holder.saveCache());
    auto saving = holder.saveNote(SaveCause::person);

    auto gone = std::make_unique<ZoltNoteProvider>(note, spaceId);
    auto fetching = gone->fetchContent();
    auto caching = gone->saveCache();
    auto storing = gone->saveNote(SaveCause::person);
    gone.reset();

    wait(std::move(saving));
    wait(std::move(fetching));
    wait(std::move(caching));
    wait(std::move(storing));
    EXPECT_EQ(reread(note)->noteContent, QStringLiteral("留下的"));
}

TEST_F(NoteProviderTest, ANoteTheServiceNoLongerHasOpensDeletedAndSavesNothing)
{
    ZoltNote gone;
    gone.title = QStringLiteral("已删");
    SlowSaveNoteProvider provider(gone, spaceId);
    wait(provider.fetchContent());
    EXPECT_TRUE(provider.isDeleted());
    ASSERT_TRUE(provider.hasContent());
    EXPECT_EQ(provider.content->title, QStringLiteral("已删"));
    provider.setStoredContent(QStringLiteral("[]"));
    wait(provider.saveCache());
    wait(provider.saveNote(SaveCause::person));
    EXPECT_FALSE(provider.isCache());
    EXPECT_EQ(provider.stores, 0);
    EXPECT_TRUE(cacheOf(provider.cacheKey()).isNull());
    EXPECT_FALSE(reread(gone));
}

TEST_F(NoteProviderTest, ACacheEntryThatIsNotJsonFailsTheFetchAndLeavesTheContent)
{
    const ZoltNote note = storedNote(QStringLiteral("坏"), QStringLiteral("[]"));
    ZoltNoteProvider provider(note, spaceId);
    ConfigServiceImpl::instance().writeConfig(provider.cacheKey(), QStringLiteral("{不是"));
    EXPECT_ANY_THROW(wait(provider.fetchContent()));
    EXPECT_FALSE(provider.hasContent());
}

TEST_F(NoteProviderTest, TheUpdateExtraHoldsOnlyPresentValues)
{
    ZoltNoteProvider empty(std::nullopt, spaceId);
    EXPECT_FALSE(empty.updateExtra());
    EXPECT_EQ(empty.cacheKey(), QStringLiteral("note.cache."));

    ZoltNoteProvider provider(ZoltNote{}, spaceId);
    provider.content = ZoltNote{};
    provider.content->title = QStringLiteral("t");
    const auto extra = *provider.updateExtra();
    EXPECT_TRUE(extra.contains("note"));
    EXPECT_TRUE(extra.contains("title"));
    for (const char *absent : {"previewContent", "textContent", "noteContent", "noteType"})
        EXPECT_FALSE(extra.contains(absent)) << absent;
}

TEST_F(NoteProviderTest, NoteTagsAlwaysRecacheNodeTagsAndTitlesOnlyWhenChanged)
{
    const ZoltNote note = storedNote(QStringLiteral("签"), QStringLiteral("[]"));
    ZoltNoteProvider noteProvider(note, spaceId);
    wait(noteProvider.fetchContent());
    const auto before = noteProvider.generation();
    wait(noteProvider.setNoteTags(noteProvider.infoTags().value_or(QString())));
    EXPECT_EQ(noteProvider.generation(), before + 1);
    EXPECT_TRUE(noteProvider.isCache());

    cloud_client::DuvuZirNode node;
    node.title = QStringLiteral("节点");
    node.tags = QStringLiteral("a,b");
    node.docGroupId = QStringLiteral("g1");
    node.docRepoId = QStringLiteral("r1");
    node.docType = QStringLiteral("doc");
    wait(DocServiceImpl::getInstance(spaceId).createDocNode(node));

    struct Row
    {
        const char *what;
        QString title;
        QString tags;
        int stores;
    };
    const Row rows[] = {
        {"same title and tags", QStringLiteral("节点"), QStringLiteral("a,b"), 0},
        {"new title", QStringLiteral("新节点"), QStringLiteral("a,b"), 1},
        {"new tags", QStringLiteral("节点"), QStringLiteral("c"), 1},
    };
    for (const Row &row : rows) {
        CountingDocProvider provider(node, spaceId);
        wait(provider.fetchContent());
        wait(provider.updateTitle(row.title));
        wait(provider.setNoteTags(row.tags));
        EXPECT_EQ(provider.nodeStores, row.stores) << row.what;
        EXPECT_FALSE(provider.isCache()) << row.what;
    }
}

TEST_F(NoteProviderTest, ANodeWithoutContentOpensNewAndSavesWithTheNodesPlace)
{
    cloud_client::DuvuZirNode node;
    node.title = QStringLiteral("文档");
    node.docGroupId = QStringLiteral("g2");
    node.docRepoId = QStringLiteral("r2");
    node.docType = QStringLiteral("doc");
    wait(DocServiceImpl::getInstance(spaceId).createDocNode(node));

    DuvuZirNoteProvider provider(node, spaceId);
    wait(provider.fetchContent());
    EXPECT_FALSE(provider.isDeleted());
    ASSERT_TRUE(provider.hasContent());
    EXPECT_EQ(provider.content->docNodeType, NoteTypes::kRichText);
    EXPECT_EQ(provider.content->title, QStringLiteral("文档"));
    EXPECT_EQ(provider.content->docNodeId, node.uuid.toString());

    edits.clear();
    provider.setStoredContent(QStringLiteral("[]"));
    wait(provider.saveCache());
    wait(provider.saveNote(SaveCause::person));
    EXPECT_FALSE(provider.isCache());
    ASSERT_GE(edits.size(), 2);
    EXPECT_EQ(edits.last().type, EditEventType::docUpdated);
    const auto stored = wait(DocServiceImpl::getInstance(spaceId).queryNodeContent(node.uuid.toString()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->docGroupId, QStringLiteral("g2"));
    EXPECT_EQ(stored->docRepoId, QStringLiteral("r2"));
    EXPECT_EQ(stored->docType, QStringLiteral("doc"));
    EXPECT_EQ(stored->title, QStringLiteral("文档"));
}

TEST(NoteTypesTest, TypesAndExportNames)
{
    EXPECT_TRUE(NoteTypes::isRichText(std::nullopt));
    EXPECT_TRUE(NoteTypes::isRichText(QStringLiteral("rich")));
    EXPECT_TRUE(NoteTypes::isMindMap(QStringLiteral("mindmap")));
    EXPECT_FALSE(NoteTypes::isRichText(QStringLiteral("mindmap")));
    EXPECT_FALSE(NoteTypes::isMindMap(QStringLiteral("other")));

    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    const std::pair<QString, QString> names[] = {
        {QString(), QStringLiteral("20260304_050607.pdf")},
        {QStringLiteral("   "), QStringLiteral("20260304_050607.pdf")},
        {QStringLiteral(".."), QStringLiteral("20260304_050607.pdf")},
        {QStringLiteral("../etc/passwd"), QStringLiteral("_etc_passwd.pdf")},
        {QStringLiteral(".hidden"), QStringLiteral("hidden.pdf")},
        {QStringLiteral("a/b\\c"), QStringLiteral("a_b_c.pdf")},
        {QStringLiteral("行\n一"), QStringLiteral("行_一.pdf")},
        {QStringLiteral("周报 v1.2"), QStringLiteral("周报 v1.2.pdf")},
    };
    for (const auto &[title, expected] : names)
        EXPECT_EQ(NoteTypes::exportFileName(title, QStringLiteral("pdf"), now), expected) << title.toStdString();
}

} // namespace
} // namespace tavrio::test
