/*
 * Runs the phone's space list and space detail pages in the mobile shell, from stored records
 * through taps to the services behind them. A test writes its spaces into the config store with
 * store(), opens a page by route, waits for its controller and then compares the widgets and,
 * after a change, the service's own answer. The sync start that follows a switch is replaced by a
 * recorder, so tests see which space would sync without a server. Only the engine test talks to a
 * real WebDAV peer.
 */
#include "app/route/app_router.h"
#include "app/service/backup/zoltbak_util.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/tests/view/mobile/accessibility_walk.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/desktop/settings/space/wizard/wizard_text_field.h"
#include "app/view/mobile/space/detail/mobile_space_detail_view.h"
#include "app/view/mobile/space/detail/mobile_space_name_card.h"
#include "app/view/mobile/space/list/mobile_space_card.h"
#include "app/view/mobile/space/list/mobile_space_delete_dialog.h"
#include "app/view/mobile/space/list/mobile_space_list_view.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_info_tile.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_status_pill.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "base/app_paths.h"
#include "base/json_util.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;

// Sets the platform variable for as long as the object lives, so code that reads it during a test
// finds the mobile platform.
struct MobileRun
{
    MobileRun() { qputenv("TAVRIO_PLATFORM", "mobile"); }
    ~MobileRun() { qunsetenv("TAVRIO_PLATFORM"); }
};

template <typename T>
QList<T *> shown()
{
    // allWidgets() promises no order, so callers that take first() rely on a single matching host
    // being open.
    QList<T *> out;
    // On the phone a host is a layer of the window, not a window of its own.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *host = qobject_cast<T *>(w); host && host->isVisible())
            out << host;
    return out;
}

// Dialogs, not sheets (a sheet is a dialog host too).
QList<DesktopDialogHost *> dialogs()
{
    // Without this filter, a wait for the delete dialog would end at once on the menu sheet it is
    // opened from.
    QList<DesktopDialogHost *> out;
    for (DesktopDialogHost *host : shown<DesktopDialogHost>())
        if (!qobject_cast<BottomSheetHost *>(host))
            out << host;
    return out;
}

// Builds a record without storing it. Without createdMs the creation time stays unset, which the
// list has to cope with: such a space sorts last and gets no date pill.
SpaceConfig space(const char *uuid, const char *name, std::optional<qint64> createdMs,
                  std::optional<QString> serverType = std::nullopt)
{
    SpaceConfig s;
    s.uuid = QString::fromLatin1(uuid);
    s.name = QString::fromUtf8(name);
    s.storagePath = base::documentsDir() + u'/' + *s.uuid;
    if (createdMs)
        s.createTime = base::DateTime::fromMs(*createdMs);
    s.serverType = serverType;
    // One small config does for every server type given here. The test that needs a working server
    // puts its own in place.
    if (serverType)
        s.serverConfig = QStringLiteral(R"({"endpoint":"http://127.0.0.1:9/","bucket":"b"})");
    return s;
}

// The list as it is stored, written in one go so a record can lack its creation time.
void store(const QList<SpaceConfig> &spaces, const QString &current)
{
    base::Json list = base::Json::array();
    for (const SpaceConfig &s : spaces)
        list.push_back(s.toJson());
    // Goes beneath the space service and replaces the whole list under the service's own key, so
    // nothing from an earlier store() remains.
    ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(SpaceConfigServiceImpl::kConfigListKey),
                                              base::jsonToString(list));
    // The current id is a setting of its own and is not checked against the list; an empty text
    // stands for no current space.
    ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(SpaceConfigServiceImpl::kCurrentSpaceKey), current);
}

// Reads an absent and an empty setting alike as an empty text, so comparing with QString() covers
// both once the last space is gone.
QString currentId()
{
    return SpaceConfigService::instance().getCurrentSpaceId().value_or(QString());
}

