/*
 * Drives the employee list and creation pages through routes, services and two loopback devices,
 * then checks both what the pages show and what ends up stored. A test usually stores employees or
 * model configurations first, opens a route with go() and polls with waitFor(), because loading,
 * saving and syncing finish asynchronously. The delays for reloading and pulling run on the
 * injected timers, so a test has to advance them itself. list() is null while another type of page
 * is current, so page pointers are fetched again after navigation. In a filled list rowCount() is
 * one more than the number of cards.
 */
#include "app/tests/view/mobile/ai/employee/mobile_employee_fixture.h"

#include "app/route/page_registry.h"
#include "app/route/route_table.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/mobile/ai/employee/mobile_employee_avatar.h"
#include "app/view/mobile/ai/employee/mobile_employee_choice_field.h"
#include "app/view/mobile/ai/employee/mobile_employee_create_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_list_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"
#include "app/view/mobile/ai/employee/mobile_employee_tile.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_settings_scaffold.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/session_manager.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {

namespace texts = mobile_employee_texts;

namespace {

// The helpers work on device a, whose pages are shown. An employee stored with put() reaches an
// open list only through the change events or a fresh load, not by a call to the page.
class MobileEmployeeListTest : public MobileEmployeeTest
{
protected:
    // Looks the page up on each call and gives null when the current page has another type.
    // Polling lambdas therefore test list() before using it once a navigation is involved.
    MobileEmployeeListPage *list() const { return pageAs<MobileEmployeeListPage>(); }
    QStringList names() const
    {
        // Reads the names off the cards in display order, so one comparison checks both the
        // sorting and the name shown. The list page has to be current, as list() is used
        // unchecked.
        QStringList out;
        for (MobileEmployeeTile *tile : list()->tiles())
            out << tile->card()->accessibleName();
        return out;
    }
    agent::AiEmployeeEntity put(const QString &id, const QString &name, int pinned, int sortOrder,
                                std::optional<QString> description = std::nullopt)
    {
        // The pin and the sort order are set on the returned copy, so the second save below is
        // what stores them. Waiting for it means the record is complete when put() returns.
        agent::AiEmployeeEntity e = storeEmployee(a, id, name, std::move(description));
        e.isPinned = pinned;
        e.sortOrder = sortOrder;
        base::test::wait(agent::EmployeeManagerImpl::getInstance(a).saveEmployee(e));
        return e;
    }
    static AIConfigInfo config(const QString &uuid, const QString &name, const QString &model, bool selected)
    {
        // Only the identity, the model and the selected flag vary. Provider and address are fixed,
        // so the creation test can compare the stored employee with known values.
        AIConfigInfo c;
        c.uuid = uuid;
        c.name = name;
        c.type = AIProviderType::deepseek;
        c.apiKey = QStringLiteral("sk-test");
        c.baseUrl = QStringLiteral("http://127.0.0.1:9/v1");
        c.model = model;
        c.isSelected = selected;
        return c;
    }
};

TEST_F(MobileEmployeeListTest, EmptyListThenCardsPinnedFirstAfterTheDebouncedReload)
{
    go(texts::listRoute);
    ASSERT_TRUE(list());
    ASSERT_TRUE(waitFor([&] { return list()->emptyState(); }));
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_TRUE(button(page(), texts::createEmployee));
    EXPECT_TRUE(button(page(), texts::moreActions));
    for (bool dark : {false, true}) {
        useTheme(dark);
        go(texts::listRoute);
        // The empty state is awaited again after each go(), so the picture shows a finished load
        // and not one still running.
        ASSERT_TRUE(waitFor([&] { return list() && list()->emptyState(); }));
        png(QStringLiteral("mobile_employee_list_empty"), dark);
    }
    useTheme(false);

    // Stored behind the list's back: the change events reload it only 300 ms after the last one.
    put(QStringLiteral("e-1"), QStringLiteral("数据助手"), 0, 1, QStringLiteral("   "));
    put(QStringLiteral("e-2"), QString(), 0, 0, QStringLiteral("  写文档  "));
    put(QStringLiteral("e-3"), QStringLiteral("代码助手"), 1, 9, QStringLiteral("全栈开发工程师"));
    // Lets the change events reach the list before the clock moves; the debounce has to be running
    // for the 299 ms to count towards it. At 299 ms the list must still be empty, and the one
    // further millisecond completes the 300.
    settle();
    timers.advanceMs(299);
    settle();
    EXPECT_EQ(list()->rowCount(), 0);
    timers.advanceMs(1);
    // Three employees give four rows: the list counts one row besides the cards, but none at all
    // when it is empty.
    ASSERT_TRUE(waitFor([&] { return list()->rowCount() == 4; }));
    // The pin outranks the sort order: e-3 is pinned and comes first in spite of its 9. The
    // unpinned two follow by sort order, e-2 with 0 before e-1 with 1. The empty name of e-2 is
    // shown as "?".
    EXPECT_EQ(names(), (QStringList{QStringLiteral("代码助手"), QStringLiteral("?"), QStringLiteral("数据助手")}));
    const QList<MobileEmployeeTile *> &tiles = list()->tiles();
    EXPECT_EQ(tiles[0]->descriptionText(), QStringLiteral("全栈开发工程师"));
    // Descriptions are trimmed for display: "  写文档  " loses its spaces, and the three blanks of
    // e-1 leave nothing, so its card falls back to the placeholder text.
    EXPECT_EQ(tiles[1]->descriptionText(), QStringLiteral("写文档"));
    EXPECT_EQ(tiles[2]->descriptionText(), texts::noDescription);
    EXPECT_EQ(tiles[1]->avatar()->initial(), QStringLiteral("?"));
    EXPECT_EQ(tiles[0]->avatar()->initial(), QStringLiteral("代"));
    // The card follows the online tracker; one it does not know is offline.
    auto *controller = qobject_cast<MobileEmployeeListController *>(list()->controllerBase());
    for (MobileEmployeeTile *tile : tiles) {
        // The expected state is taken from the controller, so the loop checks that text and dot
        // agree with it whichever state it reports.
        const bool online = controller->isEmployeeOnline(tile->employeeId());
        EXPECT_EQ(tile->stateText(), online ? texts::online : texts::offline);
        EXPECT_EQ(tile->avatar()->showsOnlineDot(), online);
    }
    EXPECT_FALSE(controller->isEmployeeOnline(QStringLiteral("unknown")));
    for (bool dark : {false, true}) {
        useTheme(dark);
        go(texts::listRoute);
        ASSERT_TRUE(waitFor([&] { return list() && list()->rowCount() == 4; }));
        png(QStringLiteral("mobile_employee_list"), dark);
    }
    useTheme(false);
}

TEST_F(MobileEmployeeListTest, EmbeddedFormDrawsTheListAloneAndItsControllerIsReachable)
{
    put(QStringLiteral("e-1"), QStringLiteral("文档助手"), 0, 0);
    // The page is built straight from the registry, as a host embedding it would do. It does not
    // enter the page history, and the unique_ptr below owns it, which lets the test destroy it at
    // a chosen moment.
    const auto builder = PageRegistry::find(QStringLiteral("MobileEmployeeListPage"));
    ASSERT_TRUE(builder);
    RouteInputs in;
    in.inputs.insert(QStringLiteral("embedded"), true);
    const auto match = RouteTable::match(texts::listRoute);
    ASSERT_TRUE(match);
    std::unique_ptr<QWidget> embedded(builder(RouteState{}, in, *match->entry));
    // The controller is reached through the general view base, so a host needs no knowledge of the
    // concrete page class.
    auto *view = qobject_cast<ui_kit::MvcViewBase *>(embedded.get());
    ASSERT_TRUE(view);
    auto *controller = qobject_cast<MobileEmployeeListController *>(view->controllerBase());
    ASSERT_TRUE(controller);
    auto *page = qobject_cast<MobileEmployeeListPage *>(embedded.get());
    ASSERT_TRUE(page);
    // The embedded form has neither the create button nor the menu button, and both getters return
    // null; code using them has to expect that.
    EXPECT_FALSE(page->createButton());
    EXPECT_FALSE(page->menuButton());
    EXPECT_FALSE(embedded->findChild<MobileSettingsScaffold *>());
    ASSERT_TRUE(waitFor([&] { return controller->employees().size() == 1; }));

    // Sending a message from the embedded list closes nothing: the chat goes above the page below.
    base::test::wait(page->createSessionAndOpenChat(QStringLiteral("e-1")));
    EXPECT_EQ(currentKey(), texts::chatRoute + QStringLiteral("e-1"));
    // Exactly one entry proves that the page which was current stays in the history below the
    // chat. On the routed list the same action drops the list from the history instead.
    ASSERT_EQ(GlobalRouteHistoryService::instance().backList().size(), 1);
    EXPECT_EQ(GlobalRouteHistoryService::instance().backList()[0].key, QStringLiteral("/mobile"));

    // The message tab's + hands this controller to the creation page as a bare pointer.
    const QVariant extra = QVariant::fromValue<QObject *>(controller);
    EXPECT_EQ(MobileEmployeeListController::fromExtra(extra), controller);
    // The controller is accepted as the bare pointer or under the "controller" key of a map. A
    // value of another type, such as the bool below, gives null instead of a bad cast.
    EXPECT_EQ(MobileEmployeeListController::fromExtra(QVariantMap{{QStringLiteral("controller"), extra}}), controller);
    EXPECT_EQ(MobileEmployeeListController::fromExtra(QVariant(true)), nullptr);
    // The variant still holds the raw address after this, and QVariant does not track the lifetime
    // of a QObject. fromExtra() therefore has to find out by itself that the object is gone,
    // before it touches the pointer.
    embedded.reset();
    // A pointer whose controller is gone is not taken.
    EXPECT_EQ(MobileEmployeeListController::fromExtra(extra), nullptr);
}

TEST_F(MobileEmployeeListTest, PullFromOtherDevicesOneSecondAfterADeviceComesOnline)
{
    go(texts::listRoute);
    // The list has to be open and loaded before b returns, since it is the list that reacts to the
    // online event.
    ASSERT_TRUE(waitFor([&] { return list() && list()->emptyState(); }));
    // The employee is put on b alone. Leaving and rejoining then makes b come online while the
    // list is already open.
    storeEmployee(b, QStringLiteral("from-b"), QStringLiteral("测试助手"));
    disconnect(b);
    device(b);
    // The online event starts the 1 s wait; the pull then stores b's employee on a.
    ASSERT_TRUE(waitFor([&] { return timers.singleShotCount() > 0; }));
    // The clock may move only once the single shot is armed; advanced earlier, the time would pass
    // without counting. 999 ms must pull nothing, and 999 + 1 reaches the full second.
    timers.advanceMs(999);
    settle();
    EXPECT_FALSE(stored(a, QStringLiteral("from-b")));
    timers.advanceMs(1);
    ASSERT_TRUE(waitFor([&] { return stored(a, QStringLiteral("from-b")).has_value(); }));
    ASSERT_TRUE(waitFor([&] {
        // Storing the pulled employee starts the 300 ms debounce at a moment the test cannot see.
        // Advancing once could come too early, so each poll advances again until the card and its
        // extra row appear.
        timers.advanceMs(300);
        return list()->rowCount() == 2;
    }));
}

TEST_F(MobileEmployeeListTest, SendMessageCreatesTheSessionAndLeavesTheChatInTheListsPlace)
{
    put(QStringLiteral("e-1"), QStringLiteral("代码助手"), 0, 0);
    go(texts::listRoute);
    ASSERT_TRUE(waitFor([&] { return list() && list()->rowCount() == 2; }));
    tap(list()->tiles()[0]->moreButton());
    ASSERT_TRUE(waitFor([&] { return sheets().size() == 1; }));
    auto *sheet = sheets()[0]->findChild<MobileActionSheet *>();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->rows().size(), 2);
    tap(button(sheets()[0], texts::sendMessage));
    // Waits by prefix, because the session is created asynchronously before the chat opens. The
    // full key is compared afterwards, so a chat for a wrong id fails with both values shown.
    ASSERT_TRUE(waitFor([&] { return currentKey().startsWith(texts::chatRoute); }));
    EXPECT_EQ(currentKey(), texts::chatRoute + QStringLiteral("e-1"));
    // The session is found under the employee's own id, the same id that ends the chat route.
    EXPECT_TRUE(base::test::wait(agent::SessionManagerImpl::getInstance(a).getSession(QStringLiteral("e-1"))));
    // Back leads past the list, to the page below it.
    for (const PageItem &item : GlobalRouteHistoryService::instance().backList())
        EXPECT_NE(item.key, texts::listRoute);
}

