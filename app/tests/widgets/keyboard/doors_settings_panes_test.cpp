#include "app/service/ai/ai_config_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/file/file_manager_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/tests/widgets/keyboard/ai_doors_fixture.h"
#include "app/tests/widgets/keyboard/settings_doors_steps.h"
#include "app/view/desktop/settings/files/widgets/file_card.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "backup/tests/remote_peers.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace tavrio::test::doors {

using namespace settings_doors;
using ai_doors::shownDialog;

namespace {

const QString kSettings = QStringLiteral("app/view/desktop/settings/");

// The file management dialog that shows over the settings window.
DesktopDialogHost *filesDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w);
            host && host->isVisible() && named(host, QStringLiteral("图表.png"), 0))
            return host;
    return nullptr;
}

// The picture's card in the file management dialog: its ⋮, then `entry` in
// the menu of Qt's it opens.
std::function<QWidget *(AppDoorsTest &)> onTheCard(const QString &entry = {})
{
    return [entry](AppDoorsTest &) -> QWidget * {
        FileCard *card = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            DesktopDialogHost *dialog = filesDialog();
            card = dialog ? dialog->findChild<FileCard *>() : nullptr;
            return card && card->isVisible();
        }));
        if (!card)
            return nullptr;
        QPointer<QWidget> more = named(card, QStringLiteral("更多"));
        if (!more)
            more = card->findChild<QAbstractButton *>();
        click(more);
        if (entry.isEmpty())
            return more.data();
        QMenu *menu = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (menu = card->findChild<QMenu *>()) && menu->isVisible(); }));
        QAction *chosen = nullptr;
        for (QAction *action : menu ? menu->actions() : QList<QAction *>())
            if (action->text() == entry)
                chosen = action;
        EXPECT_TRUE(chosen) << "no " << entry.toStdString();
        if (chosen)
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        return more.data();
    };
}

} // namespace

// The settings panes' doors that need what the space keeps: an AI
// configuration, a published update, a stored file, the LAN host's storage.
const DoorTable &settingsPaneDoors()
{
    static const DoorTable doors{
        {"ai_config_edit",
         {kSettings + QStringLiteral("ai/dialogs/ai_config_dialog.cpp AIConfigDialog::showEdit › showDesktopDialog")},
         [](AppDoorsTest &) -> QWidget * {
             // The card's header, which opens its edit, not the card around it that reads alike.
             QPointer<QWidget> header;
             EXPECT_TRUE(waitUntil([&] {
                 for (auto *b : settingsWindow()->findChildren<QAbstractButton *>())
                     if (b->isVisible() && b->accessibleName() == QStringLiteral("周报模型"))
                         header = b;
                 return header != nullptr;
             }));
             click(header);
             return header.data();
         },
         {},
         settingsPane(QStringLiteral("AI"), 0)},
        {"update_check",
         {kSettings
          + QStringLiteral("about/about_settings_controller.cpp AboutSettingsController::checkUpdate › "
                           "UpdateDialog::show")},
         pressInSettings(QStringLiteral("检查更新")),
         // Escape and a press beside it leave it to its own buttons.
         {cancel(QStringLiteral("稍后提醒"))},
         settingsPane(QStringLiteral("关于"))},
        {"lan_storage",
         {kSettings
          + QStringLiteral("lan/lan_settings_controller.cpp LanSettingsController::pickStorageDir › "
                           "FileDialogService::pickFolder")},
         pressInSettings(QStringLiteral("选择")),
         {},
         settingsPane(QStringLiteral("局域网"), 1)},
    };
    return doors;
}

// In the open file management dialog: a stored picture's card.
const DoorTable &fileManagementDoors()
{
    static const DoorTable doors{
        {"file_card_menu",
         {kSettings + QStringLiteral("files/widgets/file_card.cpp FileCard::FileCard › popup")},
         onTheCard()},
        {"file_preview",
         {kSettings + QStringLiteral("files/file_management_view.cpp previewImage › showDesktopDialog")},
         onTheCard(QStringLiteral("预览图片"))},
        {"file_references",
         {kSettings + QStringLiteral("files/file_management_view.cpp showReferences › showDesktopDialog")},
         onTheCard(QStringLiteral("关联来源"))},
    };
    return doors;
}

