/*
 * Drives the mobile share page against a fake cloud server and compares the page's widgets and
 * controller with the shares that server holds, the last toast and the clipboard. Each test runs
 * once per theme. SetUp signs in and enters the note route, then open() brings up the share page
 * for a seeded note and waits for its share to load. Failures are produced by replacing a server
 * handler or setting an error code before the button is tapped. The long test is one sequence: the
 * share it creates is the one later updated, refused and deleted, so its blocks cannot be
 * reordered.
 */
#include "app/service/nav/navigation_helper.h"
#include "app/tests/view/desktop/note_share/share_cloud.h"
#include "app/tests/view/mobile/note/mobile_note_extras_fixture.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/note/share/mobile_note_share_texts.h"
#include "app/view/mobile/note/share/mobile_note_share_view.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/qr/qr_code_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace sht = mobile_note_share_texts;
using cloud_client::test::FakeCloudServer;

// Handed to the fake cloud as its public URL in SetUp, and the prefix of the links the test
// expects.
const QString kBase = QStringLiteral("https://share.example.test");

// The bool parameter is the theme, true for dark, and it also picks the suffix of the saved
// pictures.
class MobileNoteShareTest : public MobileNoteExtrasTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The base fixture comes first, then the theme, link base and sign-in, so that they are in
    // place before the first page is opened.
    void SetUp() override
    {
        MobileNoteExtrasTest::SetUp();
        useTheme(GetParam());
        cloud.publicUrl = kBase;
        cloud.signIn();
        go(QStringLiteral("/mobile/note"));
    }

    // Returns null when no share view turns up, so callers assert on the result before using it.
    // With loads false it does not wait for a share.
    MobileNoteShareView *open(const QString &noteId, bool loads = true)
    {
        NavigationHelper::navigateToNoteShare(page(), noteId);
        settleUi();
        MobileNoteShareView *view = qobject_cast<MobileNoteShareView *>(page());
        // The current page may be the share view itself or a page that contains it.
        if (!view && page())
            view = page()->findChild<MobileNoteShareView *>();
        // The callers dereference controller()->share straight away, so a vanished spinner alone
        // is not enough. A timeout records a failure but still returns the view.
        if (view && loads)
            EXPECT_TRUE(waitUntil([view] { return !view->isShowingSpinner() && view->controller()->share; }, 10'000));
        settleUi();
        return view;
    }
    // Compares with the latest toast, so a message left over from an earlier step with the same
    // prefix would satisfy it at once.
    static bool waitToast(const QString &prefix)
    {
        return waitUntil([&] { return Toast::lastMessage().startsWith(prefix); }, 10'000);
    }
    // What zbarimg reads from the page's QR code; empty when it is not installed.
    static QString decoded(const MobileNoteShareView *view)
    {
        const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbar.isEmpty())
            return {};
        // The directory and the picture in it are removed on return, after zbarimg has finished
        // reading.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("qr.png"));
        EXPECT_TRUE(view->qrCode()->render(400).save(file));
        QProcess process;
        // With --raw the output is the bare content without the symbol type in front; trimming the
        // final newline makes it comparable with the link.
        process.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        EXPECT_TRUE(process.waitForFinished(20'000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    // Works through key events, which make the field report a user's edit, as setText would not.
    // An empty text leaves the field cleared, because Backspace has already removed the selection.
    static void retype(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        typeText(field, text);
        settleUi();
    }

    ShareCloud cloud;
};

TEST_P(MobileNoteShareTest, CreatesUpdatesAndDeletesAShareWithItsLinkAndQrCode)
{
    const bool dark = GetParam();
    const bool zbar = !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
    if (!zbar)
        std::printf("[  SKIP   ] zbarimg is not installed: the QR codes are not decoded\n");
    const auto note = seed(QStringLiteral("周报"), 1000);
    MobileNoteShareView *view = open(note.uuid.toString());
    ASSERT_TRUE(view);
    MobileNoteShareController *c = view->controller();

    // A new share: private, a 4-character password of letters and digits in the link and the QR code.
    const QString password = c->share->password.value_or(QString());
    // A missing password became an empty string through value_or, so it fails this pattern instead
    // of throwing.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9]{4}$")).match(password).hasMatch())
        << password.toStdString();
    const QString privateLink = kBase + QStringLiteral("/note/share/") + c->share->uuid.toString()
                                + QStringLiteral("?p=") + password;
    EXPECT_EQ(view->linkText()->text(), privateLink);
    EXPECT_EQ(view->noteTitle()->text(), QStringLiteral("周报"));
    EXPECT_FALSE(view->publicSwitch()->isChecked());
    EXPECT_TRUE(view->passwordGroup()->isVisible());
    EXPECT_EQ(view->passwordField()->text(), password);
    EXPECT_EQ(view->saveButton()->text(), sht::kCreate);
    EXPECT_TRUE(view->saveButton()->isEnabled());
    EXPECT_FALSE(view->deleteButton()->isVisible());
    EXPECT_TRUE(view->qrBox()->isVisible());
    if (zbar)
        EXPECT_EQ(decoded(view), privateLink);
    shot(QStringLiteral("mobile_note_share_new"), dark);

    // Public: no password box, no "?p=" in the link or the code; back to private shows the old password.
    tap(view->publicSwitch());
    const QString publicLink = kBase + QStringLiteral("/note/share/") + c->share->uuid.toString();
    EXPECT_EQ(view->linkText()->text(), publicLink);
    EXPECT_FALSE(view->passwordGroup()->isVisible());
    if (zbar)
        EXPECT_EQ(decoded(view), publicLink);
    shot(QStringLiteral("mobile_note_share_public"), dark);
    tap(view->publicSwitch());
    EXPECT_EQ(view->passwordField()->text(), password);

    // An empty password blocks saving a private share only.
    retype(view->passwordField(), QString());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    retype(view->passwordField(), QStringLiteral("ab12"));
    EXPECT_TRUE(view->saveButton()->isEnabled());
    // The link follows the typed password before anything is saved.
    EXPECT_TRUE(view->linkText()->text().endsWith(QStringLiteral("?p=ab12")));

    // Create: stored on the server, the link copied, the page then offers update and delete.
    tap(view->saveButton());
    ASSERT_TRUE(waitToast(sht::kCreated));
    // Must stop here on an empty map, since first() below needs an entry.
    ASSERT_EQ(cloud.shares.size(), 1);
    EXPECT_EQ(cloud.shares.first().password, QStringLiteral("ab12"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view->linkText()->text());
    // The toast alone does not prove that the buttons have switched to the stored state, so this
    // is waited for separately.
    ASSERT_TRUE(waitUntil([&] { return view->deleteButton()->isVisible(); }, 5000));
    EXPECT_EQ(view->saveButton()->text(), sht::kUpdate);
    shot(QStringLiteral("mobile_note_share_stored"), dark);

    // A new password stays on the page until "更新分享".
    tap(view->regenerateButton());
    const QString fresh = view->passwordField()->text();
    EXPECT_NE(fresh, QStringLiteral("ab12"));
    // Still the old password: regenerating changes the page, and the tap on save below is what
    // sends it.
    EXPECT_EQ(cloud.shares.first().password, QStringLiteral("ab12"));
    tap(view->saveButton());
    ASSERT_TRUE(waitToast(sht::kUpdated));
    EXPECT_EQ(cloud.shares.first().password, fresh);

    // A refused update, and a delete the server fails with 500, say so; the share stays.
    Toast::show(window.get(), QStringLiteral("-"));
    // The toast was set to "-" beforehand, so the next wait needs a message shown after this
    // refused save.
    cloud.failUpdateWith = 500;
    tap(view->saveButton());
    EXPECT_TRUE(waitToast(sht::kUpdateFailed));
    // This handler answers 500 without touching cloud.shares, which is why one share is still
    // expected below.
    cloud.server.on(QStringLiteral("zoltNoteShare"), QStringLiteral("deleteShare"), [](const FakeCloudServer::Call &) {
        return FakeCloudServer::json({{"message", "boom"}}, 500);
    });
    tap(view->deleteButton());
    EXPECT_TRUE(waitToast(sht::kDeleteFailed));
    EXPECT_EQ(cloud.shares.size(), 1);
    EXPECT_TRUE(view->deleteButton()->isVisible());

    // Deleting: gone on the server, and a new unstored share with a new password.
    cloud.server.on(QStringLiteral("zoltNoteShare"), QStringLiteral("deleteShare"),
                    [this](const FakeCloudServer::Call &call) {
        // The working delete has to remove the listed uuids itself; without that the isEmpty check
        // below would fail.
        for (const auto &uuid : call.body["uuidList"])
            cloud.shares.remove(QString::fromStdString(uuid.get<std::string>()));
        return FakeCloudServer::json({{"code", 200}});
    });
    // Copied before the delete, because the controller then swaps in another share.
    const QString oldUuid = c->share->uuid.toString();
    tap(view->deleteButton());
    ASSERT_TRUE(waitToast(sht::kDeleted));
    // The share may be absent while the new draft is being made, so it is tested before its uuid
    // is read.
    ASSERT_TRUE(waitUntil([&] { return c->share && c->share->uuid.toString() != oldUuid; }, 5000));
    settleUi();
    EXPECT_TRUE(cloud.shares.isEmpty());
    EXPECT_EQ(view->saveButton()->text(), sht::kCreate);
    EXPECT_FALSE(view->deleteButton()->isVisible());
    EXPECT_EQ(view->passwordField()->text().size(), 4);
}

TEST_P(MobileNoteShareTest, AFailedCreateToastsAndKeepsTheDraft)
{
    // Installed before the page opens, so the save tapped below meets the failure.
    cloud.server.on(QStringLiteral("zoltNoteShare"), QStringLiteral("createShare"), [](const FakeCloudServer::Call &) {
        return FakeCloudServer::json({{"message", "boom"}}, 500);
    });
    const auto note = seed(QString(), 1000);
    MobileNoteShareView *view = open(note.uuid.toString());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->noteTitle()->text(), sht::kUntitled);
    tap(view->saveButton());
    EXPECT_TRUE(waitToast(sht::kCreateFailed));
    EXPECT_FALSE(view->controller()->isStored());
    EXPECT_EQ(view->saveButton()->text(), sht::kCreate);
    EXPECT_TRUE(cloud.shares.isEmpty());
}

TEST_P(MobileNoteShareTest, AMissingNoteToastsAndLeaves)
{
    const QString before = currentKey();
    // The page opens before its load finds no note; on a busy machine the load
    // may already have led back once the UI settles, so look straight away.
    NavigationHelper::navigateToNoteShare(page(), QStringLiteral("00000000-0000-4000-8000-000000000000"));
    // Proves that the page was really entered; otherwise the final check for `before` would also
    // pass if no navigation had happened.
    EXPECT_NE(currentKey(), before);
    EXPECT_TRUE(waitToast(sht::kNoNote));
    EXPECT_TRUE(waitUntil([&] { return currentKey() == before; }, 5000)) << currentKey().toStdString();
}

// The generator turns the parameter into a readable suffix, so a failing run ends in /dark or
// /light.
INSTANTIATE_TEST_SUITE_P(Themes, MobileNoteShareTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
