/*
 * Exercises the mobile toolbar as real widgets: the height of its box for a given keyboard inset,
 * the tools in its strip, the tiles of its create pane and its heading menu. ToolbarFixture builds
 * the editor controller, the toolbar's controller and the view around them. A test then sets the
 * inset, focus or selection and reads the widgets or the document's JSON back. The inset and the
 * app colours are shared by the whole process, so both are put back after use.
 */
#include "controller_fixture.h"
#include "ui_kit/tests/gallery.h"

#include "editor/toolbar/zolt_edit_mobile_toolbar.h"
#include "editor/widget/formula_dialog.h"
#include "editor/widget/link_dialog.h"
#include "ui_kit/popup/custom_alert_dialog.h"
#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/utils/app_color.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace editor;
using namespace editor::test;

namespace {

// The toolbar around a second view of the fixture's editor, with the
// keyboard's inset set by the test.
struct ToolbarFixture
{
    explicit ToolbarFixture(const QString &json, bool mobile = true, QWidget *editorView = nullptr)
        : f(json, QSize(360, 640))
    {
        // Set before the view is built, so that it starts from a known state with no keyboard.
        KeyboardInsets::instance().setForTesting(0);
        controller = new ZoltEditMobileToolbarController(f.controller);
        // A bare widget will do where only the layout or the document counts; the picture test
        // passes a real EditSurface.
        editor = editorView ? editorView : new QWidget;
        view = std::make_unique<ZoltEditMobileToolbar>(controller, editor, mobile);
        view->resize(360, 640);
        view->show();
        // The strip shows only while the editor has focus, so without this the box would stay at 0
        // whatever the inset.
        f.controller.focusNotifier().setValue(true);
    }
    ~ToolbarFixture()
    {
        // The view goes while the inset is still forced, so no live toolbar sees it change, and
        // before f, whose controller the toolbar's controller was built on.
        view.reset();
        KeyboardInsets::instance().setForTesting(std::nullopt);
    }
    void keyboard(double height) { KeyboardInsets::instance().setForTesting(height); }
    int box() const { return view->toolbar()->boxHeight(); }
    // Names the strip's tools by their tooltips in strip order, so comparing the list checks the
    // order as well as the set.
    QStringList tools() const
    {
        QStringList out;
        for (auto *tool : view->strip()->tools())
            out << tool->toolTip();
        return out;
    }

    ControllerFixture f;
    ZoltEditMobileToolbarController *controller;
    QWidget *editor;
    std::unique_ptr<ZoltEditMobileToolbar> view;
};

const QString twoParagraphs = docOf({para("第一段文字"), para("第二段")});

} // namespace

TEST(MobileToolbarView, OnDesktopTheEditorStandsAlone)
{
    ToolbarFixture t(twoParagraphs, false);
    // With mobile false no toolbar is built at all, yet the editor still becomes a child of the
    // view.
    EXPECT_EQ(t.view->toolbar(), nullptr);
    EXPECT_EQ(t.editor->parentWidget(), t.view.get());
}

TEST(MobileToolbarView, PaneHeightsFollowTheKeyboardAndHoldWhileItSlides)
{
    ToolbarFixture t(twoParagraphs);
    // Focused, no keyboard, no pane: nothing shows, and no pane can open.
    EXPECT_EQ(t.box(), 0);
    // Set by hand first, so that its return to 0 shows that the refused call drops the requested
    // pane too.
    t.controller->toolbarController->paneIndex = 1;
    t.controller->showBottomPane(t.view.get());
    EXPECT_EQ(t.controller->toolbarController->paneIndex, 0);
    EXPECT_FALSE(t.controller->toolbarController->bottomPaneVisible);
    EXPECT_EQ(t.box(), 0);

    t.keyboard(300);
    // The box is the inset plus 48: 300 gives 348 here, and 260 gives 308 further down. The editor
    // gets what is left of the view's 640.
    EXPECT_EQ(t.box(), 348);
    EXPECT_EQ(t.editor->height(), 640 - 348);
    t.view->strip()->paneButton()->click();
    EXPECT_TRUE(t.controller->toolbarController->bottomPaneVisible);
    EXPECT_EQ(t.view->strip()->paneButton()->glyph(), "cancel");
    ASSERT_TRUE(t.view->toolbar()->shownPane());
    // The pane fills the 300 that the keyboard took, which is why the box need not move when one
    // replaces the other.
    EXPECT_EQ(t.view->toolbar()->shownPane()->height(), 300);
    // The keyboard slides away under the pane: the box holds.
    for (const double inset : {200.0, 50.0, 0.0}) {
        t.keyboard(inset);
        EXPECT_EQ(t.box(), 348) << inset;
    }
    // It comes back: the pane closes, the box holds until it is fully up,
    // then follows it.
    t.keyboard(120);
    // The inset rises here, from 0 to 120, where the loop above only lowered it; the rise is what
    // closes the pane.
    EXPECT_FALSE(t.controller->toolbarController->bottomPaneVisible);
    EXPECT_EQ(t.box(), 348);
    EXPECT_EQ(t.view->toolbar()->shownPane(), nullptr);
    t.keyboard(300);
    EXPECT_EQ(t.box(), 348);
    t.keyboard(260);
    EXPECT_EQ(t.box(), 308);
    // Without focus the strip goes.
    t.f.controller.focusNotifier().setValue(false);
    // The inset is still 260, so it is the lost focus alone that brings the box to 0.
    EXPECT_EQ(t.box(), 0);
}

