/*
 * Drives the mobile device list and the remote file explorer through real taps, with device a as
 * the phone and device b as the peer, both on one machine. The helpers form a chain: openList
 * brings up the list, openExplorerOfB goes on from b's card to b's shared folder, and chooseMenu,
 * chooseFileEntry and upload act on the page reached there. Because b's files lie on the local
 * disk, the tests check results directly under the shared folder as well as in the page. File
 * dialogs are answered from the scripted backend, so an answer has to be set before the tap that
 * asks for it. Work finishes asynchronously, so steps wait on a visible state or on the last
 * toast.
 */
#include "app/tests/view/mobile/devices/mobile_devices_fixture.h"

#include "agent/src/device/device_client.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_item.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_saver.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_sheets.h"
#include "app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.h"
#include "app/view/mobile/devices/mobile_device_card.h"
#include "app/view/mobile/devices/mobile_device_detail_sheet.h"
#include "app/view/mobile/devices/mobile_device_list_page.h"
#include "app/view/mobile/devices/mobile_name_dialog.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

// Only a bound against a hang: a 1.3 MB transfer over the loopback link takes
// well over 15 s when the machine is busy or the build is instrumented.
constexpr int kWait = 120000;

// The seed is fixed, so each run uploads the same bytes and a failed comparison can be repeated.
QByteArray randomBytes(qint64 size)
{
    // Uninitialized memory is fine here because the loop below overwrites each byte before the
    // array is returned.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

// True only when the file opened and took all the bytes. Empty input works too: write returns 0,
// which equals the size, and an empty file is left behind. The QFile closes on return, so the
// content is on disk before the caller goes on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file and an empty one both give an empty array, so compare the result with content
// that is not empty, or check existence separately.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MobileDevices : public MobileDevicesTest
{
protected:
    // Null while another page is shown. The waits rely on that to tell whether navigation has
    // arrived.
    MobileDeviceListPage *list() const { return qobject_cast<MobileDeviceListPage *>(page()); }
    MobileRemoteFileExplorerPage *explorer() const { return qobject_cast<MobileRemoteFileExplorerPage *>(page()); }

    // Ends with the list loaded and at least two cards present, which card(a) and card(b) depend
    // on. The default goes straight to the route; fromHub walks through the tile on the team page
    // instead.
    void openList(bool fromHub = false)
    {
        if (fromHub) {
            // The way a user comes: me page, "AI团队", then "设备管理".
            shell->go(QStringLiteral("/mobile/ai-team"));
            QAbstractButton *tile = nullptr;
            // The tile is matched by the start of its accessible name, so text after the title
            // does not matter.
            for (QAbstractButton *b : page()->findChildren<QAbstractButton *>())
                if (b->accessibleName().startsWith(MobileDeviceListPage::kTitle))
                    tile = b;
            ASSERT_TRUE(tile);
            shell->tap(tile);
            ASSERT_TRUE(MobileShellFixture::waitFor([this] { return list() != nullptr; }, kWait));
        } else {
            shell->go(QStringLiteral("/mobile/devices"));
        }
        ASSERT_TRUE(list());
        // The page is looked up again on each poll and checked for null, as it may change while
        // waiting. Two cards are required because a finished load may still have found just one of
        // the devices.
        ASSERT_TRUE(MobileShellFixture::waitFor(
            [this] { return list() && !list()->controller()->isLoading() && list()->cards().size() >= 2; }, kWait));
        MobileShellFixture::settle();
    }
    // Needs the list page to be current, since list() is dereferenced unchecked. Looking the card
    // up by id each time spares callers from holding a card pointer across a refresh.
    MobileDeviceCard *card(const QString &id) const
    {
        for (MobileDeviceCard *c : list()->cards())
            if (c->device().id == id)
                return c;
        return nullptr;
    }
    // Uses EXPECT because a gtest ASSERT can't be used in a function that returns a value. On a
    // timeout it returns null, so callers assert the result before using it.
    BottomSheetHost *waitSheet()
    {
        EXPECT_TRUE(MobileShellFixture::waitFor([] { return !sheets().isEmpty(); }, kWait));
        MobileShellFixture::settle();
        return sheets().isEmpty() ? nullptr : sheets().first();
    }
    // The dialog counterpart of waitSheet, with the same null result on a timeout.
    DesktopDialogHost *waitDialog()
    {
        EXPECT_TRUE(MobileShellFixture::waitFor([] { return !dialogs().isEmpty(); }, kWait));
        MobileShellFixture::settle();
        return dialogs().isEmpty() ? nullptr : dialogs().first();
    }
    void type(QLineEdit *edit, const QString &text)
    {
        // This assert leaves only the helper, not the test. A missing field is recorded as a
        // failure and the caller continues.
        ASSERT_TRUE(edit);
        edit->setFocus();
        // Selecting everything and pressing Backspace empties the field first; otherwise the
        // committed text would be added to the old name.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Chinese arrives through the input method, as from a phone's keyboard.
        QInputMethodEvent event;
        event.setCommitString(text);
        // sendEvent delivers synchronously, so the event may live on the stack.
        QCoreApplication::sendEvent(edit, &event);
        MobileShellFixture::settle();
    }
    // Opens the device's sheet and renames it through the dialog.
    void rename(const QString &id, const QString &name)
    {
        shell->tap(card(id));
        BottomSheetHost *sheet = waitSheet();
        ASSERT_TRUE(sheet);
        shell->tap(button(sheet, MobileDeviceDetailSheet::kRename));
        DesktopDialogHost *dialog = waitDialog();
        ASSERT_TRUE(dialog);
        type(MobileNameDialog::field(dialog), name);
        shell->tap(button(dialog, MobileDeviceListPage::kSave));
        // The name on the card alone is not enough: the update must have ended too, or the next
        // rename could start while this one is running. The card is looked up on each poll and may
        // be absent during a refresh.
        ASSERT_TRUE(MobileShellFixture::waitFor(
            [&] {
            const MobileDeviceCard *c = list() ? card(id) : nullptr;
            return c && c->device().name == name && !list()->controller()->isUpdating();
            },
            kWait))
            << name.toStdString();
    }
    // Ends inside b's shared folder with its listing loaded, so files a test wants to see at once
    // must be written before this call.
    void openExplorerOfB()
    {
        openList();
        shell->tap(card(b));
        BottomSheetHost *sheet = waitSheet();
        ASSERT_TRUE(sheet);
        shell->tap(button(sheet, MobileDeviceDetailSheet::kFiles));
        ASSERT_TRUE(MobileShellFixture::waitFor([this] { return explorer() != nullptr; }, kWait));
        EXPECT_EQ(explorer()->controller()->deviceId(), b);
        // "/" is not b's to share: its top level is what it shares, the skills
        // folder and the employee's work folder, and a tap opens one.
        ASSERT_TRUE(MobileShellFixture::waitFor(
            [this] {
            return explorer() && !explorer()->controller()->isLoading() && item(QFileInfo(shared).fileName());
            },
            kWait))
            << explorer()->controller()->error().value_or(QString()).toStdString();
        // A listing error would also end the loading, so it is checked apart from the wait.
        EXPECT_FALSE(explorer()->controller()->error());
        EXPECT_EQ(explorer()->controller()->currentPath(), QStringLiteral("/"));
        QStringList names;
        for (MobileFileItem *i : explorer()->items())
            names << i->item().name;
        // Compares names and order exactly: a further shared entry at the top level, or the two in
        // another order, fails here.
        EXPECT_EQ(names, (QStringList{QFileInfo(shared).fileName(), QStringLiteral("技能")}));
        png(QStringLiteral("mobile_file_explorer_top"));
        shell->tap(item(QFileInfo(shared).fileName()));
        // Both conditions are needed. The path can change before the entries arrive, and not
        // loading is also true before the tap has taken effect.
        ASSERT_TRUE(MobileShellFixture::waitFor(
            [this] {
            return explorer()->controller()->currentPath() == shared && !explorer()->controller()->isLoading();
            },
            kWait));
        EXPECT_FALSE(explorer()->controller()->error());
        MobileShellFixture::settle();
    }
    // Returns null for a name that is not listed, which lets the waits use it as a condition. The
    // explorer must be the current page.
    MobileFileItem *item(const QString &name) const
    {
        for (MobileFileItem *i : explorer()->items())
            if (i->item().name == name)
                return i;
        return nullptr;
    }
    // Matches the start of the row's accessible name and stops at the first hit. Reaching the end
    // means no row fitted, and the failure prints the label sought.
    void chooseMenu(const QString &label)
    {
        shell->tap(explorer()->menuButton());
        BottomSheetHost *sheet = waitSheet();
        ASSERT_TRUE(sheet);
        auto *menu = qobject_cast<MobileActionSheet *>(sheet->dialog());
        ASSERT_TRUE(menu);
        for (MobileActionSheetRow *row : menu->rows())
            if (row->accessibleName().startsWith(label)) {
                shell->tap(row);
                return;
            }
        FAIL() << label.toStdString();
    }
    // Works for files only: a folder's row has no more button and stops at the assert below.
    void chooseFileEntry(const QString &file, const QString &entry)
    {
        MobileFileItem *row = item(file);
        ASSERT_TRUE(row) << file.toStdString();
        ASSERT_TRUE(row->moreButton());
        shell->tap(row->moreButton());
        BottomSheetHost *sheet = waitSheet();
        ASSERT_TRUE(sheet);
        for (MobileActionSheetRow *r : sheet->findChildren<MobileActionSheetRow *>())
            if (r->accessibleName().startsWith(entry)) {
                shell->tap(r);
                return;
            }
        FAIL() << entry.toStdString();
    }
    void upload(const QString &local)
    {
        // Set before the menu tap, because that tap leads to the open dialog that takes this
        // answer.
        files->openAnswer = local;
        chooseMenu(MobileRemoteFileExplorerPage::kUpload);
        const QString name = QFileInfo(local).fileName();
        // Waits for three things: no upload running, the row listed, and a toast naming this file.
        // The name matters when uploads follow each other: after empty.txt, the old toast can't
        // pass for big.bin's.
        ASSERT_TRUE(MobileShellFixture::waitFor(
            [&] {
            return !explorer()->controller()->uploadingFileName() && item(name)
                   && Toast::lastMessage() == RemoteFileExplorerController::kUploaded + name;
            },
            kWait))
            << Toast::lastMessage().toStdString();
    }
};

// Covers the order of the cards, the sheet of another device, the names the dialog refuses and two
// real renames.
TEST_P(MobileDevices, ListsThisDeviceFirstAndRenamesThisAndTheOtherDevice)
{
    openList(true);
    const auto &cards = list()->cards();
    ASSERT_GE(cards.size(), 2);
    EXPECT_EQ(cards.first()->device().id, a) << "this device comes first";
    ASSERT_TRUE(card(b));
    EXPECT_TRUE(console.contains(QStringLiteral("[MobileDevice] refreshDevices: got ")
                                 + QString::number(list()->controller()->devices().size())
                                 + QStringLiteral(" devices")));
    // a and b run on this machine under its one name: their cards still differ.
    ASSERT_TRUE(card(a));
    // A precondition for the next check: only while both names are equal do differing accessible
    // names show that the cards can be told apart.
    ASSERT_EQ(card(a)->device().name, card(b)->device().name);
    EXPECT_NE(card(a)->accessibleName(), card(b)->accessibleName());
    png(QStringLiteral("mobile_device_list"));

    shell->tap(card(b));
    BottomSheetHost *sheet = waitSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(button(sheet, MobileDeviceDetailSheet::kFiles)) << "another device offers its files";
    EXPECT_TRUE(button(sheet, MobileDeviceDetailSheet::kRename));
    png(QStringLiteral("mobile_device_sheet"));
    sheet->dismiss();
    MobileShellFixture::settle();

    // A blank or unchanged name keeps the dialog open and sends nothing.
    shell->tap(card(b));
    ASSERT_TRUE(waitSheet());
    shell->tap(button(sheets().first(), MobileDeviceDetailSheet::kRename));
    DesktopDialogHost *dialog = waitDialog();
    ASSERT_TRUE(dialog);
    // Kept so that the same name can be typed back below as the unchanged case.
    const QString initial = MobileNameDialog::field(dialog)->text();
    EXPECT_FALSE(initial.isEmpty());
    type(MobileNameDialog::field(dialog), QStringLiteral("   "));
    shell->tap(button(dialog, MobileDeviceListPage::kSave));
    EXPECT_FALSE(dialogs().isEmpty());
    type(MobileNameDialog::field(dialog), initial);
    shell->tap(button(dialog, MobileDeviceListPage::kSave));
    EXPECT_FALSE(dialogs().isEmpty());
    png(QStringLiteral("mobile_device_rename"));
    shell->tap(button(dialog, MobileNameDialog::kCancel));
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return dialogs().isEmpty(); }, kWait));
    // Has to come before the renames below, since the console keeps all lines and a real update
    // would spoil the search.
    EXPECT_FALSE(console.join(u'\n').contains(QStringLiteral("updateDeviceInfoForDevice: deviceId=")));

    rename(b, QStringLiteral("书房电脑"));
    rename(a, QStringLiteral("我的手机"));
    // Renaming must not move this device from the first place.
    EXPECT_EQ(list()->cards().first()->device().name, QStringLiteral("我的手机"));
}