class MobileSpaces : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        f = std::make_unique<MobileShellFixture>(GetParam());
        // Takes the place of the upgrade and full sync: it notes the id and finishes at once. The
        // starter is static and captures this fixture, so TearDown has to take it out again.
        MobileSpaceListController::setSyncStarterForTesting([this](QString id) -> QCoro::Task<void> {
            started << id;
            co_return;
        });
    }
    void TearDown() override
    {
        // Reaches sheets too, since a sheet is a dialog host; the second loop dismisses any sheet
        // that is still visible after that.
        for (DesktopDialogHost *host : shown<DesktopDialogHost>())
            host->dismiss();
        for (BottomSheetHost *host : shown<BottomSheetHost>())
            host->dismiss();
        // The main screen reached by a switch loads the new space in the background; let it finish.
        for (int i = 0; i < 10; ++i) {
            // Ten rounds of 30 ms, so at least 300 ms of event processing before the shell is
            // destroyed under any load still running.
            QTest::qWait(30);
            MobileShellFixture::settle();
        }
        // Done before the fixture dies, as the starter writes to its started list.
        MobileSpaceListController::resetForTesting();
        f.reset();
    }

    // Null while another page is current, which is how the waits notice that a tap has led away
    // from the list.
    MobileSpaceListView *list() const { return qobject_cast<MobileSpaceListView *>(f->page()); }
    MobileSpaceDetailView *detail() const { return qobject_cast<MobileSpaceDetailView *>(f->page()); }

    void openList()
    {
        f->go(QStringLiteral("/mobile/space/list"));
        ASSERT_TRUE(list());
        // Checks list() again inside the poll, so a change of page during the wait cannot lead to
        // a null dereference.
        ASSERT_TRUE(MobileShellFixture::waitFor([this] { return list() && !list()->controller()->isLoading(); }));
        MobileShellFixture::settle();
    }
    // Keeps the order of cards(), which the sorting test and the waits after a delete compare as a
    // whole. A space without a name gives an empty text.
    QStringList cardNames() const
    {
        QStringList names;
        for (MobileSpaceCard *card : list()->cards())
            names << card->space().name.value_or(QString());
        return names;
    }
    // Finds the first card by its space's name, or null. A reload of the list can replace the
    // cards, so look a card up again after each change instead of keeping the pointer.
    MobileSpaceCard *card(const QString &name) const
    {
        for (MobileSpaceCard *c : list()->cards())
            if (c->space().name == name)
                return c;
        return nullptr;
    }
    static QStringList texts(QWidget *root)
    {
        QStringList out;
        for (auto *t : root->findChildren<MobileText *>())
            if (t->isVisibleTo(root))
                out << t->text();
        return out;
    }
    // Pills are read by their accessible name, in child order, so a comparison also fixes which
    // pill comes first.
    static QStringList pills(QWidget *root)
    {
        QStringList out;
        for (auto *p : root->findChildren<MobileStatusPill *>())
            if (p->isVisibleTo(root))
                out << p->accessibleName();
        return out;
    }
    // The window with its sheets and dialogs, as the user sees them; each
    // picture is also read as an assistive tool reads it.
    QString png(const QString &name)
    {
        MobileShellFixture::settle();
        // Gathers the faults of the window and of each open host into one list, so a failure
        // prints them all together.
        QStringList faults = accessibilityFaults(&f->window);
        for (BottomSheetHost *host : shown<BottomSheetHost>())
            faults << accessibilityFaults(host);
        for (DesktopDialogHost *host : dialogs())
            faults << accessibilityFaults(host);
        EXPECT_EQ(faults.join(u'\n').toStdString(), "") << name.toStdString();
        QPixmap shot = f->window.grab();
        QPainter painter(&shot);
        // Sheets are painted before dialogs, so a dialog opened from a sheet lies on top in the
        // picture.
        for (BottomSheetHost *host : shown<BottomSheetHost>())
            painter.drawPixmap(host->geometry().topLeft() - f->window.geometry().topLeft(), host->grab());
        for (DesktopDialogHost *host : dialogs())
            painter.drawPixmap(host->geometry().topLeft() - f->window.geometry().topLeft(), host->grab());
        // The pixmap must not be saved while a painter is still active on it.
        painter.end();
        // The suffix keeps the two theme runs apart: mobile_space_list becomes
        // mobile_space_list_light and mobile_space_list_dark.
        const QString path = ui_kit::test::galleryPath(name + (GetParam() ? "_dark" : "_light"));
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        return path;
    }
    // Goes the user's way: the card's menu, its third row, then the confirmation. It returns right
    // after the last tap, while the delete may still be running, so callers wait for the list to
    // change.
    void deleteFromMenu(const QString &name)
    {
        MobileSpaceCard *c = card(name);
        ASSERT_TRUE(c) << name.toStdString();
        f->tap(c->moreButton());
        ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shown<BottomSheetHost>().isEmpty(); }));
        auto *sheet = qobject_cast<MobileActionSheet *>(shown<BottomSheetHost>().first()->dialog());
        ASSERT_TRUE(sheet);
        // Guards the fixed indexes: row 1 opens the import and row 2 the delete dialog. A row
        // added to the menu fails here first.
        ASSERT_EQ(sheet->rows().size(), 3);
        f->tap(sheet->rows()[2]);
        ASSERT_TRUE(MobileShellFixture::waitFor([] { return !dialogs().isEmpty(); }));
        auto *dialog = qobject_cast<MobileSpaceDeleteDialog *>(dialogs().first()->dialog());
        ASSERT_TRUE(dialog);
        // The dialog has to name the space, so the user can see which one is about to go.
        EXPECT_TRUE(texts(dialog).contains(MobileSpaceDeleteDialog::textFor(name)));
        f->tap(dialog->deleteButton());
    }
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // The text arrives as one input method commit, as a phone keyboard or a Chinese input
        // method delivers it. Key clicks send single keys and do not suit Chinese names.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        MobileShellFixture::settle();
    }

    // Declared before f, so the variable is set before the shell is built and unset only after it
    // is gone.
    MobileRun run;
    std::unique_ptr<MobileShellFixture> f;
    // Ids handed to the sync starter, in call order.
    QStringList started;
};

