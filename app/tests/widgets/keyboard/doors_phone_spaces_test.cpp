/*
 * Walks the phone's space pages and import wizard to the places where their dialogs open, then
 * closes those dialogs in each listed way. The longest path goes through the space wizard to its
 * key step, which it reaches by testing the connection to a real WebDAV server run for the test.
 * The wizards build their steps as they go, so a test taps in the order of the screens and waits
 * for a field before it types. The key step is the one place here with a field that must get the
 * keys back.
 */
#include "app/service/import/import_account_service.h"
#include "app/service/import/local_import_source.h"
#include "app/service/import/space_import_source.h"
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"
#include "app/view/mobile/import/source/import_source_controller.h"
#include "backup/tests/remote_peers.h"
#include "base/testing/wait.h"

#include <QLineEdit>

namespace tavrio::test::doors {

namespace {

// The wizard's field of that object name.
QLineEdit *wizardField(AppDoorsTest &t, const char *name)
{
    // The name may belong to the line edit itself or to a box drawn around it, so both are
    // accepted. Null while the step that holds the field has not been built, which lets the tests
    // poll for it.
    QWidget *box = t.root->findChild<QWidget *>(QString::fromLatin1(name));
    return box ? (qobject_cast<QLineEdit *>(box) ? static_cast<QLineEdit *>(box) : box->findChild<QLineEdit *>())
               : nullptr;
}

// Types after the field has really taken the focus; keys sent earlier could land in the field
// before it. The function returns nothing because the ASSERT macros need a void function.
void typeInto(QLineEdit *field, const QString &text)
{
    ASSERT_TRUE(field);
    click(field);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    type(text);
}

} // namespace

// The scan door sits behind the import sheet, so its opener taps twice: 导入密钥 on the page, then
// 扫码导入 in the sheet. The help and import doors are one tap away.
const DoorTable &phoneSpaceKeyDoors()
{
    static const DoorTable doors{
        {"key_help",
         {QStringLiteral("app/view/mobile/space/create/mobile_key_dialogs.cpp showHelp › showDesktopDialog")},
         tapNamed(QStringLiteral("密钥帮助")),
         sheetCloses(QStringLiteral("我知道了"))},
        {"key_import",
         {QStringLiteral("app/view/mobile/space/create/mobile_key_import_sheet.cpp MobileKeyImportSheet::show › "
                         "showDesktopDialog")},
         tapNamed(QStringLiteral("导入密钥")),
         sheetCloses()},
        {"key_scan",
         {QStringLiteral("app/view/mobile/space/create/mobile_key_dialogs.cpp showScan › showDesktopDialog")},
         tapThrough({QStringLiteral("导入密钥"), QStringLiteral("扫码导入")}),
         sheetCloses()},
    };
    return doors;
}

// The delete question is reached through the card's own menu, so the menu is both a door of its
// own and the first step of the second door.
const DoorTable &phoneSpaceListDoors()
{
    static const DoorTable doors{
        {"space_menu", {}, tapNamed(QStringLiteral("更多操作")), barrierCloses()},
        {"space_delete",
         {QStringLiteral("app/view/mobile/space/list/mobile_space_list_view.cpp "
                         "MobileSpaceListView::showDeleteConfirmDialog › showDesktopDialog")},
         tapThrough({QStringLiteral("更多操作"), QStringLiteral("删除空间")}),
         sheetCloses()},
    };
    return doors;
}

const DoorTable &phoneSpaceDetailDoors()
{
    static const DoorTable doors{
        {"sync_mode",
         {QStringLiteral("app/view/mobile/space/detail/mobile_space_detail_view.cpp "
                         "MobileSpaceDetailView::showModifySyncModeDialog › showDesktopDialog")},
         tapNamed(QStringLiteral("同步服务器")),
         sheetCloses(QStringLiteral("确定"))},
    };
    return doors;
}

// Needs a stored account, since 删除 belongs to an account's entry and is not there on an empty
// list.
const DoorTable &phoneImportDoors()
{
    static const DoorTable doors{
        {"account_delete",
         {QStringLiteral(
             "app/view/mobile/import/source/import_confirm_dialog.cpp ImportConfirmDialog::show › showDesktopDialog")},
         tapNamed(QStringLiteral("删除")),
         sheetCloses()},
    };
    return doors;
}

namespace {

class PhoneSpaceDoorsTest : public PhoneDoorsTest
{
};

// The space wizard's key step, reached through a real WebDAV server, the keys
// in its 密钥标识 field: 密钥帮助, 导入密钥 and the sheet's 扫码导入 give them back.
TEST_P(PhoneSpaceDoorsTest, TheSpaceWizardsKeyDoorsGiveTheKeysBackToItsField)
{
    // Null when the server program is not installed. The skip ends the test right there, so the
    // steps below can count on a peer.
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to reach the key step with";
    const QString url = peer->makeFolder("phone-doors").url;
    openPhone(QStringLiteral("/mobile/space/create"));
    if (HasFatalFailure())
        return;
    // The wizard's order is fixed: name, next, kind of sync, next. The server's fields are looked
    // up after that, because they belong to a later step.
    typeInto(wizardField(*this, "spaceNameField"), QStringLiteral("abc"));
    tapNamed(QStringLiteral("下一步"))(*this);
    tapNamed(QStringLiteral("WebDAV同步"))(*this);
    tapNamed(QStringLiteral("下一步"))(*this);
    ASSERT_TRUE(waitUntil([&] { return wizardField(*this, "webdavUrlField") != nullptr; }));
    typeInto(wizardField(*this, "webdavUrlField"), url);
    typeInto(wizardField(*this, "webdavUsernameField"), QStringLiteral("u"));
    typeInto(wizardField(*this, "webdavPasswordField"), QStringLiteral("p"));
    tapNamed(QStringLiteral("测试连接"))(*this);
    // This wait has its own longer limit of 20000, as the connection test talks to a separate
    // server process. The success text is what proves that the wizard may go on to the key step.
    ASSERT_TRUE(
        waitUntil([&] { return named(root.get(), QStringLiteral("连接测试成功！服务器配置正确。"), 0); }, 20000));
    tapNamed(QStringLiteral("下一步"))(*this);
    tapNamed(QStringLiteral("非公开"))(*this);
    QPointer<QLineEdit> field;
    // Assigns and tests in one go: the field counts once it exists and is visible, so a step still
    // hidden does not end the wait. The guarded pointer turns null if the wizard destroys the
    // field later.
    ASSERT_TRUE(waitUntil([&] { return (field = wizardField(*this, "secretKeyField")) && field->isVisible(); }));
    runPhoneDoors(phoneSpaceKeyDoors(), lineEditKeys(field), QStringLiteral("space_key"));
}

// The space list's card menu and its 删除空间 question.
TEST_P(PhoneSpaceDoorsTest, TheSpaceListsDoorsCloseEveryWay)
{
    openPhone(QStringLiteral("/mobile/space/list"));
    if (HasFatalFailure())
        return;
    runPhoneDoors(phoneSpaceListDoors(), {}, QStringLiteral("space_list"));
}

// A space without sync, opened from the list: its 同步服务器 asks for the sync mode.
TEST_P(PhoneSpaceDoorsTest, TheSpaceDetailsSyncModeDialogClosesEveryWay)
{
    openPhone(QStringLiteral("/mobile/space/list"));
    if (HasFatalFailure())
        return;
    // Takes the same menu that the list's doors use, here to leave for the detail page. The route
    // is waited for before the row, so a 同步服务器 on the page being left cannot be mistaken for it.
    tapThrough({QStringLiteral("更多操作"), QStringLiteral("查看详情")})(*this);
    ASSERT_TRUE(waitUntil([&] { return page() == QStringLiteral("/mobile/space/detail"); }));
    ASSERT_TRUE(named(root.get(), QStringLiteral("同步服务器")));
    runPhoneDoors(phoneSpaceDetailDoors(), {}, QStringLiteral("space_detail"));
}

// The import wizard's server accounts: a stored account's 删除 asks first.
TEST_P(PhoneSpaceDoorsTest, TheImportWizardsAccountQuestionClosesEveryWay)
{
    // Both loaders are replaced by coroutines that return an empty list, so the wizard does not
    // depend on what data lies on the machine. This has to happen before the route opens, because
    // the wizard may load its sources at once.
    ImportSourceController::setSourceLoadersForTesting([]() -> QCoro::Task<QList<LocalImportSource>> { co_return {}; },
                                                       []() -> QCoro::Task<QList<SpaceImportSource>> { co_return {}; });
    ImportAccount account;
    account.username = QStringLiteral("me@cloud.cn");
    account.password = QStringLiteral("pw");
    account.server = ImportAccount::officialServer();
    // Waited for, so the account is stored by the time the wizard lists the accounts.
    base::test::wait(ImportAccountService::instance().addAccount(account));
    openPhone(QStringLiteral("/mobile/import/source"));
    if (HasFatalFailure())
        return;
    // Goes past the opening screen and the two steps for local and space data to reach the
    // accounts. The taps must keep this order, as each button belongs to the step that the tap
    // before it brings up.
    for (const QString &step : {QStringLiteral("开始"), QStringLiteral("跳过本地数据"), QStringLiteral("跳过空间数据")})
        tapNamed(step)(*this);
    ASSERT_TRUE(named(root.get(), QStringLiteral("删除")));
    runPhoneDoors(phoneImportDoors(), {}, QStringLiteral("import"));
}

INSTANTIATE_TEST_SUITE_P(Widths, PhoneSpaceDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