namespace {

const QString kSpace = QStringLiteral("app/view/desktop/settings/space/");

// The card header of the space named `name` in the 空间 pane, which opens its detail.
std::function<QWidget *(AppDoorsTest &)> spaceCardControl(const QString &space, const QString &control = {})
{
    return [space, control](AppDoorsTest &) -> QWidget * {
        QPointer<QWidget> pressed;
        EXPECT_TRUE(waitUntil([&] {
            for (auto *header : settingsWindow()->findChildren<QAbstractButton *>())
                if (header->isVisible() && header->accessibleName() == space
                    && QByteArray(header->metaObject()->className()) == "tavrio::SpaceCardHeader")
                    pressed = control.isEmpty() ? header : named(header->parentWidget(), control, 0);
            return pressed != nullptr;
        }));
        click(pressed);
        return pressed.data();
    };
}

} // namespace

// The 空间 pane's doors over a second space with a key: its detail, the
// questions before switching to it or deleting it, and its key's dialog.
const DoorTable &spacePaneDoors()
{
    static const DoorTable doors{
        {"space_detail",
         {kSpace + QStringLiteral("dialogs/space_detail_dialog.cpp SpaceDetailDialog::show › showDesktopDialog")},
         spaceCardControl(QStringLiteral("备用空间")),
         {},
         settingsPane(QStringLiteral("空间"))},
        {"space_switch",
         {kSpace + QStringLiteral("pane/space_alerts.cpp ask › showDesktopDialog")},
         spaceCardControl(QStringLiteral("备用空间"), QStringLiteral("切换")),
         {},
         settingsPane(QStringLiteral("空间"))},
        {"space_delete",
         {},
         spaceCardControl(QStringLiteral("备用空间"), QStringLiteral("删除")),
         {},
         settingsPane(QStringLiteral("空间"))},
    };
    return doors;
}

// In the second space's open detail: its key.
const DoorTable &spaceDetailDoors()
{
    static const DoorTable doors{
        {"space_key",
         {kSpace + QStringLiteral("wizard/key_config_dialog.cpp KeyConfigDialog::show › showDesktopDialog")},
         [](AppDoorsTest &) -> QWidget * {
             QPointer<QWidget> card = namedAnywhere(QStringLiteral("密钥类型"));
             click(card);
             return card.data();
         }},
    };
    return doors;
}

namespace {

// The line field that assistive tools read as `name` in `in`, once it shows.
QLineEdit *lineField(QWidget *in, const QString &name)
{
    QLineEdit *found = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        for (QLineEdit *edit : in ? in->findChildren<QLineEdit *>() : QList<QLineEdit *>())
            if (!found && edit->isVisible() && edit->accessibleName().startsWith(name))
                found = edit;
        return found != nullptr;
    })) << "no field "
        << name.toStdString();
    return found;
}

// The control of the shown space creation page that reads as `name`.
std::function<QWidget *(AppDoorsTest &)> onThePage(const QString &name)
{
    return [name](AppDoorsTest &t) -> QWidget * {
        QPointer<QWidget> found = named(t.root.get(), name);
        click(found);
        return found.data();
    };
}

} // namespace

// In 创建配置's first step, its folder.
const DoorTable &createSpaceDialogDoors()
{
    static const DoorTable doors{
        {"create_space_folder",
         {kSpace
          + QStringLiteral("dialogs/create_space_dialog_controller.cpp CreateSpaceDialogController::selectFolder › "
                           "FilePickerService::pickDirectory")},
         [](AppDoorsTest &) -> QWidget * {
             QPointer<QWidget> choose = named(shownDialog(), QStringLiteral("选择"));
             click(choose);
             return choose.data();
         }},
    };
    return doors;
}

// The first space's page: its folder in the first step.
const DoorTable &spaceCreatePageDoors()
{
    static const DoorTable doors{
        {"space_page_folder",
         {kSpace
          + QStringLiteral("pages/desktop_space_create_controller.cpp DesktopSpaceCreateController::selectFolder › "
                           "FilePickerService::pickDirectory")},
         onThePage(QStringLiteral("选择"))},
    };
    return doors;
}

