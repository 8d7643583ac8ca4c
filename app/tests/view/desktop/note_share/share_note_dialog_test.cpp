/*
 * Drives the share dialog from the link text up to the toasts on screen, with ShareCloud standing
 * behind the real note service. The first tests check the link builder and the password generator
 * alone; the fixture then opens a dialog on a stored note, and its tests act through real clicks
 * and keys and compare the controller, the clipboard, the last toast and the server's share map.
 * Answers arrive asynchronously, so a test waits for a visible effect before it checks the rest.
 * Signing in is left to each test, because one group of cases depends on there being no account.
 */
#include "app/service/note/note_service_impl.h"
#include "app/service/note/share_password_generator.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note_share/share_cloud.h"
#include "app/view/desktop/note/share_note_dialog.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/qr/qr_code_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace tavrio::test {
namespace {

using cloud_client::ZoltNoteShare;

// The uuid is fixed so that the expected links can be written out in full. A nullopt password
// means none was ever set, which differs from an empty one.
ZoltNoteShare shareOf(bool isPublic, std::optional<QString> password)
{
    ZoltNoteShare share;
    share.uuid = cloud_client::UuidValue::parse(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    share.isPublic = isPublic;
    share.password = std::move(password);
    return share;
}

TEST(ShareLinkTest, TheLinkCarriesThePasswordOnlyWhenTheShareIsNotPublic)
{
    const QString id = QStringLiteral("11111111-2222-4333-8444-555555555555");
    struct Case
    {
        const char *label;
        QString base;
        ZoltNoteShare share;
        QString link;
    };
    const Case cases[] = {
        {"public", "https://s.example", shareOf(true, QStringLiteral("abcd1234")), "https://s.example/note/share/" + id},
        {"private", "https://s.example", shareOf(false, QStringLiteral("abcd1234")),
         "https://s.example/note/share/" + id + "?p=abcd1234"},
        {"edited password", "https://s.example", shareOf(false, QStringLiteral("x9")),
         "https://s.example/note/share/" + id + "?p=x9"},
        {"old short password", "https://s.example", shareOf(false, QStringLiteral("a1b2")),
         "https://s.example/note/share/" + id + "?p=a1b2"},
        {"cleared password", "https://s.example", shareOf(false, QString()), "https://s.example/note/share/" + id + "?p="},
        {"base with a slash", "https://s.example/", shareOf(true, std::nullopt), "https://s.example/note/share/" + id},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShareNoteDialogController::linkOf(c.base, c.share), c.link) << c.label;
}

TEST(SharePasswordTest, ThousandDrawsAreEightCharactersOfTheAlphabetAndDiffer)
{
    // `seen` holds whole passwords to find repeats, `used` holds single characters to find letters
    // that are never drawn.
    QSet<QString> seen;
    QSet<QChar> used;
    for (int i = 0; i < 1000; ++i) {
        const QString password = SharePasswordGenerator::generate();
        ASSERT_EQ(password.size(), 8) << password.toStdString();
        for (const QChar c : password) {
            ASSERT_TRUE(SharePasswordGenerator::kAlphabet.contains(c)) << password.toStdString();
            used.insert(c);
        }
        seen.insert(password);
    }
    // 41 bits: a repeat within a thousand draws means the source is broken.
    EXPECT_EQ(seen.size(), 1000);
    // Every character of the alphabet turns up among 8,000 draws.
    EXPECT_EQ(used.size(), SharePasswordGenerator::kAlphabet.size());
}

// The code as zbarimg reads it from a picture, or none without the program.
std::optional<QString> decodeQr(const QImage &image, const QString &path)
{
    // There are three outcomes: nullopt without the program, so the caller can skip; a null string
    // on a timeout, which fails the comparison instead of skipping it; otherwise the decoded text.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        return std::nullopt;
    image.save(path);
    QProcess process;
    // With --raw the program prints the bare content without the code type in front; the line end
    // it adds is trimmed below.
    process.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    if (!process.waitForFinished(20'000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The dialog is a child of `window` and is also owned by the unique_ptr. Members die in reverse
// order, so `dialog` has to stay declared after `window`; otherwise the window would delete it
// first and the pointer would delete it again.
class ShareNoteDialogTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        note = makeNote(QStringLiteral("周报"), doc({para(QStringLiteral("本周完成"))}));
        window.resize(900, 760);
    }
    void TearDown() override
    {
        // The dialog and its controller go before the base fixture takes down what they work with.
        dialog.reset();
        NotePageTest::TearDown();
    }

    // Returns once the controller has a share, either the stored one or a fresh draft. Sign in
    // before this call if the share is to come from the server. The wait is an EXPECT, so after a
    // timeout the caller still gets the dialog.
    ShareNoteDialog &open()
    {
        dialog = std::make_unique<ShareNoteDialog>(new ShareNoteDialogController(note, &window));
        dialog->setParent(&window);
        dialog->move(20, 20);
        window.show();
        dialog->show();
        EXPECT_TRUE(waitUntil([&] { return controller().share().has_value(); }));
        return *dialog;
    }
    ShareNoteDialogController &controller() { return *dialog->controller(); }
    void click(QAbstractButton *button)
    {
        // QTest sends the event without regard to what a person could press, so a hidden or
        // disabled button has to be caught here.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void pictures(const QString &name)
    {
        // Each theme gets a new dialog with its own controller, which leaves the open one and its
        // unsaved edits alone. The copy loads its share itself, so it shows the state stored at
        // that moment. The light theme is set again at the end for the steps that follow.
        for (const bool dark : {false, true}) {
            useTheme(dark);
            ShareNoteDialog copy(new ShareNoteDialogController(note, &window));
            copy.resize(copy.sizeHint());
            ASSERT_TRUE(waitUntil([&] { return copy.controller()->share().has_value(); }));
            savePicture(copy, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        useTheme(false);
    }

    ShareCloud cloud;
    cloud_client::ZoltNote note;
    QWidget window;
    std::unique_ptr<ShareNoteDialog> dialog;
};

TEST_F(ShareNoteDialogTest, CreateCopiesTheServersLinkThenUpdateAndDeleteReachTheServer)
{
    cloud.publicUrl = QStringLiteral("https://notes.example");
    cloud.signIn();
    ShareNoteDialog &d = open();

    // A draft: nothing on the server yet, a fresh password in the link.
    const QString password = d.passwordField()->text();
    // The expected link is built from the password in the field, which ties the field and the link
    // together although the password is random.
    EXPECT_EQ(password.size(), SharePasswordGenerator::kLength);
    EXPECT_TRUE(controller().shareLink().startsWith(QStringLiteral("https://notes.example/note/share/")));
    EXPECT_TRUE(controller().shareLink().endsWith(QStringLiteral("?p=") + password));
    EXPECT_EQ(d.primaryButton()->text(), ShareNoteDialog::kCreate);
    EXPECT_FALSE(d.deleteButton()->isVisible());
    EXPECT_TRUE(cloud.shares.isEmpty());
    // Opening makes two reads and no write. This is compared before pictures() builds further
    // controllers for the same note, so the list covers this dialog alone.
    EXPECT_EQ(cloud.methods(), (QStringList{"getSharePublicUrl", "queryShare"}));
    pictures(QStringLiteral("share-dialog-unsaved"));

    click(d.primaryButton());
    ASSERT_TRUE(waitUntil([&] { return controller().isSaved(); }));
    ASSERT_EQ(cloud.shares.size(), 1);
    // A copy of what the server holds: the clipboard is compared with a link built from it, not
    // with the dialog's own idea of the share.
    const ZoltNoteShare stored = cloud.shares.first();
    EXPECT_EQ(stored.noteId, note.uuid);
    EXPECT_EQ(stored.password, password);
    EXPECT_EQ(QApplication::clipboard()->text(),
              ShareNoteDialogController::linkOf(cloud.publicUrl, stored));
    EXPECT_EQ(Toast::lastMessage(), ShareNoteDialogController::kCreated);
    EXPECT_EQ(d.primaryButton()->text(), ShareNoteDialog::kUpdate);
    EXPECT_TRUE(d.deleteButton()->isVisible());
    pictures(QStringLiteral("share-dialog-saved"));

    // The QR code holds exactly the link.
    const auto decoded = decodeQr(d.qrCode()->render(300), notePictureFolder() + QStringLiteral("/share-qr.png"));
    // Without the program the check is left out with a printed note, and the rest of the test
    // still runs.
    if (decoded)
        EXPECT_EQ(*decoded, controller().shareLink());
    else
        std::printf("[ skipped  ] zbarimg is not installed\n");

    // A new password, saved with "更新分享".
    d.passwordField()->selectAll();
    // The typed text replaces the selection, and the link follows at once, before anything is
    // saved.
    QTest::keyClicks(d.passwordField(), QStringLiteral("neu9"));
    EXPECT_TRUE(controller().shareLink().endsWith(QStringLiteral("?p=neu9")));
    click(d.primaryButton());
    // The last toast still reads as created at this point, so waiting for the update text cannot
    // succeed too early.
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == ShareNoteDialogController::kUpdated; }));
    EXPECT_EQ(cloud.shares.first().password, QStringLiteral("neu9"));
    EXPECT_EQ(QApplication::clipboard()->text(), controller().shareLink());

    // A failed update says so, copies nothing and keeps the edit.
    cloud.failUpdateWith = 500;
    // The clipboard still holds the link from the last update, so a known text is put there to
    // show whether the failed update copies anything.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    click(d.publicSwitch());
    click(d.primaryButton());
    // The toast is the fixed prefix followed by the message from the server's answer, so the wait
    // looks at the prefix and the next check at the whole text.
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage().startsWith(ShareNoteDialogController::kUpdateFailed); }));
    EXPECT_EQ(Toast::lastMessage(), ShareNoteDialogController::kUpdateFailed + QStringLiteral("分享不存在"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    // The two sides now differ: the switch made the share public in the controller, while the
    // server still has it private. The button stays enabled so the update can be tried again.
    EXPECT_TRUE(controller().share()->isPublic);
    EXPECT_FALSE(cloud.shares.first().isPublic);
    EXPECT_TRUE(d.primaryButton()->isEnabled());

    // "删除分享" ends the dialog at once; the toast follows the server's answer.
    bool deleted = false;
    QObject::connect(&d, &ShareNoteDialog::finished, &d, [&deleted](bool result) { deleted = result; });
    // `finished` has to fire within the click itself, as the flag is read on the next line without
    // a wait.
    click(d.deleteButton());
    EXPECT_TRUE(deleted);
    // The dialog is destroyed before the answer is awaited, so the request and its toast must
    // manage without it. `d` and controller() are not to be used from here on.
    dialog.reset();
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == ShareNoteDialogController::kDeleted; }));
    EXPECT_TRUE(cloud.shares.isEmpty());
    // Keeps the calls that change data: queryShare is taken out by name, and getSharePublicUrl
    // falls out because it does not end in "Share". The second updateShare is the one that was
    // answered with 500, since refused calls are recorded too.
    QStringList writes;
    for (const QString &method : cloud.methods())
        if (method.endsWith(QStringLiteral("Share")) && method != QStringLiteral("queryShare"))
            writes << method;
    EXPECT_EQ(writes, (QStringList{"createShare", "updateShare", "updateShare", "deleteShare"}));
}

