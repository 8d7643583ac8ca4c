/*
 * Wraps the base page fixture so that each test runs with the phone platform variable set, and
 * stores tagged notes for tests through the space's note service.
 */
#pragma once

#include "app/tests/view/desktop/note/note_page_fixture.h"

namespace tavrio::test {

// The desktop run in the phone layout, as TAVRIO_PLATFORM=mobile starts it.
class MobileNotePageTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        qputenv("TAVRIO_PLATFORM", "mobile");
    }
    void TearDown() override
    {
        // Cleared before the base teardown so the variable does not outlive the test.
        qunsetenv("TAVRIO_PLATFORM");
        NotePageTest::TearDown();
    }
    cloud_client::ZoltNote taggedNote(const QString &title, const QString &type, const QString &content,
                                      const QString &tags)
    {
        cloud_client::ZoltNote n;
        n.title = title;
        n.noteType = type;
        n.noteContent = content;
        n.tags = tags;
        // Blocks until stored, so callers can use the returned uuid and times.
        return *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(n));
    }
};

} // namespace tavrio::test
