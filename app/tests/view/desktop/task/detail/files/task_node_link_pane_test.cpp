/*
 * Drives the link pane of a task item through its own widgets, then checks the result in the
 * service, in the controller and at the desktop's URL handlers. The fixture hands every listed
 * scheme to a recorder, so a click ends in a string list rather than in a browser, and swaps the
 * opener's question for a lambda that notes the URL and answers with a flag. Tests call open()
 * first, then fill the input row. Work runs detached, so each step lets it finish with idle() and
 * calls rebuild() before reading rows.
 */
#include "app/tests/view/desktop/task/detail/files/task_pane_fixture.h"

#include "app/view/desktop/task/detail/links/task_node_link_controller.h"
#include "app/view/desktop/task/detail/links/task_node_link_edit_dialog.h"
#include "app/view/desktop/task/detail/links/task_node_link_row.h"
#include "app/view/desktop/task/detail/links/task_node_link_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "ui_kit/popup/popup_window.h"

#include <QDesktopServices>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

namespace tavrio::test {
namespace {

using base::test::wait;

// Stands for the desktop's programs: every URL handed to it is kept.
class UrlRecorder final : public QObject
{
    Q_OBJECT

public:
    QStringList opened;

public Q_SLOTS:
    // QDesktopServices calls this by name through the meta-object system, so it has to stay a slot
    // taking one QUrl, and the class needs Q_OBJECT and the .moc include at the end of the file.
    void openUrl(const QUrl &url) { opened << url.toString(); }
};

class LinkPaneTest : public TaskFilePaneTest
{
protected:
    void SetUp() override
    {
        TaskFilePaneTest::SetUp();
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "openUrl");
    }
    void TearDown() override
    {
        // Handlers are registered for the whole process while the recorder is a member of this
        // fixture, so they are taken back before the recorder is destroyed.
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        TaskFilePaneTest::TearDown();
    }

    // Each call makes a new controller, shows a new view over it and loads item A from the store,
    // so links added through an earlier view are read back here.
    TaskNodeLinkView *open(QSize size = QSize(640, 360))
    {
        controller = std::make_unique<TaskNodeLinkController>();
        auto *view = show(new TaskNodeLinkView(controller.get()), size);
        controller->openTaskNode(item(kItemA), 1);
        idle();
        view->rebuild();
        // `asked` and `allow` are read through `this` at the time of the click, so a test may
        // change the answer between two clicks on the same view.
        view->linkOpener().confirm = [this](const QUrl &url) {
            asked << url.toString();
            return allow;
        };
        return view;
    }
    // Sends the texts as key presses and clicks the add button. Typing adds to what a field
    // already holds, so both fields must be empty when this is called.
    void addThroughTheRow(TaskNodeLinkView *view, const QString &title, const QString &address)
    {
        view->titleField()->setFocus();
        typeText(view->titleField(), title);
        view->addressField()->setFocus();
        typeText(view->addressField(), address);
        view->addButton()->click();
        idle();
        view->rebuild();
        // Rows of one millisecond would tie on createTime.
        waitUntil([] { return false; }, 3);
    }
    // Asks the service, not the controller, and so proves what was stored. A link without a title
    // and one with an empty title both come back as an empty string.
    QStringList storedTitles()
    {
        QStringList titles;
        for (const auto &l : wait(service().queryTaskLink(kItemA)))
            titles << l.title.value_or(QString());
        return titles;
    }