TEST_F(MobileEmployeeListTest, DeleteAsksFirstAndCancelKeepsTheCard)
{
    put(QStringLiteral("e-1"), QStringLiteral("代码助手"), 0, 0);
    go(texts::listRoute);
    ASSERT_TRUE(waitFor([&] { return list() && list()->rowCount() == 2; }));
    // The order of the answers matters: cancelling comes first and must leave the employee in
    // place for the second round, which deletes it.
    for (const QString &answer : {texts::cancel, texts::remove}) {
        // A context menu event on the card opens the same kind of sheet as the card's more button,
        // so this covers the second way in.
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(10, 10));
        QCoreApplication::sendEvent(list()->tiles()[0]->card(), &press);
        ASSERT_TRUE(waitFor([&] { return sheets().size() == 1; }));
        tap(button(sheets()[0], texts::deleteEmployee));
        ASSERT_TRUE(waitFor([&] { return dialogs().size() == 1; }));
        tap(button(dialogs()[0], answer));
        ASSERT_TRUE(waitFor([&] { return dialogs().isEmpty(); }));
        if (answer == texts::cancel) {
            // Gives a deletion started by mistake the time to run. Without it the checks below
            // could pass merely because they came too soon.
            settle();
            EXPECT_TRUE(stored(a, QStringLiteral("e-1")));
            EXPECT_EQ(list()->rowCount(), 2);
        }
    }
    ASSERT_TRUE(waitFor([&] { return !stored(a, QStringLiteral("e-1")); }));
    ASSERT_TRUE(waitFor([&] { return list()->emptyState(); }));
}