TEST(MobileToolbarView, SelectionSwitchesTheToolRowAndBoldFollowsItsFlag)
{
    ToolbarFixture t(twoParagraphs);
    t.keyboard(300);
    t.f.caret(0, 1);
    t.controller->onSelectChanged();
    const QStringList normal{"待办", "无序列表", "有序列表", "标题", "图片", "增加缩进", "减少缩进"};
    EXPECT_EQ(t.tools(), normal);
    EXPECT_EQ(t.view->strip()->tool("标题")->toolTip(), "标题");

    t.f.select(0, 0, 0, 3);
    t.controller->onSelectChanged();
    // A selection takes the picture tool out and adds seven formatting tools after the indents, so
    // the row grows from 7 to 13.
    const QStringList selection{"待办",     "无序列表", "有序列表", "标题", "增加缩进", "减少缩进", "清除格式",
                                "文字颜色", "背景色",   "加粗",     "斜体", "下划线",   "删除线"};
    EXPECT_EQ(t.tools(), selection);
    auto *bold = t.view->strip()->tool("加粗");
    ASSERT_TRUE(bold);
    EXPECT_FALSE(bold->active());
    bold->click();
    EXPECT_TRUE(t.controller->formatState.bold);
    // The tool is looked up afresh, so the check holds even if the click rebuilt the row and left
    // the old pointer behind.
    EXPECT_TRUE(t.view->strip()->tool("加粗")->active());
    EXPECT_TRUE(t.f.json().contains("\"bold\":true"));
    t.view->strip()->tool("加粗")->click();
    EXPECT_FALSE(t.controller->formatState.bold);
    EXPECT_FALSE(t.view->strip()->tool("加粗")->active());

    t.f.controller.clearSelection();
    t.f.caret(1, 0);
    t.controller->onSelectChanged();
    EXPECT_EQ(t.tools(), normal);
}

TEST(MobileToolbarView, CreateTilesRunTheirActionAndGiveTheKeyboardBack)
{
    ToolbarFixture t(twoParagraphs);
    t.keyboard(300);
    EXPECT_EQ(ZoltEditMobileToolbar::createPaneTexts(),
              QStringList({"添加行", "引用", "分割线", "链接", "公式", "代码", "表格"}));
    // The dialogs open over the editor's surface, so it must be on screen.
    t.f.surface.show();
    QCoreApplication::processEvents();
    // Showing a window can move the focus, so it is set again once the events have run.
    t.f.controller.focusNotifier().setValue(true);
    t.f.caret(0, 2);
    // Each tile runs the editor's own operation; the dialogs open over the editor.
    const auto shown = [&]() -> QWidget * {
        // Queued events run first, so that a dialog about to open or close is counted rightly. A
        // dialog may be a window of its own or a child of one, so both are searched. Hidden ones
        // are passed over, since a closed dialog can live on for a while.
        QCoreApplication::processEvents();
        QList<QWidget *> all;
        for (auto *top : QApplication::topLevelWidgets())
            all << top << top->findChildren<QWidget *>();
        for (auto *d : all) {
            const bool dialog = qobject_cast<LinkDialog *>(d) || qobject_cast<FormulaWidget *>(d)
                                || qobject_cast<ui_kit::CustomAlertDialog *>(d);
            if (dialog && d->isVisible())
                return d;
        }
        return nullptr;
    };
    struct Tile
    {
        const char *name;
        QString dialogTitle; // empty: no dialog
    };
    const Tile tiles[] = {{"分割线", {}},
                          {"链接", QStringLiteral("添加链接")},
                          {"公式", QStringLiteral("输入公式")},
                          {"表格", QStringLiteral("插入表格")}};
    for (const auto &tile : tiles) {
        SCOPED_TRACE(tile.name);
        // The editor has the focus back once a dialog closed.
        t.f.controller.focusNotifier().setValue(true);
        t.view->strip()->paneButton()->click();
        ASSERT_TRUE(t.controller->toolbarController->bottomPaneVisible);
        ASSERT_TRUE(t.view->toolbar()->shownPane());
        // findChild matches the object name, which for a tile is the same text as its label.
        auto *button = t.view->toolbar()->shownPane()->findChild<QWidget *>(QString::fromUtf8(tile.name));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(t.controller->toolbarController->bottomPaneVisible);
        QWidget *d = shown();
        if (tile.dialogTitle.isEmpty()) {
            // The rule needs no input: the tile inserts it at once, and the check after the loop
            // finds it in the document.
            EXPECT_FALSE(d);
            continue;
        }
        ASSERT_TRUE(d);
        // This dialog shows its title in a label, while the link and formula dialogs carry it as
        // their window title.
        if (qobject_cast<ui_kit::CustomAlertDialog *>(d)) {
            QStringList labels;
            for (auto *l : d->findChildren<QLabel *>())
                labels << l->text();
            EXPECT_TRUE(labels.contains(tile.dialogTitle)) << labels.join(',').toStdString();
        } else {
            EXPECT_EQ(d->windowTitle(), tile.dialogTitle);
        }
        for (auto *b : d->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("取消")) {
                b->click();
                // Stops at the first match, since the click may destroy the buttons that the list
                // still points to.
                break;
            }
        QCoreApplication::processEvents();
        // A dialog left open would be taken for the next tile's.
        EXPECT_FALSE(shown());
    }
    EXPECT_TRUE(t.f.json().contains("\"type\":\"line\""));
}

