/*
 * Opens the space detail dialog on stored records and checks the cards it shows, the copy and
 * rename actions, and the toasts they raise. Each case writes a SpaceConfig through
 * SpaceConfigService first, because the dialog is given just a uuid and loads the record itself.
 * openDetail then opens the host and waits for that load before the test touches a card. The tests
 * read results both from the cards and from the store, so a change that shows on screen but isn't
 * saved is noticed.
 */
#include "app/tests/view/desktop/settings/space/pane/space_pane_fixture.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/settings/space/dialogs/space_detail_dialog.h"
#include "app/view/desktop/settings/space/dialogs/space_info_card.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QUuid>

using namespace tavrio;
using namespace tavrio::test;

namespace {

struct Opened
{
    // Guarded because a dismissed host may be deleted. The dialog below is a plain pointer to a
    // child of this host, so it must not be used once the host is gone.
    QPointer<DesktopDialogHost> host;
    SpaceDetailDialog *dialog = nullptr;
};

// Polls the controller for up to three seconds, then lets layout finish. The outcome of the wait
// is not reported, so callers check shownBody() before they use any card.
Opened openDetail(QWidget *context, const QString &uuid)
{
    Opened opened;
    opened.host = SpaceDetailDialog::createHost(context, uuid);
    opened.host->open();
    opened.dialog = opened.host->findChild<SpaceDetailDialog *>();
    waitUntil([&] { return !opened.dialog->controller()->isLoading(); }, 3000);
    SpacePaneTest::settle();
    return opened;
}

} // namespace

using SpaceDetail = SpacePaneTest;

TEST_F(SpaceDetail, ShowsTheRecordAndRenamesItTrimmed)
{
    for (bool darkTheme : {false, true}) {
        start(darkTheme);
        // The empty name leaves the record's name unset, while the last argument is an optional
        // that holds an empty string. That makes a space with a sync type but no configuration.
        const SpaceConfig space = addSpace(QString(), generatedFolder(), QStringLiteral("webdav"), QString());
        // addSpace takes no key, so the key is stored by an update. This has to happen before the
        // dialog opens and reads the record.
        SpaceConfig keyed = space;
        keyed.keyConfig = QStringLiteral(R"({"isPublic":false,"secretKey":"key_1","secret":"abc"})");
        base::test::wait(SpaceConfigService::instance().updateConfig(keyed));
        Opened o = openDetail(page.get(), *space.uuid);
        // Body 2 is the one with the cards. This is an assertion that stops the test, since the
        // lines below dereference those cards.
        ASSERT_EQ(o.dialog->shownBody(), 2);
        // No name: 未命名空间, also in the edit field.
        EXPECT_EQ(o.dialog->nameCard()->options().value, QStringLiteral("未命名空间"));
        EXPECT_EQ(o.dialog->pathCard()->options().value, *space.storagePath);
        EXPECT_TRUE(o.dialog->copyPathButton()->isEnabled());
        // A server type with an empty configuration: its kind, no trailing icon.
        EXPECT_EQ(o.dialog->serverCard()->options().value, QStringLiteral("WebDAV同步"));
        EXPECT_TRUE(o.dialog->serverCard()->options().trailingGlyph.isEmpty());
        // Just the length is compared, so the check doesn't depend on how the time reads on the
        // machine running it.
        EXPECT_EQ(o.dialog->createTimeCard()->options().value.size(), 19);
        ASSERT_TRUE(o.dialog->keyCard());
        EXPECT_EQ(o.dialog->keyCard()->options().value, QStringLiteral("非公开"));
        EXPECT_EQ(unnamedButtons(o.host->dialog()), QStringList());
        ASSERT_TRUE(savePng(o.host->dialog(), QStringLiteral("space_detail_dialog")));

        o.dialog->copyPathButton()->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), *space.storagePath);
        EXPECT_EQ(Toast::lastMessage(), QStringLiteral("已复制到剪贴板"));

        o.dialog->nameCard()->click();
        settle();
        ASSERT_TRUE(o.dialog->nameEdit());
        EXPECT_EQ(o.dialog->nameEdit()->text(), QStringLiteral("未命名空间"));
        ASSERT_TRUE(savePng(o.host->dialog(), QStringLiteral("space_detail_dialog_editing")));
        o.dialog->nameEdit()->setText(QStringLiteral("   "));
        // QLineEdit emits textEdited for user input but not for setText, so the signal is sent by
        // hand to make the change look typed.
        Q_EMIT o.dialog->nameEdit()->textEdited(QStringLiteral("   "));
        o.dialog->saveNameButton()->click();
        settle();
        EXPECT_EQ(Toast::lastMessage(), QStringLiteral("空间名称不能为空"));
        // A rejected save must leave the field open, so the user can correct the name.
        ASSERT_TRUE(o.dialog->nameEdit());
        o.dialog->nameEdit()->setText(QStringLiteral("  周报空间 "));
        Q_EMIT o.dialog->nameEdit()->textEdited(QStringLiteral("  周报空间 "));
        // The spy exists before the click, and isEmpty() is tried before wait(), because wait()
        // would miss a signal that was emitted during the click itself.
        QSignalSpy refreshed(o.dialog->controller(), &SpaceDetailDialogController::refreshed);
        o.dialog->saveNameButton()->click();
        ASSERT_TRUE(!refreshed.isEmpty() || refreshed.wait(3000));
        settle();
        EXPECT_EQ(Toast::lastMessage(), QStringLiteral("修改成功"));
        // Reads the record back from the store: "  周报空间 " must have been saved as "周报空间", without
        // the outer spaces.
        EXPECT_EQ(base::test::wait(SpaceConfigService::instance().queryConfig(*space.uuid))->name,
                  QStringLiteral("周报空间"));
        ASSERT_TRUE(o.dialog->nameCard());
        EXPECT_EQ(o.dialog->nameCard()->options().value, QStringLiteral("周报空间"));
        // Cancelling puts the stored name back.
        o.dialog->nameCard()->click();
        settle();
        o.dialog->nameEdit()->setText(QStringLiteral("别的"));
        Q_EMIT o.dialog->nameEdit()->textEdited(QStringLiteral("别的"));
        o.dialog->cancelNameButton()->click();
        settle();
        EXPECT_EQ(o.dialog->controller()->nameText(), QStringLiteral("周报空间"));
        o.host->dismiss();
    }
}