    // Lists each scheme the tests click. QDesktopServices passes a scheme without a handler on to
    // the platform, so a new scheme must be added here before a test opens a link with it.
    static constexpr const char *kSchemes[] = {"http", "https", "mailto", "file", "tavrio-demo"};
    UrlRecorder recorder;
    QStringList asked;
    bool allow = true;
    // The view keeps a plain pointer to this. The base TearDown deletes the window and the view in
    // it while the controller is still alive.
    std::unique_ptr<TaskNodeLinkController> controller;
};

TEST_F(LinkPaneTest, AddedLinksReadBackOldestFirstAndEmptyInputsAddNothing)
{
    auto *view = open();
    EXPECT_EQ(view->titleField()->placeholderText(), QStringLiteral("请输入资料标题"));
    EXPECT_EQ(view->addressField()->placeholderText(), QStringLiteral("请输入资料链接"));
    EXPECT_EQ(view->addButton()->accessibleName(), QStringLiteral("添加资料"));

    // A title without an address stores nothing, and the title stays in its field so the user can
    // go on from there.
    typeText(view->titleField(), QStringLiteral("只有标题"));
    view->addButton()->click();
    idle();
    EXPECT_TRUE(storedTitles().isEmpty());
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("只有标题"));
    // Empties the field and the controller's copy, so the title typed next is not appended to this
    // one.
    view->titleField()->clear();
    controller->setTitleInput(QString());

    addThroughTheRow(view, QStringLiteral("设计稿"), QStringLiteral("https://example.com/design"));
    addThroughTheRow(view, QStringLiteral("邮件"), QStringLiteral("mailto:team@example.com"));
    EXPECT_TRUE(view->titleField()->text().isEmpty());
    EXPECT_TRUE(view->addressField()->text().isEmpty());
    // The service answers newest first; the pane shows oldest first.
    EXPECT_EQ(storedTitles(), (QStringList{"邮件", "设计稿"}));
    ASSERT_EQ(view->rows().size(), 2);
    EXPECT_EQ(view->rows().first()->link().title, QStringLiteral("设计稿"));
    // With the newest first, 邮件 is at index 0 and 设计稿 at index 1, so last() is the link that was
    // added first.
    const auto stored = wait(service().queryTaskLink(kItemA));
    EXPECT_EQ(stored.last().link, QStringLiteral("https://example.com/design"));
    EXPECT_EQ(stored.last().taskNodeId, kItemA);
    EXPECT_FALSE(stored.last().type.has_value());

    // Inputs keep their text when another item opens.
    typeText(view->titleField(), QStringLiteral("草稿"));
    controller->openTaskNode(item(kItemB), 2);
    idle();
    // The view is not rebuilt here; the checks look at the controller. Item A has two links at
    // this point, so an empty list shows that they were not carried over to item B.
    EXPECT_EQ(controller->titleInput(), QStringLiteral("草稿"));
    EXPECT_TRUE(controller->links().isEmpty());
}

TEST_F(LinkPaneTest, RowsOpenWebAndMailAtOnceAndAskBeforeAnyOtherScheme)
{
    auto *view = open();
    // `asks` tells whether the click has to put the question before the URL is opened.
    struct Row
    {
        const char *title;
        const char *address;
        bool asks;
    };
    const Row rows[] = {
        {"网页", "http://example.com/a", false},
        {"邮件", "mailto:a@example.com", false},
        {"本地文件", "file:///etc/hosts", true},
        {"自定义", "tavrio-demo://run?x=1", true},
    };
    for (const Row &row : rows)
        addThroughTheRow(view, QString::fromUtf8(row.title), QString::fromLatin1(row.address));
    ASSERT_EQ(view->rows().size(), 4);
    // Rows are shown oldest first and were added in table order, so row i belongs to rows[i].
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].address);
        asked.clear();
        recorder.opened.clear();
        allow = true;
        QTest::mouseClick(view->rows()[i], Qt::LeftButton, {}, QPoint(60, 20));
        // The question comes once for file and tavrio-demo and not at all for http and mailto.
        // With `allow` true, all four URLs still reach the recorder.
        EXPECT_EQ(asked.size(), rows[i].asks ? 1 : 0);
        EXPECT_EQ(recorder.opened, QStringList{QString::fromLatin1(rows[i].address)});
        if (rows[i].asks) {
            // The same row again, now from the keyboard and with the question answered no: nothing
            // may reach the recorder.
            allow = false;
            recorder.opened.clear();
            view->rows()[i]->setFocus();
            QTest::keyClick(view->rows()[i], Qt::Key_Space);
            EXPECT_TRUE(recorder.opened.isEmpty());
        }
    }
}