TEST_F(MobileEmployeeListTest, CreationPreselectsThisDeviceAndTheSelectedModelAndStoresTheDefaults)
{
    // The unselected configuration is stored first and the selected one second. Preselecting c-2
    // thus shows that the selected flag decides, not the position in the list.
    base::test::wait(AIConfigService::instance(QStringLiteral("sp"))
                         .saveConfig(config(QStringLiteral("c-1"), QStringLiteral("快速"),
                                            QStringLiteral("deepseek-v4-flash"), false)));
    base::test::wait(AIConfigService::instance(QStringLiteral("sp"))
                         .saveConfig(config(QStringLiteral("c-2"), QStringLiteral("专业"),
                                            QStringLiteral("deepseek-v4-pro"), true)));
    go(texts::listRoute);
    ASSERT_TRUE(waitFor([&] { return list() && list()->emptyState(); }));
    tap(list()->createButton());
    auto *create = pageAs<MobileEmployeeCreatePage>();
    ASSERT_TRUE(create);
    // Creation is blocked while the devices and configurations load. Otherwise an employee could
    // be created before the preselected device and model are known.
    EXPECT_FALSE(create->createButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !create->isLoading(); }));
    EXPECT_TRUE(create->createButton()->isEnabled());
    EXPECT_EQ(create->selectedDeviceId(), a);
    ASSERT_TRUE(create->selectedConfig());
    EXPECT_EQ(create->selectedConfig()->uuid, QStringLiteral("c-2"));
    // Index 0 of both boxes is a fixed entry that stands for no explicit choice; devices and
    // configurations come after it. Code that maps an index to a configuration has to allow for
    // this offset.
    EXPECT_EQ(create->modelChoice()->itemText(0), texts::defaultModel);
    EXPECT_EQ(create->deviceChoice()->itemText(0), texts::autoAssign);
    EXPECT_EQ(create->modelChoice()->currentText(), QStringLiteral("专业 (deepseek-v4-pro)"));

    // Tab walks the form from the name to "创建".
    create->nameField()->setFocus();
    QList<QWidget *> walked{QApplication::focusWidget()};
    for (int i = 0; i < 4; ++i) {
        // Four key presses join five widgets. A QPlainTextEdit normally takes Tab as text, so the
        // walk gets past the description only if that field is set to hand the focus on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget();
    }
    EXPECT_EQ(walked, (QList<QWidget *>{create->nameField(), create->descriptionField(), create->deviceChoice(),
                                        create->modelChoice(), create->createButton()}));

    // A blank name is refused and nothing is stored.
    typeInto(create->nameField(), QStringLiteral("   "));
    tap(create->createButton());
    // value() yields an empty string when no toast was shown, index -1 included, so a missing
    // message fails the comparison instead of reading out of range. No wait is needed, as the
    // refusal comes at once.
    EXPECT_EQ(toasts().value(toasts().size() - 1), texts::enterName);
    EXPECT_EQ(currentKey(), texts::createRoute);

    // The blanks of the refused attempt are still in the field and are cleared first. The new
    // texts carry spaces at both ends or one, and must be stored trimmed.
    create->nameField()->clear();
    typeInto(create->nameField(), QStringLiteral("  审稿助手 "));
    typeInto(create->descriptionField(), QStringLiteral(" 审阅文稿 "));
    tap(create->createButton());
    ASSERT_TRUE(waitFor([&] { return currentKey() == texts::listRoute; }));
    EXPECT_TRUE(toasts().contains(QStringLiteral("员工创建成功")));
    EXPECT_FALSE(toasts().contains(QStringLiteral("员工已创建，但同步到目标设备失败")));
    ASSERT_TRUE(waitFor([&] { return list() && list()->rowCount() == 2; }));
    const auto all = base::test::wait(agent::EmployeeManagerImpl::getInstance(a).getEmployees(true));
    // Exactly one record also proves that the attempt with the blank name stored nothing.
    ASSERT_EQ(all.size(), 1);
    const agent::AiEmployeeEntity &e = all[0];
    EXPECT_EQ(e.name, QStringLiteral("审稿助手"));
    EXPECT_EQ(e.description, QStringLiteral("审阅文稿"));
    EXPECT_EQ(e.role, QStringLiteral("assistant"));
    EXPECT_EQ(e.status, QStringLiteral("active"));
    // Provider, model and address are copied from the preselected configuration c-2 into the
    // employee record.
    EXPECT_EQ(e.provider, QStringLiteral("deepseek"));
    EXPECT_EQ(e.model, QStringLiteral("deepseek-v4-pro"));
    EXPECT_EQ(e.apiBaseUrl, QStringLiteral("http://127.0.0.1:9/v1"));
    EXPECT_EQ(e.enableTools, 1);
    EXPECT_EQ(e.enableMcp, 0);
    EXPECT_EQ(e.deviceId, a);
    EXPECT_EQ(e.currentDeviceId, a);
    // Adds four fields that should be zero, so a positive value in one of them fails the check.
    EXPECT_EQ(e.isPinned + e.sortOrder + e.deleted + e.autoApprove, 0);
    // The broadcast reached the other device.
    EXPECT_TRUE(waitFor([&] { return stored(b, e.uuid).has_value(); }));
}