// One long path through the explorer: each part builds on the files and the page state the earlier
// parts left, so the order matters. big.bin, for example, is uploaded, downloaded whole, then cut
// short for the failing download.
TEST_P(MobileDevices, ExplorerUploadsDownloadsPreviewsAndRefusesUnsafeNames)
{
    const QByteArray big = randomBytes(1'300'000);
    // Written straight to b's disk before the explorer opens, so the first listing already holds
    // both entries.
    ASSERT_TRUE(writeFile(shared + QStringLiteral("/notes.md"), "# 笔记\n\n第一行\n第二行\n"));
    ASSERT_TRUE(QDir().mkpath(shared + QStringLiteral("/docs")));
    openExplorerOfB();
    ASSERT_TRUE(item(QStringLiteral("notes.md")));
    ASSERT_TRUE(item(QStringLiteral("docs")));
    EXPECT_FALSE(item(QStringLiteral("docs"))->moreButton()) << "a folder has no menu";

    // Uploads of 0 bytes and of 1.3 MB (three chunks) land whole on b.
    QDir().mkpath(_home->file(QStringLiteral("local")));
    const QString empty = _home->file(QStringLiteral("local/empty.txt"));
    const QString local = _home->file(QStringLiteral("local/big.bin"));
    ASSERT_TRUE(writeFile(empty, {}));
    ASSERT_TRUE(writeFile(local, big));
    upload(empty);
    // Existence is asserted by itself because QFileInfo gives size 0 for a missing file too, so
    // the size check alone would pass without any upload.
    ASSERT_TRUE(QFileInfo::exists(shared + QStringLiteral("/empty.txt")));
    EXPECT_EQ(QFileInfo(shared + QStringLiteral("/empty.txt")).size(), 0);
    upload(local);
    EXPECT_EQ(readFile(shared + QStringLiteral("/big.bin")), big);
    png(QStringLiteral("mobile_file_explorer"));

    // A multi-chunk download saved where the dialog says, checked by sha256sum.
    const QString saved = _home->file(QStringLiteral("saved-big.bin"));
    files->saveAnswer = saved;
    chooseFileEntry(QStringLiteral("big.bin"), MobileFileSheets::kSave);
    ASSERT_TRUE(
        MobileShellFixture::waitFor([&] { return Toast::lastMessage() == MobileFileSaver::kSaved + saved; }, kWait))
        << Toast::lastMessage().toStdString();
    const QString digest = sha256(shared + QStringLiteral("/big.bin"));
    // A SHA-256 digest is 64 hex digits. Without this check two empty results from a failed digest
    // would compare equal below.
    ASSERT_EQ(digest.size(), 64);
    EXPECT_EQ(sha256(saved), digest);

    // A cancelled save dialog saves nothing anywhere.
    files->saveAnswer.reset();
    // A cancelled save gives no success message to wait for, so the count of save dialogs asked
    // for shows when the request has come through.
    const int asked = files->saves;
    // Replaces the message of the save before. Otherwise that one, which starts with kSaved, would
    // fail the check below.
    Toast::show(explorer(), QStringLiteral("-"));
    chooseFileEntry(QStringLiteral("notes.md"), MobileFileSheets::kSave);
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return files->saves == asked + 1; }, kWait));
    MobileShellFixture::settle();
    EXPECT_FALSE(Toast::lastMessage().startsWith(MobileFileSaver::kSaved)) << Toast::lastMessage().toStdString();
    // A notes.md may already lie in the download folder from earlier, so only one changed within
    // the last 60 seconds counts as a failure: a copy from an hour ago passes, one written 5
    // seconds ago does not.
    EXPECT_FALSE(
        QFileInfo::exists(QDir(MobileFileSaver::downloadFolder()).filePath(QStringLiteral("notes.md")))
        && QFileInfo(QDir(MobileFileSaver::downloadFolder()).filePath(QStringLiteral("notes.md"))).lastModified()
               > QDateTime::currentDateTime().addSecs(-60));

    // A file that shrinks after the listing fails mid-way: nothing partial is left.
    const QString failed = _home->file(QStringLiteral("saved-failed.bin"));
    files->saveAnswer = failed;
    {
        // The listing in the page still stands for 1,300,000 bytes while 600,000 remain, so the
        // download gets real data first and runs out later. The block ends the QFile before the
        // download starts.
        QFile shrink(shared + QStringLiteral("/big.bin"));
        ASSERT_TRUE(shrink.resize(600'000));
    }
    chooseFileEntry(QStringLiteral("big.bin"), MobileFileSheets::kSave);
    ASSERT_TRUE(
        MobileShellFixture::waitFor([] { return Toast::lastMessage() == MobileFileSaver::kSourceMissing; }, kWait))
        << Toast::lastMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(failed));
    // Makes sure the path belongs to this download, so that the absence checked next means
    // something.
    ASSERT_TRUE(explorer()->lastTemporaryPath().endsWith(QStringLiteral("/big.bin")));
    EXPECT_FALSE(QFileInfo::exists(explorer()->lastTemporaryPath())) << "no partial temporary copy";
    EXPECT_TRUE(QDir(QFileInfo(explorer()->lastTemporaryPath()).path()).isEmpty());
    EXPECT_FALSE(explorer()->controller()->downloadingFileName());

    // A peer's name that would leave the temporary folder is refused before any read.
    agent::DirectoryItem hostile{QStringLiteral("../x"), shared + QStringLiteral("/../x"), false, 10, std::nullopt};
    // Called directly, as the scripted peer has no file with such a name to tap. Waiting for the
    // task to end means the toast can be read without polling.
    base::test::wait(explorer()->handleDownload(hostile));
    EXPECT_TRUE(
        Toast::lastMessage().startsWith(MobileRemoteFileExplorerPage::kDownloadFailed + MobileFileSaver::kBadName))
        << Toast::lastMessage().toStdString();
    // With a temporary folder of /tmp, this is the path /tmp/../x, which resolves to /x, outside
    // the folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/../x")));

    // Preview: the text in its sheet.
    chooseFileEntry(QStringLiteral("notes.md"), MobileFileSheets::kPreview);
    // The text appears only after the file has been fetched, and the menu's own sheet may be up
    // meanwhile, so the wait looks for the text view rather than for just any sheet.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [] {
        for (BottomSheetHost *s : sheets())
            if (s->findChild<QPlainTextEdit *>(QStringLiteral("previewText")))
                return true;
        return false;
        },
        kWait));
    auto *text = sheets().first()->findChild<QPlainTextEdit *>(QStringLiteral("previewText"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("# 笔记\n\n第一行\n第二行\n"));
    EXPECT_TRUE(text->isReadOnly());
    png(QStringLiteral("mobile_file_explorer_preview"));
    // The preview must be gone before the next tap, which is meant for a row beneath it.
    closeAll();

    // Into a folder by a tap, and back by the path bar's arrow.
    shell->tap(item(QStringLiteral("docs")));
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [&] { return explorer()->controller()->currentPath() == shared + QStringLiteral("/docs"); }, kWait));
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return !explorer()->controller()->isLoading(); }, kWait));
    // docs was created empty. The wait for loading to end comes first, since a listing still under
    // way could look just as empty.
    EXPECT_TRUE(explorer()->items().isEmpty());
}