TEST(MobileToolbarView, CancelledImagePickInsertsNothing)
{
    ToolbarFixture t(twoParagraphs);
    // An empty list stands for a pick that was cancelled.
    t.controller->pickImages = [](QWidget *) -> QCoro::Task<QStringList> { co_return QStringList(); };
    const QString before = t.f.json();
    // The call is a coroutine, so it is run to its end before the document is compared.
    base::test::wait(t.controller->showAddImageDialog(t.view.get()));
    EXPECT_EQ(t.f.json(), before);
}

TEST(MobileToolbarView, PicturesLightAndDark)
{
    for (const bool dark : {false, true}) {
        // Done before the widgets are made, so that they are built with the colours of the
        // picture's theme.
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        auto *surface = new EditSurface;
        ToolbarFixture t(twoParagraphs, true, surface);
        t.f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        // The fixture wants the editor widget in its constructor and the surface wants the
        // fixture's controller, so the two are joined only here.
        surface->setController(&t.f.controller);
        t.keyboard(260);
        t.f.select(0, 0, 0, 3);
        t.controller->onSelectChanged();
        t.view->strip()->tool("加粗")->click();
        // The formatting tools stand last in the row, so it is scrolled to its end to bring them
        // into the picture.
        t.controller->scrollBar->setValue(t.controller->scrollBar->maximum());
        ASSERT_TRUE(t.view->grab().toImage().save(
            ui_kit::test::galleryPath(QStringLiteral("mobile_toolbar_selection_%1").arg(mode))));
        t.view->strip()->paneButton()->click();
        ASSERT_TRUE(t.view->grab().toImage().save(
            ui_kit::test::galleryPath(QStringLiteral("mobile_toolbar_create_pane_%1").arg(mode))));
    }
    // Back to the default colours, or the tests that follow would run with the dark ones.
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

TEST(MobileToolbarView, HeadingMenuListsSixDownToBodyAndMarksTheLevel)
{
    ToolbarFixture t(docOf({para("正文段落")}));
    t.f.caret(0, 1);
    t.controller->onSelectChanged();
    auto *heading = t.view->strip()->tool("标题");
    ASSERT_TRUE(heading);
    heading->click();
    auto *menu = t.view->window()->findChild<ui_kit::DropMenuWidget *>();
    ASSERT_TRUE(menu);
    const auto &entries = menu->level(0);
    QStringList texts;
    QStringList marked;
    for (const auto &entry : entries) {
        texts << entry.text;
        if (entry.selected)
            marked << entry.text;
    }
    EXPECT_EQ(texts, QStringList({"标题6", "标题5", "标题4", "标题3", "标题2", "标题1", "正文"}));
    EXPECT_EQ(marked, QStringList{"正文"});
    // The list counts down from 标题6 at index 0, so index 4 is 标题2 and the paragraph gets level 2.
    entries[4].onTap(heading);
    EXPECT_TRUE(t.f.json().contains("\"level\":2"));
    // Makes the toolbar read the level again from the block under the caret.
    t.controller->onSelectChanged();
    EXPECT_EQ(t.controller->textLevel, 2);
}