// The page's key step of a private key: its import and its help.
const DoorTable &spaceCreateKeyDoors()
{
    static const DoorTable doors{
        {"space_page_import_key",
         {kSpace + QStringLiteral("wizard/key_dialogs.cpp ImportKeyDialog::show › showDesktopDialog")},
         onThePage(QStringLiteral("导入密钥"))},
        {"space_page_key_help",
         {kSpace + QStringLiteral("wizard/key_dialogs.cpp KeyHelpDialog::show › showDesktopDialog")},
         onThePage(QStringLiteral("密钥帮助"))},
    };
    return doors;
}

namespace {

// The settings window over a space that keeps an AI configuration, a picture
// a note holds, and a version service that has an update.
class SettingsPaneDoorsTest : public AppDoorsTest
{
protected:
    void SetUp() override
    {
        AppDoorsTest::SetUp();
        AIConfigInfo config;
        config.uuid = QStringLiteral("cfg-1");
        config.name = QStringLiteral("周报模型");
        config.apiKey = QStringLiteral("sk-test");
        config.baseUrl = QStringLiteral("http://127.0.0.1:9/v1");
        config.model = QStringLiteral("m1");
        config.isSelected = true;
        base::test::wait(AIConfigService::instance(spaceId).saveConfig(config));
        versions.latest = {{"code", 0},
                           {"data",
                            {{"id", 7},
                             {"title", "Tavrio 2.4"},
                             {"version_code", "99.0.0"},
                             {"content", "- 修复若干问题"},
                             {"is_latest", true}}}};
        ConfigServiceImpl::instance().writeConfig(AppVersionService::kServiceUrlKey, versions.apiBase());
        ASSERT_TRUE(folder.isValid());
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(0x2E, 0x7D, 0x6B));
        const QString path = folder.filePath(QStringLiteral("图表.png"));
        ASSERT_TRUE(picture.save(path));
        local_store::ZoltFileInfo info;
        info.uuid = QStringLiteral("00000000-0000-4000-8000-000000000001");
        info.name = QStringLiteral("图表.png");
        info.path = path;
        info.size = QFileInfo(path).size();
        info.storageType = QStringLiteral("local");
        base::test::wait(ZoltFileServiceImpl::getInstance(spaceId).createFile(info));
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("带图的笔记");
        note.noteType = QStringLiteral("richtext");
        note.noteContent = base::jsonToString(base::Json::array(
            {base::Json{{"type", "image"}, {"level", 0}, {"file", info.uuid.toStdString()}, {"width", 10}}}));
        ASSERT_TRUE(base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note)));
        base::test::wait(FileManagerServiceImpl::getInstance(spaceId).scanLocalFiles());
        // A second space on this device, its data encrypted with a key of its own.
        SpaceConfig other;
        other.uuid = QStringLiteral("00000000-0000-4000-8000-0000000000b2");
        other.name = QStringLiteral("备用空间");
        other.storagePath = folder.filePath(QStringLiteral("other"));
        other.keyConfig = QStringLiteral(R"({"isPublic":false,"secretKey":"k-1","secret":"s3cr3t-value"})");
        base::test::wait(SpaceConfigService::instance().addConfig(other));
    }
    void openSettings()
    {
        openApp(QStringLiteral("/ai/chat"));
        SettingsView::show(root.get(), std::nullopt);
        ASSERT_TRUE(waitUntil([] { return settingsWindow() && settingsWindow()->isActiveWindow(); }));
    }

    FakeVersionService versions;
    QTemporaryDir folder;
};

// In the settings window, each pane's door over what the space keeps: closed
// any way, the keys are back where they were, never on the window's 关闭.
TEST_F(SettingsPaneDoorsTest, ThePanesDoorsOverStoredDataGiveTheKeysBack)
{
    openSettings();
    if (HasFatalFailure())
        return;
    runDoors(settingsPaneDoors(), {}, QStringLiteral("settings_panes"));
}

// 打开文件管理, then the stored picture's card: its menu, its preview and the
// notes that hold it, closed any way, leave the keys in the dialog.
TEST_F(SettingsPaneDoorsTest, TheFileManagementsDoorsKeepTheKeysInIt)
{
    openSettings();
    if (HasFatalFailure())
        return;
    settingsPane(QStringLiteral("文件"))(*this);
    click(named(settingsWindow(), QStringLiteral("打开文件管理")));
    ASSERT_TRUE(waitUntil([] { return filesDialog() != nullptr; }));
    runDoors(fileManagementDoors(), {}, QStringLiteral("file_management"));
}