TEST_P(MobileSpaces, ListsNewestFirstMarksCurrentAndSwitches)
{
    // One day in milliseconds: 24 * 60 * 60 * 1000.
    const qint64 day = 86'400'000;
    // Stored in the order old, none, new, mid, which is neither sorted nor reversed, so the order
    // of the cards can only come from sorting: 30 days after the base, one day after, the base
    // itself, and last the one without a date.
    store({space("old", "旧空间", 1'700'000'000'000, QStringLiteral("webdav")), space("none", "无日期", std::nullopt),
           space("new", "新空间", 1'700'000'000'000 + 30 * day, QStringLiteral("minio")),
           space("mid", "中间", 1'700'000'000'000 + day, QStringLiteral("official"))},
          QStringLiteral("old"));
    openList();
    EXPECT_EQ(cardNames(), (QStringList{"新空间", "中间", "旧空间", "无日期"}));
    const QStringList pageTexts = texts(list());
    EXPECT_TRUE(pageTexts.contains(MobileSpaceListView::kAllSpaces));

    // What a card is expected to show; current also decides the border colour, the number of pills
    // and whether there is a switch button.
    struct Row
    {
        const char *name;
        bool current;
        const char *serverLabel;
        bool datePill;
    };
    for (const Row &row : {Row{"新空间", false, "S3 同步", true}, Row{"中间", false, "官方同步", true},
                           Row{"旧空间", true, "WebDAV", true}, Row{"无日期", false, "不同步", false}}) {
        MobileSpaceCard *c = card(QString::fromUtf8(row.name));
        ASSERT_TRUE(c) << row.name;
        EXPECT_EQ(c->isCurrent(), row.current) << row.name;
        // The current space has no switch button at all, as there is nothing to switch to.
        EXPECT_EQ(c->switchButton() != nullptr, !row.current) << row.name;
        QStringList pills;
        for (auto *pill : c->findChildren<MobileStatusPill *>())
            pills << pill->accessibleName();
        EXPECT_EQ(c->borderColour(), row.current ? MobileKitStyle::withOpacity(MobileKitStyle::current().primary, 0.35)
                                                 : MobileKitStyle::current().outlineVariant)
            << row.name;
        // The server pill is there on every card, the date and current pills only when they apply:
        // three on 旧空间, two on 中间, one on 无日期.
        EXPECT_EQ(c->findChildren<MobileStatusPill *>().size(), 1 + int(row.datePill) + int(row.current)) << row.name;
        // On the current card the current pill comes first and moves the server pill to index 1.
        EXPECT_EQ(c->findChildren<MobileStatusPill *>().at(row.current ? 1 : 0)->accessibleName(),
                  QString::fromUtf8(row.serverLabel))
            << row.name << " " << pills.join(u',').toStdString();
    }
    EXPECT_TRUE(texts(card(QStringLiteral("中间"))).contains(base::documentsDir() + QStringLiteral("/mid")));
    png(QStringLiteral("mobile_space_list"));

    // Switching to a synced space: the main screen, then its upgrade and full sync.
    f->tap(card(QStringLiteral("新空间"))->switchButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return f->currentKey() == QStringLiteral("/mobile"); }));
    // The setting must already name the new space when the main screen shows, since that screen
    // loads whichever space is current.
    EXPECT_EQ(currentId(), QStringLiteral("new"));
    EXPECT_EQ(Toast::lastMessage(), MobileSpaceListController::kSwitched);
    // Comparing the whole list also catches a second start for the same space.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return started == QStringList{"new"}; }));

    // A space without a server switches without a sync start.
    openList();
    // Looked up on the list just opened again; the cards used before the switch belong to an
    // earlier visit.
    f->tap(card(QStringLiteral("无日期"))->switchButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return f->currentKey() == QStringLiteral("/mobile"); }));
    EXPECT_EQ(currentId(), QStringLiteral("none"));
    // Gives a wrongly started sync a chance to be noted before the list is compared. It still
    // holds only the id from the first switch.
    MobileShellFixture::settle();
    EXPECT_EQ(started, QStringList{"new"});
}

