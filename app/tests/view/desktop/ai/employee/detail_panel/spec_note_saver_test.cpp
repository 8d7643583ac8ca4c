/*
 * Saves a spec as a note in a test space and reads the notes back through the note service. The
 * saver is given no space, so the fixture makes the test space current first. Its result text
 * tells whether a note was saved or the content was empty.
 */
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_note_saver.h"
#include "app/widgets/app/toast.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;

namespace {

class SpecNote : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
        // A fatal failure in SetUp keeps the test body from running, so nothing is saved into
        // another space.
        ASSERT_EQ(SpaceUtil::getCurrentSpaceId(), spaceId);
    }
};

TEST_F(SpecNote, SavesARichNoteWithSixPreviewLinesAndRefusesEmptyContent)
{
    SpecItemData spec;
    spec.id = QStringLiteral("s1");
    spec.title = QStringLiteral("登录规格");
    // Ten paragraphs, more than the six the preview takes, so the cut becomes visible.
    QStringList paragraphs;
    for (int i = 1; i <= 10; ++i)
        paragraphs << QStringLiteral("第%1段").arg(i);
    spec.content = paragraphs.join(QStringLiteral("\n\n"));

    EXPECT_EQ(wait(SpecNoteSaver::save(nullptr, spec)), SpecNoteSaver::kSaved);
    EXPECT_EQ(Toast::lastMessage(), SpecNoteSaver::kSaved);
    settle();
    const QList<cloud_client::ZoltNote> notes = wait(
        NoteServiceImpl::getInstance(spaceId).queryNoteList(QString(), {}, QString(), std::nullopt));
    ASSERT_EQ(notes.size(), 1);
    const cloud_client::ZoltNote &note = notes.first();
    EXPECT_EQ(note.title.value_or(QString()), spec.title);
    EXPECT_EQ(note.noteType.value_or(QString()), QStringLiteral("rich"));
    EXPECT_EQ(note.textContent.value_or(QString()), spec.content);
    // The first six paragraphs joined by single line breaks, without the blank lines that separate
    // them in the content.
    EXPECT_EQ(note.previewContent.value_or(QString()), paragraphs.mid(0, 6).join(u'\n'));
    EXPECT_TRUE(note.noteContent.value_or(QString()).contains(QStringLiteral("第10段")));

    spec.content.clear();
    EXPECT_EQ(wait(SpecNoteSaver::save(nullptr, spec)), SpecNoteSaver::kEmpty);
    settle();
    // Still the one note from before, so the refused save stored nothing.
    EXPECT_EQ(wait(NoteServiceImpl::getInstance(spaceId).queryNoteList(QString(), {}, QString(), std::nullopt)).size(),
              1);
}

} // namespace