// The two drop-downs are drawn as the text fields are: same height, fill and
// outline, the icon in front and the hint until there is a choice; a long
// description scrolls without a desktop scroll bar.
TEST_F(MobileEmployeeListTest, TheDropDownsShareTheTextFieldsLook)
{
    base::test::wait(AIConfigService::instance(QStringLiteral("sp"))
                         .saveConfig(config(QStringLiteral("c-1"), QStringLiteral("快速"),
                                            QStringLiteral("deepseek-v4-flash"), false)));
    for (bool dark : {false, true}) {
        useTheme(dark);
        go(texts::createRoute);
        // The page is taken right after go() with no wait, because the hints can be seen only
        // until loading ends and the preselection replaces them.
        auto *create = pageAs<MobileEmployeeCreatePage>();
        ASSERT_TRUE(create);
        // Before the lists arrive the boxes show their hints.
        EXPECT_TRUE(create->deviceChoice()->showsHint());
        EXPECT_EQ(create->deviceChoice()->shownText(), texts::deviceHint);
        EXPECT_EQ(create->modelChoice()->shownText(), texts::modelHint);
        ASSERT_TRUE(waitFor([&] { return !create->isLoading(); }));
        settle();
        struct Expect
        {
            MobileEmployeeChoiceField *field;
            QString label, hint, icon;
        };
        for (const Expect &e : {Expect{create->deviceChoice(), texts::device, texts::deviceHint, "devices"},
                                Expect{create->modelChoice(), texts::model, texts::modelHint, "smart_toy"}}) {
            EXPECT_EQ(e.field->accessibleName(), e.label);
            EXPECT_EQ(e.field->options().hint, e.hint);
            EXPECT_EQ(e.field->options().icon, e.icon);
            EXPECT_EQ(e.field->options().radius, 8);
            EXPECT_EQ(e.field->height(), create->nameField()->height());
        }
        // The only configuration is not marked as selected, yet it is preselected as the first
        // one.
        EXPECT_EQ(create->modelChoice()->shownText(), QStringLiteral("快速 (deepseek-v4-flash)"));
        // a and b run on this machine under its one name: their entries still differ.
        const int onA = create->deviceChoice()->findData(a), onB = create->deviceChoice()->findData(b);
        // findData() gives -1 for a missing device, and 0 is the automatic entry, so a real device
        // must lie above 0.
        ASSERT_GT(onA, 0);
        ASSERT_GT(onB, 0);
        EXPECT_NE(create->deviceChoice()->itemText(onA), create->deviceChoice()->itemText(onB));
        // Fill and outline: the same pixels as the name field's, where neither has text or icon.
        create->createButton()->setFocus();
        settle();
        const QImage shot = window.grab().toImage();
        const auto at = [&](QWidget *w, QPoint local) {
            // Widget positions are logical while the grabbed image has physical pixels, hence the
            // scaling. At a ratio of 2, the window point (10, 6) is read at (20, 12).
            return shot.pixelColor(w->mapTo(&window, local) * shot.devicePixelRatio());
        };
        for (MobileEmployeeChoiceField *field : {create->deviceChoice(), create->modelChoice()}) {
            const int mid = field->height() / 2;
            // Samples near the top edge and 60 pixels in from the right; each field uses its own
            // width, so the points correspond even if the widths differ.
            EXPECT_EQ(at(field, QPoint(field->width() - 60, 6)), at(create->nameField(), QPoint(create->nameField()->width() - 60, 6)))
                << "fill, " << (dark ? "dark" : "light");
            EXPECT_EQ(at(field, QPoint(1, mid)), at(create->nameField(), QPoint(1, mid))) << "outline";
            // The icon's ink in front of the text.
            int ink = 0;
            const QColor fill = at(field, QPoint(field->width() - 60, 6));
            // Scans a 20 by 20 square at mid-height, x from 13 to 32, and adds one for each pixel
            // whose lightness is more than 60 away from the fill. More than 20 of the 400 must
            // differ, which an empty icon place cannot reach.
            for (int y = mid - 10; y < mid + 10; ++y)
                for (int x = 13; x < 33; ++x)
                    ink += std::abs(at(field, QPoint(x, y)).lightness() - fill.lightness()) > 60;
            EXPECT_GT(ink, 20) << field->accessibleName().toStdString();
        }
        QPlainTextEdit *description = create->descriptionField();
        typeInto(description, QStringLiteral("第一行\n第二行\n第三行\n第四行\n第五行"));
        settle();
        // A maximum above 0 means the five lines overflow and can be scrolled, while the bar
        // itself has to stay hidden.
        EXPECT_GT(description->verticalScrollBar()->maximum(), 0) << "the text is longer than the box";
        EXPECT_FALSE(description->verticalScrollBar()->isVisible());
        png(QStringLiteral("mobile_employee_create_choices"), dark);
        // A tap opens the list, outlined in the primary colour while open.
        QTest::mouseClick(create->deviceChoice(), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return create->deviceChoice()->view()->isVisible(); }));
        settle();
        png(QStringLiteral("mobile_employee_create_device_open"), dark);
        // The drop-down list lives in a top-level window of its own, so it is saved as a separate
        // picture.
        ui_kit::test::saveGallery(create->deviceChoice()->view()->window(),
                                  QStringLiteral("mobile_employee_create_device_list_")
                                      + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
        // Closes the popup before the next round changes the theme and opens the route again.
        create->deviceChoice()->hidePopup();
        settle();
    }
    useTheme(false);
}