TEST_P(MobileSpaces, DeletingTheCurrentSpaceMovesToAnotherThenToTheWelcomePage)
{
    // 乙 is 100 seconds younger than 甲, and 甲 is the current space, the one deleted first.
    store({space("a", "甲", 1'700'000'000'000), space("b", "乙", 1'700'000'100'000)}, QStringLiteral("a"));
    openList();
    MobileSpaceCard *c = card(QStringLiteral("甲"));
    ASSERT_TRUE(c);
    f->tap(c->moreButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shown<BottomSheetHost>().isEmpty(); }));
    png(QStringLiteral("mobile_space_list_menu"));
    // Closed again so that deleteFromMenu() finds the sheet it opens itself and not this one.
    shown<BottomSheetHost>().first()->dismiss();
    MobileShellFixture::settle();

    deleteFromMenu(QStringLiteral("甲"));
    // The delete runs on after the tap, so the cards are polled until only 乙 is left.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return list() && cardNames() == QStringList{"乙"}; }));
    EXPECT_EQ(currentId(), QStringLiteral("b")) << "the setting follows to a space that still exists";
    EXPECT_TRUE(card(QStringLiteral("乙"))->isCurrent());
    // Asks the service as well, because a card could be gone from the list while its record is
    // still stored.
    EXPECT_EQ(wait(SpaceConfigService::instance().queryAllConfigs()).size(), 1);

    // Has to be looked up again: c pointed at the card of the space just deleted.
    c = card(QStringLiteral("乙"));
    f->tap(c->moreButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shown<BottomSheetHost>().isEmpty(); }));
    // Spells out the steps of deleteFromMenu() so the dialog can be pictured before its delete
    // button is tapped.
    auto *sheet = qobject_cast<MobileActionSheet *>(shown<BottomSheetHost>().first()->dialog());
    f->tap(sheet->rows()[2]);
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !dialogs().isEmpty(); }));
    png(QStringLiteral("mobile_space_delete_dialog"));
    auto *dialog = qobject_cast<MobileSpaceDeleteDialog *>(dialogs().first()->dialog());
    f->tap(dialog->deleteButton());
    // With no space left to move to, the controller leaves the list for the welcome page.
    ASSERT_TRUE(
        MobileShellFixture::waitFor([this] { return f->currentKey() == MobileSpaceListController::kWelcomePath; }));
    EXPECT_EQ(currentId(), QString());
    EXPECT_TRUE(wait(SpaceConfigService::instance().queryAllConfigs()).isEmpty());
}