// The same action is tried in two places, one b accepts and one it refuses, and the toast tells
// the outcomes apart.
TEST_P(MobileDevices, ANewFolderIsMadeWhereTheDeviceSharesAndARefusalSaysWhy)
{
    openExplorerOfB();
    // Returns once the dialog has closed, which says nothing yet about the result on b; callers
    // wait for the row or the message themselves.
    const auto makeFolder = [&](const QString &name) {
        chooseMenu(MobileRemoteFileExplorerPage::kCreateFolder);
        DesktopDialogHost *dialog = waitDialog();
        ASSERT_TRUE(dialog);
        type(MobileNameDialog::field(dialog), name);
        shell->tap(button(dialog, MobileRemoteFileExplorerPage::kCreate));
        ASSERT_TRUE(MobileShellFixture::waitFor([] { return dialogs().isEmpty(); }, kWait));
    };
    // Inside b's shared folder: made, and listed.
    Toast::show(explorer(), QStringLiteral("-"));
    makeFolder(QStringLiteral("资料"));
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return item(QStringLiteral("资料")) != nullptr; }, kWait));
    EXPECT_TRUE(QFileInfo(shared + QStringLiteral("/资料")).isDir());
    // The placeholder set before is still the last message, so nothing was shown in between.
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("-")) << "a made folder needs no message";

    // At the top level, which b does not share as a folder: b refuses, and the page says why.
    shell->tap(explorer()->pathBar()->backButton());
    // The explorer entered the folder from the top level, so one step back leads there. It has to
    // finish before the next folder is made, or the request could still name the shared folder.
    ASSERT_TRUE(MobileShellFixture::waitFor(
        [&] {
        return explorer()->controller()->currentPath() == QStringLiteral("/") && !explorer()->controller()->isLoading();
        },
        kWait));
    makeFolder(QStringLiteral("新目录"));
    // The path in the message is the top level joined with the new name, / and 新目录, so the match
    // also shows which path was asked for.
    const QString refusal = RemoteFileExplorerController::kMkdirFailed + QStringLiteral("无权访问该路径: /新目录");
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return Toast::lastMessage() == refusal; }, kWait))
        << Toast::lastMessage().toStdString();
    // b runs on this machine, so a folder made despite the refusal would show up at the local
    // root.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/新目录")));
    png(QStringLiteral("mobile_file_explorer_mkdir_refused"));
}

// Runs each test for both values and names them, so a failure reads like
// Themes/MobileDevices.<test>/dark for true and /light for false.
INSTANTIATE_TEST_SUITE_P(Themes, MobileDevices, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
