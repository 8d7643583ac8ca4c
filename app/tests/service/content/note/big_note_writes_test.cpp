#include "app/service/note/note_service_impl.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/tests/support/big_note_home.h"
#include "app/utils/space_util.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_zolt_note_service.h"

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

// About 12 MiB of text: the copies a write makes show the same share of a
// note ten times that size, and it is written in seconds on two busy cores.
constexpr int kLines = 50000;
// The copies of the note a write may hold at once, the service's, the
// database's, the merge store's, the change log's and the message's together.
// Each used to keep a copy of its own, and the merge history one more of every
// version: a third save held 25 of them.
constexpr double kCopies = 6;

class BigNoteWritesTest : public test::BigNoteHome
{
};

// Saves of a long note through the service, each stored with its version,
// recorded in the merge store and pushed to the storage: each holds a few
// copies of the note at most, the later ones no more than the first.
TEST_F(BigNoteWritesTest, EachSaveHoldsAFewCopiesOfTheNoteTheLaterOnesNoMore)
{
    const QString id = storeBigNote(kLines).uuid.toString();
    ASSERT_FALSE(id.isEmpty());
    for (int save = 1; save <= 3; ++save) {
        auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
        ASSERT_TRUE(note);
        // One typed edit: the first block's words and the title.
        note->title = QStringLiteral("年度纪要（第 %1 稿）").arg(save);
        note->textContent->replace(0, 1, QStringLiteral("修"));
        note->noteContent->replace(note->noteContent->indexOf(u'第'), 1, QStringLiteral("修"));
        const auto cost = measure([&] {
            const auto answer = wait(NoteServiceImpl::getInstance(spaceId).updateNote(std::move(*note)));
            EXPECT_EQ(answer.code, 200);
        });
        note.reset();
        print("a save", cost);
        if (!cost.known)
            GTEST_SKIP() << "this system does not say what a process holds";
        EXPECT_LT(copies(cost), kCopies) << "save " << save;
    }
    const auto stored = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, QStringLiteral("年度纪要（第 3 稿）"));
    EXPECT_EQ(versionCount(id), 4);
    // The merge store holds the last save as its state, and no copy of the
    // earlier ones beside it.
    auto &merge = ZoltbakRowMergeHelper::getInstance(spaceId);
    const auto state = wait(merge.storedText(QStringLiteral("note.") + id));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->contains(QStringLiteral("年度纪要（第 3 稿）")));
    EXPECT_EQ(wait(merge.storedText(QStringLiteral("note.") + id + QStringLiteral(".history"))),
              QStringLiteral("[]"));
}

// A version of the long note kept in its history (as a page keeps one that
// another writer replaced) holds a few copies while it is made.
TEST_F(BigNoteWritesTest, KeepingAVersionHoldsAFewCopiesOfTheNote)
{
    const QString id = storeBigNote(kLines).uuid.toString();
    ASSERT_FALSE(id.isEmpty());
    const QString path = wait(SpaceUtil::getDatabasePath(spaceId));
    auto note = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    ASSERT_TRUE(note);
    note->updateTime = base::DateTime::fromMs(note->updateTime->ms() - 1000);
    const auto cost = measure(
        [&] { wait(local_store::LocalZoltNoteService::getInstance(path).keepConflictVersions({std::move(*note)})); });
    note.reset();
    print("a kept version", cost);
    if (!cost.known)
        GTEST_SKIP() << "this system does not say what a process holds";
    EXPECT_LT(copies(cost), kCopies);
    EXPECT_EQ(versionCount(id), 2);
}

} // namespace