// The phone's delete keeps the folder, as its confirmation does not promise
// otherwise, but the space's engines stop: nothing polls for an unlisted space.
TEST_P(MobileSpaces, DeletingASynchronisedSpaceStopsItsEngines)
{
    // Null without rclone; the test is then skipped, not failed.
    auto *peer = backup::test::WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    // A folder name of its own keeps this run apart from others on the same peer.
    const QString remote = backup::test::uniqueName("phone");
    backup::WebDAVStorageClient top(peer->server->baseUrl(), QStringLiteral("u"), QStringLiteral("p"));
    // The space's url below points into this folder, so it is created before the client starts.
    wait(top.createFolder(remote));
    SpaceConfig synced = space("s", "同步的", 1'700'000'100'000, QStringLiteral("webdav"));
    // Both values go into one arg() call, which fills %1 and %2 in a single pass; a percent sign
    // in the address is not taken for a place marker.
    synced.serverConfig = QStringLiteral(R"({"url":"%1/%2","username":"u","password":"p"})")
                              .arg(peer->server->baseUrl(), remote);
    store({space("a", "甲", 1'700'000'000'000), synced}, QStringLiteral("a"));
    // The weak pointer watches the client without keeping it alive, so expired() turns true once
    // the last real owner lets go. The shared_ptr around it gives the factory and the test the
    // same slot and keeps it valid for as long as either holds it.
    auto client = std::make_shared<std::weak_ptr<backup::ZoltbakClientService>>();
    ZoltbakServiceImpl::setClientFactory(
        [client](SpaceConfig config) -> QCoro::Task<std::shared_ptr<backup::ZoltbakClientService>> {
        // Still builds the real client. The wrapper only notes it, and its own reference ends with
        // the coroutine.
        std::shared_ptr<backup::ZoltbakClientService> made = co_await ZoltbakUtil::createZoltbakClient(std::move(config));
        *client = made;
        co_return made;
        });
    ASSERT_TRUE(wait(ZoltbakServiceImpl::getInstance(QStringLiteral("s")).initializeClient()));
    // Proves that something outside the test owns the client; without this, the wait for it to
    // expire could pass with no engine ever having run.
    ASSERT_FALSE(client->expired());
    openList();
    deleteFromMenu(QStringLiteral("同步的"));
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return list() && cardNames() == QStringList{"甲"}; }));
    // A separate wait, as the engines may still be stopping after the card has gone.
    ASSERT_TRUE(MobileShellFixture::waitFor([client] { return client->expired(); }))
        << "the message engine still runs";
    // Deleting a space that is not current must leave the current one alone.
    EXPECT_EQ(currentId(), QStringLiteral("a"));
    EXPECT_TRUE(QDir(*synced.storagePath).exists());
}

TEST_P(MobileSpaces, ImportIntoAnotherSpaceSwitchesFirst)
{
    store({space("cur", "当前的", 1'700'000'000'000), space("other", "另一个", 1'700'000'100'000)},
          QStringLiteral("cur"));
    // The import wizard works on the current space: another space is made current first.
    for (const auto &[name, id] : {std::pair{"当前的", "cur"}, std::pair{"另一个", "other"}}) {
        // Opened for each case, because the one before ended on the import page. The first case
        // starts from the space that is already current, the second has to switch from cur to
        // other.
        openList();
        MobileSpaceCard *c = card(QString::fromUtf8(name));
        ASSERT_TRUE(c) << name;
        f->tap(c->moreButton());
        ASSERT_TRUE(MobileShellFixture::waitFor([] { return !shown<BottomSheetHost>().isEmpty(); }));
        auto *sheet = qobject_cast<MobileActionSheet *>(shown<BottomSheetHost>().first()->dialog());
        ASSERT_TRUE(sheet);
        f->tap(sheet->rows()[1]);
        ASSERT_TRUE(MobileShellFixture::waitFor([this] {
            return f->currentKey() == MobileSpaceListController::kImportPath;
        })) << name;
        // Checked once the import page shows, so a switch that came only after the navigation
        // could be caught here.
        EXPECT_EQ(currentId(), QString::fromLatin1(id)) << name;
    }
}

TEST_P(MobileSpaces, EmptyListOffersCreation)
{
    // Writes an empty list and an empty current id, as after the last delete.
    store({}, QString());
    openList();
    // The body shows either the cards or the empty state, so the widget itself is compared and not
    // only its texts.
    EXPECT_EQ(list()->body()->currentWidget(), list()->emptyState());
    const QStringList all = texts(list());
    EXPECT_TRUE(all.contains(MobileSpaceListView::kEmptyTitle));
    EXPECT_TRUE(all.contains(MobileSpaceListView::kEmptyText));
    png(QStringLiteral("mobile_space_list_empty"));
}