// The 空间 pane with a second space: its detail and the questions before a
// switch or a delete, closed any way, give the keys back in the window.
TEST_F(SettingsPaneDoorsTest, TheSpacePanesDoorsGiveTheKeysBack)
{
    openSettings();
    if (HasFatalFailure())
        return;
    runDoors(spacePaneDoors(), {}, QStringLiteral("space_pane"));
}

// The second space's detail open: its key's dialog keeps the keys in it.
TEST_F(SettingsPaneDoorsTest, TheSpaceDetailsKeyKeepsTheKeysInIt)
{
    openSettings();
    if (HasFatalFailure())
        return;
    settingsPane(QStringLiteral("空间"))(*this);
    const QList<QPointer<QWidget>> before = shownTakers();
    spaceCardControl(QStringLiteral("备用空间"))(*this);
    ASSERT_TRUE(newTaker(before));
    runDoors(spaceDetailDoors(), {}, QStringLiteral("space_detail"));
}

// 创建配置 open: its folder's picker, closed any way, gives the keys back to its 选择.
TEST_F(SettingsPaneDoorsTest, TheCreateSpaceDialogsFolderGivesTheKeysBack)
{
    openSettings();
    if (HasFatalFailure())
        return;
    settingsPane(QStringLiteral("空间"))(*this);
    const QList<QPointer<QWidget>> before = shownTakers();
    click(named(settingsWindow(), QStringLiteral("创建配置")));
    ASSERT_TRUE(newTaker(before));
    runDoors(createSpaceDialogDoors(), {}, QStringLiteral("create_space"));
}

class SpaceCreatePageDoorsTest : public AppDoorsTest
{
protected:
    // The page's field read as `name`, clicked into.
    QLineEdit *fieldClicked(const QString &name)
    {
        QLineEdit *edit = lineField(root.get(), name);
        if (!edit)
            return nullptr;
        click(edit);
        return waitUntil([&] { return edit->hasFocus(); }) ? edit : nullptr;
    }
    void next()
    {
        QPointer<QWidget> button = named(root.get(), QStringLiteral("下一步"));
        ASSERT_TRUE(button && waitUntil([&] { return button && button->isEnabled(); }));
        click(button);
    }
};

// The page of a new space: the folder's picker, closed any way, gives the keys back to its 选择.
TEST_F(SpaceCreatePageDoorsTest, TheFolderGivesTheKeysBack)
{
    openApp(QStringLiteral("/desktop/space/create"));
    ASSERT_TRUE(named(root.get(), QStringLiteral("空间名称")));
    runDoors(spaceCreatePageDoors(), {}, QStringLiteral("space_page"));
}

// Over a WebDAV folder whose test passed, a private key: its import and its
// help, closed any way, give the keys back to the control that opened them.
TEST_F(SpaceCreatePageDoorsTest, TheKeysImportAndHelpGiveTheKeysBack)
{
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    openApp(QStringLiteral("/desktop/space/create"));
    ASSERT_TRUE(named(root.get(), QStringLiteral("空间名称")));
    next();
    click(named(root.get(), QStringLiteral("WebDAV同步")));
    next();
    const backup::test::WebDavPeer::Folder folder = peer->makeFolder("doors");
    for (const auto &[field, text] : {std::pair{QStringLiteral("服务器地址"), folder.url},
                                      {QStringLiteral("用户名"), QStringLiteral("u")},
                                      {QStringLiteral("密码"), QStringLiteral("p")}}) {
        ASSERT_TRUE(fieldClicked(field));
        type(text);
    }
    QPointer<QWidget> test = named(root.get(), QStringLiteral("测试连接"));
    ASSERT_TRUE(test && waitUntil([&] { return test && test->isEnabled(); }));
    click(test);
    ASSERT_TRUE(named(root.get(), QStringLiteral("连接测试成功！服务器配置正确。"), 20000));
    next();
    click(named(root.get(), QStringLiteral("非公开")));
    ASSERT_TRUE(named(root.get(), QStringLiteral("导入密钥")));
    runDoors(spaceCreateKeyDoors(), {}, QStringLiteral("space_page_key"));
}

} // namespace
} // namespace tavrio::test::doors