TEST_F(ShareNoteDialogTest, TheSwitchAndThePasswordFieldEditTheLinkAndGateTheButton)
{
    cloud.signIn();
    ShareNoteDialog &d = open();
    const QString password = d.passwordField()->text();

    // Going public takes the password out of the link and hides its field, but the share keeps it:
    // switching back shows the same password and does not draw a new one.
    click(d.publicSwitch());
    EXPECT_FALSE(controller().shareLink().contains(QStringLiteral("?p=")));
    EXPECT_EQ(d.qrCode()->text(), controller().shareLink());
    EXPECT_FALSE(d.passwordGroup()->isVisible());
    click(d.publicSwitch());
    EXPECT_TRUE(d.passwordGroup()->isVisible());
    EXPECT_EQ(d.passwordField()->text(), password);

    // An empty password cannot be saved for a protected share.
    d.passwordField()->selectAll();
    QTest::keyClick(d.passwordField(), Qt::Key_Backspace);
    EXPECT_TRUE(controller().shareLink().endsWith(QStringLiteral("?p=")));
    EXPECT_FALSE(d.primaryButton()->isEnabled());
    // Generating fills the empty field, and that alone enables the button again.
    click(d.generateButton());
    EXPECT_EQ(d.passwordField()->text().size(), SharePasswordGenerator::kLength);
    EXPECT_TRUE(d.primaryButton()->isEnabled());

    // Turning a public share without password private again gives it one.
    controller().updatePublic(true);
    controller().updatePassword(QString());
    controller().updatePublic(false);
    EXPECT_EQ(controller().share()->password->size(), SharePasswordGenerator::kLength);

    click(d.copyButton());
    EXPECT_EQ(QApplication::clipboard()->text(), controller().shareLink());
    EXPECT_EQ(Toast::lastMessage(), ShareNoteDialogController::kCopied);
}