TEST_P(MobileSpaces, DetailShowsTheRecordAndRenamesInPlace)
{
    SpaceConfig s = space("d", "详情空间", 1'700'000'000'000, QStringLiteral("s3"));
    // isPublic false shows up as 非公开 and secretKey as the text k-123 below.
    s.keyConfig = QStringLiteral(R"({"isPublic":false,"secretKey":"k-123"})");
    store({s}, QStringLiteral("d"));
    f->go(QStringLiteral("/mobile/space/detail"), QVariantMap{{QStringLiteral("uuid"), QStringLiteral("d")}});
    ASSERT_TRUE(detail());
    // The page exists before its record is loaded; until then space() is empty.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return detail()->controller()->space().has_value(); }));
    MobileShellFixture::settle();
    const QStringList shownTexts = texts(detail());
    for (const char *text :
         {"详情空间", "基础信息", "配置", "密钥信息", "非公开", "k-123", "从本地、其它空间或服务器导入数据"})
        EXPECT_TRUE(shownTexts.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(shownTexts.contains(*s.storagePath));
    // Exactly two pills, the server kind before the key state.
    EXPECT_EQ(pills(detail()), (QStringList{"S3同步", "已配置密钥"}));
    // The expected text comes from the controller's own formatter, so the check does not depend on
    // the date format or on the machine's time zone.
    EXPECT_TRUE(shownTexts.contains(MobileSpaceDetailController::createTimeText(*s.createTime)));
    png(QStringLiteral("mobile_space_detail"));

    f->tap(detail()->nameCard()->tile());
    // The edit field exists only while the name is being edited, so this also shows that the tap
    // began the editing.
    ASSERT_TRUE(detail()->nameCard()->field());
    type(detail()->nameCard()->field(), QStringLiteral("   "));
    f->tap(detail()->nameCard()->saveButton());
    EXPECT_EQ(Toast::lastMessage(), MobileSpaceDetailController::kEmptyName);
    // A refused name leaves the field open, and the next input goes into that same field.
    EXPECT_TRUE(detail()->controller()->isEditing());

    // The spaces on both sides are trimmed when saving: the service returns 改名后 without them.
    type(detail()->nameCard()->field(), QStringLiteral("  改名后  "));
    png(QStringLiteral("mobile_space_detail_editing"));
    f->tap(detail()->nameCard()->saveButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return !detail()->controller()->isEditing(); }));
    EXPECT_EQ(Toast::lastMessage(), MobileSpaceDetailController::kSaved);
    // Read back through the service, so the new name is known to be stored and not just displayed.
    EXPECT_EQ(wait(SpaceConfigService::instance().queryConfig(QStringLiteral("d")))->name, QStringLiteral("改名后"));
    // The page loads the record again after saving; its texts are read only once that is done.
    ASSERT_TRUE(MobileShellFixture::waitFor([this] { return !detail()->controller()->isLoading(); }));
    EXPECT_TRUE(texts(detail()).contains(QStringLiteral("改名后")));
}

TEST_P(MobileSpaces, DetailWithoutUuidOrKeyOrServer)
{
    store({space("p", "朴素", 1'700'000'000'000)}, QStringLiteral("p"));
    // No argument, so there is no uuid to look up and the page falls back to its empty state.
    f->go(QStringLiteral("/mobile/space/detail"));
    ASSERT_TRUE(detail());
    MobileShellFixture::settle();
    EXPECT_EQ(detail()->body()->currentWidget(), detail()->emptyState());
    png(QStringLiteral("mobile_space_detail_missing"));

    f->go(QStringLiteral("/mobile/space/detail"), QVariantMap{{QStringLiteral("uuid"), QStringLiteral("p")}});
    // The same route with a uuid. detail() is checked inside the poll because the page may be
    // exchanged for a new one meanwhile.
    ASSERT_TRUE(
        MobileShellFixture::waitFor([this] { return detail() && detail()->controller()->space().has_value(); }));
    MobileShellFixture::settle();
    const QStringList shownTexts = texts(detail());
    // Both key headings have to be missing, not shown with empty values.
    for (const char *absent : {"密钥信息", "密钥配置"})
        EXPECT_FALSE(shownTexts.contains(QString::fromUtf8(absent))) << absent;
    // A single pill: without a key config there is none for the key state.
    EXPECT_EQ(pills(detail()), QStringList{"不同步"});
    // No server kind: the tile offers the sync mode dialog.
    f->tap(detail()->serverTile());
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !dialogs().isEmpty(); }));
    png(QStringLiteral("mobile_space_detail_plain"));
}

// Runs each test twice, once per theme, with names ending in /light and /dark; png() uses the same
// parameter for its file names.
INSTANTIATE_TEST_SUITE_P(Themes, MobileSpaces, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