// None of the rows has a path or a server type, so those cards must show their fallback texts. The
// rows differ in the key record, which decides whether a key card exists at all.
TEST_F(SpaceDetail, MissingPartsLeaveTheirCardsOut)
{
    struct Row
    {
        const char *what;
        std::optional<QString> keyConfig;
        bool keySection;
        QString keyLabel;
    };
    // An absent record and text that isn't JSON both give no key card. Valid JSON without isPublic
    // does give one, and it reads as public.
    const std::vector<Row> rows = {
        {"no key record", std::nullopt, false, {}},
        {"unreadable key record", QStringLiteral("{oops"), false, {}},
        {"key record without isPublic", QStringLiteral(R"({"secretKey":"k","secret":"s"})"), true,
         QStringLiteral("公开")},
    };
    for (const Row &row : rows) {
        SpaceConfig space;
        space.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        space.name = QStringLiteral("无路径");
        space.keyConfig = row.keyConfig;
        // Stored directly instead of through addSpace, which has no parameter for the key and sets
        // a creation time.
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        Opened o = openDetail(page.get(), *space.uuid);
        ASSERT_EQ(o.dialog->shownBody(), 2) << row.what;
        EXPECT_EQ(o.dialog->pathCard()->options().value, QStringLiteral("未设置")) << row.what;
        EXPECT_FALSE(o.dialog->copyPathButton()->isEnabled()) << row.what;
        EXPECT_EQ(o.dialog->serverCard()->options().value, QStringLiteral("不同步")) << row.what;
        EXPECT_EQ(o.dialog->serverCard()->options().trailingGlyph, QStringLiteral("edit")) << row.what;
        EXPECT_EQ(o.dialog->keyCard() != nullptr, row.keySection) << row.what;
        if (row.keySection)
            EXPECT_EQ(o.dialog->keyCard()->options().value, row.keyLabel);
        o.host->dismiss();
        settle();
    }
    // An id with no record switches the dialog to body 1 and raises a toast, instead of showing
    // empty cards.
    Opened missing = openDetail(page.get(), QStringLiteral("no-such-space"));
    EXPECT_EQ(missing.dialog->shownBody(), 1);
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("空间不存在"));
    missing.host->dismiss();
}
