#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/tests/view/mobile/note/detail/mobile_note_detail_fixture.h"
#include "app/view/mobile/note/detail/mobile_note_detail_texts.h"
#include "app/view/mobile/theme/mobile_theme_size_option.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "ui_kit/tests/gallery.h"

#include "base/pending_work.h"
#include "local_store/src/services/instance_map.h"
#include <QLabel>
#include <QTextLayout>

namespace tavrio::test {
namespace {

using T = MobileNoteDetailTexts;

// Who deletes the note open on the phone.
enum class Deleter {
    // An outside agent's delete_note through the MCP server, or the AI tools: the note
    // service's delete on this device.
    writerHere,
    // A desktop home: the deleted row arrives by sync.
    otherDevice,
};
// How the page goes without the person saving.
enum class PhoneExit { back, quit };

struct PhoneDeletedCase
{
    const char *name;
    Deleter deleter;
    PhoneExit exit;
};

class MobileNoteDeletedToastTest : public MobileNoteDetailTest
{
};

class MobileNoteDeletedOpenTest : public MobileNoteDetailTest, public ::testing::WithParamInterface<PhoneDeletedCase>
{
protected:
    std::optional<qint64> deletedFlag(const QString &id)
    {
        const auto rows = base::test::wait(local_store::queryRows(
            databasePath(), QStringLiteral("SELECT deleted FROM zolt_note WHERE uuid = ?"), {id}));
        return rows.isEmpty() ? std::nullopt : rows.first().optInt(QStringLiteral("deleted"));
    }
    int versionsHolding(const QString &id, const QString &text)
    {
        int found = 0;
        for (const auto &record : base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteRecords(id)))
            found += record.noteContent.value_or(QString()).contains(text) ? 1 : 0;
        return found;
    }
    void deleteNote(Deleter deleter, const cloud_client::ZoltNote &note)
    {
        if (deleter == Deleter::writerHere) {
            base::test::wait(NoteServiceImpl::getInstance(spaceId).deleteNote({note.uuid.toString()}));
            return;
        }
        auto remote = *stored(note.uuid.toString());
        const qint64 later = QDateTime::currentMSecsSinceEpoch() + 60000;
        remote.deleted = true;
        remote.deleteTime = base::DateTime::fromMs(later);
        remote.updateTime = base::DateTime::fromMs(later);
        base::test::wait(NoteServiceImpl::getInstance(spaceId).mergeRows({remote.toJson()}));
    }
};

// The note open on the phone is deleted while it holds unsaved typing: the page says so
// and keeps the typing. Left by 返回 or by quitting, the note stays deleted, with no
// word that it came back, and what was typed is in its history.
TEST_P(MobileNoteDeletedOpenTest, ANoteDeletedWhileTypedInStaysDeletedWhenThePageGoes)
{
    const PhoneDeletedCase c = GetParam();
    QStringList notices;
    QObject owner;
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, &owner,
                     [&](const QString &, const QString &, const QString &message) { notices << message; });
    const auto note = makeNote(QStringLiteral("周报"), doc({para(QStringLiteral("第一行"))}));
    const QString id = note.uuid.toString();
    // From the notes tab, as a person opens it, so 返回 leads back there.
    go(QStringLiteral("/mobile"));
    NavigationHelper::navigateToMobileNoteDetail(Routes::webRouter().view(), id);
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    settleUi();
    auto *page = controller();
    typeIntoEditor(QStringLiteral("typed on phone"));
    ASSERT_TRUE(waitUntil([&] { return cache(id).toString().contains(QStringLiteral("typed on phone")); }));

    deleteNote(c.deleter, note);
    ASSERT_TRUE(waitUntil([&] { return page->noteProvider()->isDeletedElsewhere(); }));
    EXPECT_TRUE(waitUntil([] { return Toast::lastMessage() == T::kDeletedWhileOpen; }))
        << Toast::lastMessage().toStdString();
    EXPECT_FALSE(stored(id));
    EXPECT_FALSE(page->isDeleted());
    if (c.exit == PhoneExit::back) {
        settleUi();
        EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_note_deleted_while_open")));
    }

    if (c.exit == PhoneExit::back) {
        tap(view()->appBar()->backButton());
        ASSERT_TRUE(waitUntil([&] { return !view(); }));
        // The page goes by deferred deletion; its exit handling is over once it took the
        // working copy away.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return cache(id).isNull();
        }));
    } else {
        Routes::webRouter().view()->setParent(nullptr);
        window.reset();
        Routes::resetForTesting();
        EXPECT_EQ(base::PendingWork::drain(std::chrono::milliseconds(5000)), QStringList());
    }
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0 && base::PendingWork::isIdle(); }));
    settle();

    EXPECT_EQ(deletedFlag(id), 1);
    EXPECT_FALSE(stored(id));
    EXPECT_EQ(versionsHolding(id, QStringLiteral("typed on phone")), 1);
    EXPECT_TRUE(cache(id).isNull());
    EXPECT_TRUE(notices.isEmpty()) << notices.value(0).toStdString();
}

// The toast that tells of the deletion reads whole at each text size the
// phone offers: every line of it lies inside the toast, none cut at its edge.
TEST_F(MobileNoteDeletedToastTest, TheDeletedToastReadsWholeAtEveryTextSize)
{
    for (const ThemeSizeOption &size : themeSizeOptions()) {
        SCOPED_TRACE(size.title.toStdString());
        base::test::wait(ThemeServiceImpl::instance().setFontSize(size.size));
        const auto note = makeNote(QStringLiteral("周报"), doc({para(QStringLiteral("第一行"))}));
        open(note.uuid.toString());
        base::test::wait(NoteServiceImpl::getInstance(spaceId).deleteNote({note.uuid.toString()}));
        QLabel *toast = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QLabel *label : window->findChildren<QLabel *>(QStringLiteral("toast")))
                if (label->isVisible() && label->text() == MobileNoteDetailTexts::kDeletedWhileOpen)
                    toast = label;
            return toast != nullptr;
        }));
        // Laid out in the font and the room it paints in, as QLabel lays plain wrapped text.
        const QRect room = toast->contentsRect();
        QTextLayout layout(toast->text(), toast->font(), toast);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        layout.beginLayout();
        double height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            EXPECT_LE(line.naturalTextWidth(), room.width() + 0.5);
            height += line.height();
        }
        layout.endLayout();
        EXPECT_LE(height, room.height() + 0.5)
            << layout.lineCount() << " lines in " << room.width() << "×" << room.height();
        if (size.size == themeSizeOptions().back().size)
            EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_note_deleted_toast_largest")));
        leave();
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, MobileNoteDeletedOpenTest,
                         ::testing::Values(PhoneDeletedCase{"writer_here_back", Deleter::writerHere, PhoneExit::back},
                                           PhoneDeletedCase{"writer_here_quit", Deleter::writerHere, PhoneExit::quit},
                                           PhoneDeletedCase{"other_device_back", Deleter::otherDevice,
                                                            PhoneExit::back}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