TEST_F(MobileEmployeeListTest, AFailingTargetDeviceIsToldAfterTheEmployeeIsStored)
{
    // Device b has left the LAN: the call to it ends at the RPC time-out.
    disconnect(b);
    // The controller works here without a page, so its messages are collected directly from the
    // signal.
    MobileEmployeeListController list;
    QStringList said;
    QObject::connect(&list, &MobileEmployeeListController::toastRequested, [&](const QString &t) { said << t; });
    // Nothing advances the clock here: the time-out runs in real time, so the wait is allowed up
    // to 90 seconds.
    base::test::wait(list.createEmployee(QStringLiteral("离线助手"), std::nullopt, b, std::nullopt),
                     std::chrono::seconds(90));
    // Both messages appear, the sync failure first. The employee counts as created even though its
    // device could not be reached, and it keeps b as its current device.
    EXPECT_EQ(said, (QStringList{QStringLiteral("员工已创建，但同步到目标设备失败"), QStringLiteral("员工创建成功")}));
    ASSERT_EQ(list.employees().size(), 1);
    EXPECT_EQ(list.employees()[0].currentDeviceId, b);
    EXPECT_FALSE(list.employees()[0].provider);
}

TEST_F(MobileEmployeeListTest, TheCreationRouteWithoutAControllerStillCreates)
{
    base::test::wait(AIConfigService::instance(QStringLiteral("sp"))
                         .saveConfig(config(QStringLiteral("c-1"), QStringLiteral("快速"),
                                            QStringLiteral("deepseek-v4-flash"), false)));
    for (bool dark : {false, true}) {
        useTheme(dark);
        // No extra is passed, so the page gets no controller from a list and has to manage without
        // one.
        go(texts::createRoute);
        ASSERT_TRUE(waitFor(
            [&] { return pageAs<MobileEmployeeCreatePage>() && !pageAs<MobileEmployeeCreatePage>()->isLoading(); }));
        png(QStringLiteral("mobile_employee_create"), dark);
        // The description box draws its own icon in front of the first line, as the name field does:
        // drawn without the text area, its top left holds ink and the text's place none.
        QWidget *box = pageAs<MobileEmployeeCreatePage>()->descriptionField()->parentWidget();
        QImage shot(box->size(), QImage::Format_ARGB32);
        // A new QImage has undefined contents, so it is cleared before anything is painted on it.
        shot.fill(Qt::transparent);
        // Empty render flags leave out child widgets, so the text area is not painted and just the
        // box's own drawing remains.
        box->render(&shot, {}, {}, QWidget::RenderFlags());
        const auto inked = [&](const QRect &area) {
            // The fill is sampled 12 pixels in from the bottom right corner, away from the icon.
            // QRect's right() and bottom() are inclusive, hence the <= in the loops: 22 wide from
            // 12 covers 12 to 33.
            const QColor fill = shot.pixelColor(box->width() - 12, box->height() - 12);
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += std::abs(shot.pixelColor(x, y).lightness() - fill.lightness()) > 60;
            return count;
        };
        EXPECT_GT(inked(QRect(12, 9, 22, 22)), 20) << (dark ? "dark" : "light");
        EXPECT_EQ(inked(QRect(44, 9, 60, 22)), 0) << (dark ? "dark" : "light");
    }
    // The description box takes the theme even where the platform's palette keeps a white base, as a real
    // window's may: a dark box in dark mode.
    QPalette platform = QApplication::palette();
    platform.setColor(QPalette::Base, Qt::white);
    QApplication::setPalette(platform);
    go(texts::createRoute);
    ASSERT_TRUE(waitFor(
        [&] { return pageAs<MobileEmployeeCreatePage>() && !pageAs<MobileEmployeeCreatePage>()->isLoading(); }));
    QPlainTextEdit *description = pageAs<MobileEmployeeCreatePage>()->descriptionField();
    settle();
    const QImage shot = window.grab().toImage();
    // Six pixels in from the bottom right corner lies inside the empty text area. A lightness
    // below 128 there means the dark theme won over the white palette base.
    const QPoint inside = description->mapTo(&window, QPoint(description->width() - 6, description->height() - 6));
    EXPECT_LT(shot.pixelColor(inside * shot.devicePixelRatio()).lightness(), 128);
    png(QStringLiteral("mobile_employee_create_white_base"), true);
    useTheme(false);
    go(texts::createRoute);
    auto *create = pageAs<MobileEmployeeCreatePage>();
    ASSERT_TRUE(create);
    ASSERT_TRUE(waitFor([&] { return !create->isLoading(); }));
    // None selected: the first configuration is preselected.
    ASSERT_TRUE(create->selectedConfig());
    EXPECT_EQ(create->selectedConfig()->uuid, QStringLiteral("c-1"));
    create->modelChoice()->setCurrentIndex(0);
    // QComboBox emits activated() for a choice by the user, not for setCurrentIndex(), so the
    // signal is sent by hand. Entry 0 then clears the preselected configuration.
    Q_EMIT create->modelChoice()->activated(0);
    EXPECT_FALSE(create->selectedConfig());
    typeInto(create->nameField(), QStringLiteral("独立助手"));
    tap(create->createButton());
    ASSERT_TRUE(waitFor([&] { return toasts().contains(QStringLiteral("员工创建成功")); }));
    const auto all = base::test::wait(agent::EmployeeManagerImpl::getInstance(a).getEmployees(true));
    ASSERT_EQ(all.size(), 1);
    // A description left empty is stored as absent, not as an empty string, and without a
    // configuration the provider stays absent too.
    EXPECT_FALSE(all[0].description);
    EXPECT_FALSE(all[0].provider);
}

} // namespace

} // namespace tavrio::test