TEST_F(ShareNoteDialogTest, WithoutACloudAccountCreatingSaysSoAndTheShareStaysUnsaved)
{
    // No signIn() here, so the link falls back to the default base address and the draft still
    // opens.
    ShareNoteDialog &d = open();
    EXPECT_TRUE(controller().shareLink().startsWith(NoteServiceImpl::kDefaultShareBaseUrl + QStringLiteral("/note/share/")));
    click(d.primaryButton());
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage().startsWith(ShareNoteDialogController::kCreateFailed); }));
    EXPECT_EQ(Toast::lastMessage(), ShareNoteDialogController::kCreateFailed + NoteServiceImpl::kNotSignedInMessage);
    EXPECT_FALSE(controller().isSaved());
    EXPECT_EQ(d.primaryButton()->text(), ShareNoteDialog::kCreate);
    EXPECT_FALSE(d.deleteButton()->isVisible());
    // The refusal comes from the client side: not a single request reached the server.
    EXPECT_TRUE(cloud.server.calls.isEmpty());
}

// The dialog's toasts show over the dialog, not on the window it covers.
TEST_F(ShareNoteDialogTest, ItsToastsShowAboveTheOpenDialog)
{
    window.show();
    // This goes through the dialog's own entry point, not the fixture's open(), so the dialog sits
    // in a host inside the window and both have to be searched for. The fixture's `dialog` stays
    // empty.
    ShareNoteDialog::open(&window, note);
    DesktopDialogHost *host = nullptr;
    ShareNoteDialog *d = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        host = window.findChild<DesktopDialogHost *>();
        d = host ? host->findChild<ShareNoteDialog *>() : nullptr;
        return d && host->isVisible() && d->controller()->share().has_value();
    }));
    const QColor toastColour = DesktopLayoutTokens::current().neutralTextColor();
    // A label can count as visible while something else is painted over it, so the pixel colour is
    // checked as well as the text.
    auto toastShown = [&](const QString &text) {
        QLabel *toast = nullptr;
        for (auto *label : host->findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly))
            if (label->text() == text && label->isVisible())
                toast = label;
        if (!toast)
            return false;
        // What the person sees: the host's picture, the toast's face on it.
        const QImage shot = host->grab().toImage();
        // The point lies 3 pixels in from the left edge at half height, beside the text. The
        // grabbed picture is in device pixels: a toast at (100, 20) with height 40 gives (103,
        // 40), which is pixel (206, 80) at a ratio of 2.
        const QPoint corner = toast->geometry().topLeft() + QPoint(3, toast->height() / 2);
        return shot.pixelColor(corner * shot.devicePixelRatio()) == toastColour;
    };
    click(d->copyButton());
    ASSERT_TRUE(waitUntil([&] { return toastShown(ShareNoteDialogController::kCopied); }));
    host->grab().save(notePictureFolder() + QStringLiteral("/share-dialog-toast-copied.png"));
    click(d->primaryButton());
    // Nobody is signed in, so creating fails and its toast takes the place of the copied one.
    const QString failed = ShareNoteDialogController::kCreateFailed + NoteServiceImpl::kNotSignedInMessage;
    ASSERT_TRUE(waitUntil([&] { return toastShown(failed); }));
    host->grab().save(notePictureFolder() + QStringLiteral("/share-dialog-toast-failed.png"));
    // Nothing is put on the covered window, until the dialog closes under a toast.
    EXPECT_TRUE(window.findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly).isEmpty());
    // Closed while the failure toast is still up. After the wait `host` and `d` are gone, and the
    // same text must be found on the window itself.
    host->dismiss();
    EXPECT_TRUE(waitUntil([&] { return !window.findChild<DesktopDialogHost *>(); }));
    bool handedOver = false;
    for (auto *label : window.findChildren<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly))
        handedOver = handedOver || (label->text() == failed && label->isVisible());
    EXPECT_TRUE(handedOver);
}

} // namespace
} // namespace tavrio::test