TEST_F(LinkPaneTest, EditStoresTextsAsTypedAndDeleteAsksNothing)
{
    auto *view = open();
    addThroughTheRow(view, QStringLiteral("旧标题"), QStringLiteral("https://example.com/old"));
    addThroughTheRow(view, QStringLiteral("第二条"), QStringLiteral("https://example.com/2"));
    ASSERT_EQ(view->rows().size(), 2);
    view->rows().first()->choose(QStringLiteral("edit"));
    // The host may be deleted once it closes. QPointer then turns null, and the wait below takes a
    // deleted host and a hidden one alike as closed.
    QPointer<DesktopDialogHost> host = shownDialog();
    ASSERT_TRUE(host);
    auto *title = TaskNodeLinkEditDialog::titleField(host);
    auto *address = TaskNodeLinkEditDialog::linkField(host);
    EXPECT_EQ(title->text(), QStringLiteral("旧标题"));
    EXPECT_EQ(address->text(), QStringLiteral("https://example.com/old"));
    // An empty title is accepted by the edit dialog, though the input row adds nothing when one of
    // its fields is missing.
    title->clear();
    address->setText(QStringLiteral("https://example.com/new"));
    QTest::keyClick(address, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }, 5000));
    idle();
    auto stored = wait(service().queryTaskLink(kItemA));
    ASSERT_EQ(stored.size(), 2);
    // The edited link is still the older of the two, hence last(). An optional without a value
    // would not equal the empty string, so this also checks that the title is set.
    EXPECT_EQ(stored.last().title, QString(""));
    EXPECT_EQ(stored.last().link, QStringLiteral("https://example.com/new"));

    view->rebuild();
    // The last row is the newest link, 第二条, so the edited one with its empty title is what
    // remains.
    view->rows().last()->choose(QStringLiteral("delete"));
    idle();
    // When no dialog comes, the full time is waited out, so it is cut from the default 3000 ms to
    // 200.
    EXPECT_FALSE(shownDialog(200));
    EXPECT_EQ(storedTitles(), QStringList{""});
    EXPECT_EQ(controller->links().size(), 1);
}

// Takes pictures of the pane, its row menu and the edit dialog in both themes. The checks only
// make sure that the states to be pictured are reached.
TEST_F(LinkPaneTest, PaneLightAndDark)
{
    for (const bool dark : {false, true}) {
        useTheme(dark);
        idle();
        auto *view = open(QSize(640, 360));
        // Both passes share one database. The light pass adds the three links and the dark pass
        // finds them there; adding them again would give six rows.
        if (!dark) {
            addThroughTheRow(view, QStringLiteral("发布检查清单"), QStringLiteral("https://example.com/checklist"));
            addThroughTheRow(view, QStringLiteral("联系发布负责人"), QStringLiteral("mailto:release@example.com"));
            addThroughTheRow(view, QStringLiteral("本地构建目录"), QStringLiteral("file:///home/me/build"));
        }
        view->rebuild();
        typeText(view->titleField(), QStringLiteral("新资料"));
        idle();
        ASSERT_EQ(view->rows().size(), 3);
        snap(view, QStringLiteral("links_pane"), dark);
        view->rows().first()->showMenu();
        idle();
        // The menu is pictured together with the window around it.
        snap(window.get(), QStringLiteral("links_row_menu"), dark);
        // The menu is put away first, so it does not show up behind the dialog in the next
        // picture.
        ui_kit::hideDropMenu(view->rows().first()->moreButton());
        view->rows().first()->choose(QStringLiteral("edit"));
        QPointer<DesktopDialogHost> host = shownDialog();
        ASSERT_TRUE(host);
        // The condition never holds, which makes this a plain pause of 50 ms before the picture.
        waitUntil([] { return false; }, 50);
        snap(host->dialog(), QStringLiteral("link_edit_dialog"), dark);
        host->dismiss();
        // The dialog has to be gone and detached work done before the next pass changes the theme
        // and replaces the window.
        ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }, 3000));
        EXPECT_TRUE(waitUntil([] { return content::runningDetached() == 0; }, 3000));
    }
}

} // namespace
} // namespace tavrio::test

#include "task_node_link_pane_test.moc"
