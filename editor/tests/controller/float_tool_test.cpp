/*
 * Checks the floating tool card over selected text, from the rule that decides whether it shows to
 * what its buttons do to the document. The early tests ask EditFloatToolController for a model
 * straight from a controller; later ones show the surface, get the card through updateFloatTool or
 * a paint, and click its buttons. A ControllerFixture built from JSON blocks holds the state,
 * selections are given as block and offset, and results are read back from the YText delta, the
 * selection or the JSON. Buttons are found by position, so their order matters throughout.
 */
#include "editor/tests/controller/controller_fixture.h"
#include "editor/theme/default_colors.h"
#include "editor/widget/float_tool.h"
#include "editor/widget/link_dialog.h"
#include "editor/widget/vertical_popup.h"
#include "ui_kit/tests/gallery.h"

#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/utils/app_color.h"

#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace editor {
namespace {

using test::ControllerFixture;
using test::docOf;
using test::para;
using B = FloatToolButton;

// The desktop card's buttons in display order. Tests further down click by index into this order:
// 3 is the text colour, 4 the background, 5 bold, 9 the link and 11 the more menu. Moving an entry
// means changing those indices too.
const std::vector<B> allTwelve = {B::alignLeft,       B::alignCenter, B::alignRight, B::textColor,
                                  B::backgroundColor, B::bold,        B::italic,     B::underline,
                                  B::lineThrough,     B::link,        B::clearStyle, B::more};

// Four characters in two runs, the first two bold and the last two plain, so a selection from 0 to
// 4 is neither wholly bold nor wholly plain.
const QString halfBold = QStringLiteral(
    R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"粗体","bold":true},{"type":"text","level":0,"text":"正文"}]})");

QString codeBlock()
{
    return QStringLiteral(R"({"type":"code","level":0,"code":"int a;","language":""})");
}

struct ButtonRow
{
    const char *name;
    QStringList blocks;
    // Both ends are {block index, text offset}, so {0, 1} to {1, 1} runs from after the first
    // character of block 0 to after the first of block 1.
    int from[2];
    int to[2];
    bool mobile;
    std::vector<B> buttons;
};

TEST(FloatTool, ButtonSetPerSelectionKind)
{
    // Derived from the full list so that the two can differ in the link alone. The erase needs
    // B::link to be in allTwelve, since erasing the end iterator is undefined.
    std::vector<B> withoutLink = allTwelve;
    withoutLink.erase(std::find(withoutLink.begin(), withoutLink.end(), B::link));
    const ButtonRow rows[] = {
        {"inside one paragraph", {para(QStringLiteral("一段正文"))}, {0, 1}, {0, 3}, false, allTwelve},
        {"across two paragraphs",
         {para(QStringLiteral("甲乙")), para(QStringLiteral("丙丁"))},
         {0, 1},
         {1, 1},
         false,
         withoutLink},
        {"inside a code block", {codeBlock()}, {0, 1}, {0, 4}, false, {B::more}},
        {"mobile card",
         {para(QStringLiteral("一段正文"))},
         {0, 1},
         {0, 3},
         true,
         {B::cut, B::copy, B::selectAll, B::paste}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(docOf(row.blocks));
        f.select(row.from[0], row.from[1], row.to[0], row.to[1]);
        f.frame();
        const auto model = EditFloatToolController::build(f.controller, row.mobile);
        // Stops the test when no model is built, because the next line dereferences it.
        ASSERT_TRUE(model);
        EXPECT_EQ(model->buttons, row.buttons);
    }
}

// Each hiding condition is switched on alone and switched off again before the next, so a missing
// card has a single cause. The EXPECT_TRUE after the first real selection is the baseline: without
// it the later checks would also pass if the card never showed.
TEST(FloatTool, HiddenWithoutSelectionWhileDraggingOrScrolledAway)
{
    ControllerFixture f(docOf({para(QStringLiteral("一段正文"))}));
    f.caret(0, 1);
    EXPECT_FALSE(EditFloatToolController::build(f.controller, false));
    f.select(0, 0, 0, 2);
    f.frame();
    EXPECT_TRUE(EditFloatToolController::build(f.controller, false));
    f.controller.mouseKeyboardState().isMouseDown = true;
    EXPECT_FALSE(EditFloatToolController::build(f.controller, false));
    f.controller.mouseKeyboardState().isMouseDown = false;
    f.shift = true;
    EXPECT_FALSE(EditFloatToolController::build(f.controller, false));
    f.shift = false;
    f.controller.setFloatToolHidden(true);
    EXPECT_FALSE(EditFloatToolController::build(f.controller, false));
    f.controller.setFloatToolHidden(false);
    // Reversed ends give the same rectangle.
    const QRectF forward = EditFloatToolController::getSelectRect(f.controller, false);
    // The same two characters selected backwards, from offset 2 to 0. The rectangle must not
    // depend on which end the selection was started from.
    f.select(0, 2, 0, 0);
    f.frame();
    EXPECT_EQ(EditFloatToolController::getSelectRect(f.controller, false), forward);
    // Mobile leaves room for the handles.
    EXPECT_EQ(EditFloatToolController::getSelectRect(f.controller, true).bottom(), forward.bottom() + 24);
}

// The toggle passes the opposite of allBold, which is true only when the whole selection is bold.
// Half-bold text gives false, so setBold(true) fills in the rest; the new model gives true, so
// setBold(false) follows.
TEST(FloatTool, BoldToggleFollowsTheWholeSelection)
{
    ControllerFixture f(docOf({halfBold}));
    f.select(0, 0, 0, 4);
    f.frame();
    auto model = EditFloatToolController::build(f.controller, false);
    ASSERT_TRUE(model);
    EXPECT_FALSE(model->allBold);
    f.controller.setBold(!model->allBold);
    f.frame();
    // The model is built again after the edit, as the next toggle must start from the new state of
    // the text.
    model = EditFloatToolController::build(f.controller, false);
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->allBold);
    f.controller.setBold(!model->allBold);
    const auto text = f.controller.ysTree().blockMap(0)->get(QStringLiteral("text")).as<crdt::YText>();
    // Both halves now carry the same formatting, so the delta joins them into one run. Two runs
    // would mean that one half had kept a different bold value.
    ASSERT_EQ(text->toDelta().size(), 1u);
}

TEST(FloatTool, PaletteCellsSetAndClearColours)
{
    struct Row
    {
        bool background;
        int index;
        // An empty Any stands for an attribute that is absent from the run, which is what palette
        // index 62 must leave behind.
        crdt::Any expected;
    };
    const Row rows[] = {
        {false, 8, crdt::Any(qint64(0xFF000000))},
        {false, 62, crdt::Any()},
        {true, 3, crdt::Any(qint64(0xFF6F0061))},
        {true, 62, crdt::Any()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.index);
        // The text starts with both a colour and a background. The rows for index 62 therefore
        // show that an existing value is removed, and not merely that none was there.
        ControllerFixture f(docOf({QStringLiteral(
            R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"色彩","color":4293989667,"background":4293989667}]})")}));
        f.select(0, 0, 0, 2);
        row.background ? f.controller.setBackgroundColor(row.index) : f.controller.setTextColor(row.index);
        const auto text = f.controller.ysTree().blockMap(0)->get(QStringLiteral("text")).as<crdt::YText>();
        const auto delta = text->toDelta();
        ASSERT_EQ(delta.size(), 1u);
        // A run without attributes and a run whose map lacks the key both end up as an empty Any,
        // so clearing passes in either form. In the text colour row for 62 the background is still
        // set, so there it is the key that is missing.
        const crdt::Any value = delta[0].attributes ? delta[0].attributes->value(
                                    row.background ? QStringLiteral("background") : QStringLiteral("color"))
                                                    : crdt::Any();
        EXPECT_EQ(value.debugString(), row.expected.debugString());
    }
}

TEST(FloatTool, CardOverADocument)
{
    ControllerFixture f(docOf({QStringLiteral(R"({"type":"text","level":1,"text":"周会纪要"})"),
                               para(QStringLiteral("本周完成了编辑器的格式命令与代码块操作。")), halfBold,
                               para(QStringLiteral("后面的段落"))}),
                        QSize(600, 360));
    f.surface.show();
    // Block 2 is the half-bold paragraph, with a heading and a paragraph above it that leave room
    // for the card over the selection.
    f.select(2, 0, 2, 4);
    f.frame();
    f.surface.updateFloatTool();
    ASSERT_TRUE(f.surface.floatTool());
    const QRect card = f.surface.floatTool()->geometry();
    EXPECT_EQ(f.surface.floatTool()->findChildren<QToolButton *>().size(), 12);
    EXPECT_EQ(card.height(), 30);
    // Above the selection.
    EXPECT_LT(card.bottom(), int(f.surface.floatTool()->model().anchor.top()));

    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        f.controller.setTheme(dark ? EditTheme::dark() : EditTheme::light());
        // The card is deleted after the app colours and the editor theme have changed, so
        // updateFloatTool has to make a new one and the picture shows the new colours. Pointers to
        // the old card or its buttons must not be used past this point.
        delete f.surface.floatTool();
        f.surface.updateFloatTool();
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ASSERT_TRUE(f.surface.window()->grab().toImage().save(
            ui_kit::test::galleryPath(QStringLiteral("float_tool_card_%1").arg(mode))));
        // Open the text colour picker for the picture.
        auto buttons = f.surface.floatTool()->findChildren<QToolButton *>();
        // Index 3 is the text colour button. The list was fetched from the new card, after the
        // first picture was taken without a panel.
        buttons[3]->click();
        const QImage image = f.surface.window()->grab().toImage();
        ASSERT_TRUE(
            image.save(ui_kit::test::galleryPath(QStringLiteral("float_tool_%1").arg(dark ? "dark" : "light"))));
    }
    // The app colours are shared beyond this test, so the default set is put back after the dark
    // pass.
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

// The card and either colour panel leave the selected text in sight: the card
// above the selection, the panel above the card, or below the selection where
// there is no room above; wherever the selection is in the view.
TEST(FloatTool, TheCardAndItsColoursLeaveTheSelectedTextInSight)
{
    // Sixteen paragraphs, so that the cases can place the selection at paragraph 1, 8 or 14 and
    // test the panel with little room above, plenty, or little below.
    QStringList blocks;
    for (int i = 0; i < 16; ++i)
        blocks << para(QStringLiteral("第%1段的文字，用来选中一部分。").arg(i));
    struct Case
    {
        const char *name;
        int paragraph;
        int button; // 3: text colour, 4: background colour
    } cases[] = {{"near the top", 1, 3}, {"in the middle", 8, 4}, {"low in the view", 14, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f(docOf(blocks), QSize(600, 640));
        f.surface.show();
        f.select(c.paragraph, 1, c.paragraph, 6);
        f.frame();
        f.surface.updateFloatTool();
        FloatToolBar *card = f.surface.floatTool();
        ASSERT_TRUE(card);
        const QRectF selected = card->model().anchor;
        // The selection must lie at least partly in the view. Otherwise the checks that nothing
        // overlaps it would pass without proving anything.
        ASSERT_GT(selected.bottom(), 0);
        ASSERT_LT(selected.top(), f.surface.height());
        EXPECT_FALSE(QRectF(card->geometry()).intersects(selected)) << "the card is on the selection";

        const auto buttons = card->findChildren<QToolButton *>();
        ASSERT_GT(buttons.size(), c.button);
        QTest::mouseClick(buttons[c.button], Qt::LeftButton);
        // The card can hold more than one popup, so the one that is showing is taken. The same
        // search is used in the tests below.
        VerticalPopupWidget *picker = nullptr;
        for (QWidget *w : card->findChildren<QWidget *>())
            if (auto *p = dynamic_cast<VerticalPopupWidget *>(w); p && p->isShowing())
                picker = p;
        ASSERT_TRUE(picker) << "the colour panel opened";
        const QRect panel = picker->panel()->geometry();
        // The anchor is in the surface's coordinates but the panel's geometry is in the window's.
        // The rectangle is moved by the surface's position in the window before the two are
        // compared.
        const QRectF onWindow = selected.translated(f.surface.mapTo(f.surface.window(), QPoint(0, 0)));
        EXPECT_FALSE(QRectF(panel).intersects(onWindow)) << "the colours are on the selection";
        EXPECT_EQ(panel.size(), QSize(270, 211));
        // Staying clear of the text is not enough: the whole panel must also fit inside the
        // window, which matters most for the selections near the top and bottom.
        EXPECT_TRUE(f.surface.window()->rect().contains(panel));
        ui_kit::test::saveGallery(
            f.surface.window(),
            QStringLiteral("float_tool_colours_%1").arg(QString::fromLatin1(c.name).replace(u' ', u'_')));
        picker->hide();
    }
}

// What a screen reader says for each button: the desktop card's icons by
// their tooltip, the phone card's by their label.
TEST(FloatTool, EveryButtonOfTheCardIsNamed)
{
    struct Row
    {
        bool mobile;
        QStringList names;
    };
    const Row rows[] = {
        {false,
         {"左对齐", "居中对齐", "右对齐", "文字颜色", "背景色", "加粗", "斜体", "下划线", "删除线", "链接", "清除格式",
          "更多"}},
        {true, {"剪切", "复制", "全选", "粘贴"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mobile ? "phone" : "desktop");
        // The override is static and is set before the fixture is made, so the controller and card
        // are created with the row's mode in force.
        ZoltEditController::setMobileForTesting(row.mobile);
        ControllerFixture f(docOf({halfBold}));
        f.surface.show();
        f.select(0, 0, 0, 4);
        f.frame();
        f.surface.updateFloatTool();
        ASSERT_TRUE(f.surface.floatTool());
        QStringList names;
        for (QToolButton *button : f.surface.floatTool()->findChildren<QToolButton *>()) {
            QAccessibleInterface *told = QAccessible::queryAccessibleInterface(button);
            ASSERT_TRUE(told);
            names << told->text(QAccessible::Name);
            // On the desktop the tooltip and the spoken name must be equal. The phone card has no
            // tooltips, so there the name has to come from elsewhere and the tooltip must be
            // empty.
            EXPECT_EQ(button->toolTip(), row.mobile ? QString() : told->text(QAccessible::Name));
        }
        EXPECT_EQ(names, row.names);
        // Gives the override up again, since a static value would otherwise carry over into the
        // tests that run later in the same process.
        ZoltEditController::setMobileForTesting(std::nullopt);
    }
}

// The colour panel's swatches are buttons named by their colour, the last
// "无颜色", and a click on one colours the selection.
TEST(FloatTool, ThePalettesSwatchesAreNamedButtonsThatColourTheSelection)
{
    ControllerFixture f(docOf({halfBold}));
    f.surface.show();
    f.select(0, 0, 0, 4);
    f.frame();
    f.surface.updateFloatTool();
    FloatToolBar *card = f.surface.floatTool();
    ASSERT_TRUE(card);
    const auto buttons = card->findChildren<QToolButton *>();
    ASSERT_GT(buttons.size(), 3);
    QTest::mouseClick(buttons[3], Qt::LeftButton);
    VerticalPopupWidget *picker = nullptr;
    for (QWidget *w : card->findChildren<QWidget *>())
        if (auto *p = dynamic_cast<VerticalPopupWidget *>(w); p && p->isShowing())
            picker = p;
    ASSERT_TRUE(picker);
    // The panel may also hold tool buttons, which are left out. What remains must match the
    // palette's size, so a swatch's place in this list can be used as its colour index.
    QList<QAbstractButton *> swatches;
    for (QAbstractButton *b : picker->panel()->findChildren<QAbstractButton *>())
        if (!qobject_cast<QToolButton *>(b))
            swatches << b;
    ASSERT_EQ(swatches.size(), defaultColorCount);
    const auto told = [](QWidget *w) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        return std::pair{a->role(), a->text(QAccessible::Name)};
    };
    EXPECT_EQ(told(swatches[8]), std::pair(QAccessible::Button, QStringLiteral("#000000")));
    EXPECT_EQ(told(swatches.back()), std::pair(QAccessible::Button, QStringLiteral("无颜色")));
    for (QAbstractButton *swatch : swatches)
        EXPECT_FALSE(swatch->accessibleName().isEmpty());
    // Swatch 8 is named #000000 and must store the opaque value 0xFF000000, the same index and
    // value as in the palette test above.
    QTest::mouseClick(swatches[8], Qt::LeftButton);
    const auto text = f.controller.ysTree().blockMap(0)->get(QStringLiteral("text")).as<crdt::YText>();
    const auto delta = text->toDelta();
    ASSERT_FALSE(delta.empty());
    // The selection stays half bold, so colouring it need not give a single run. The first run is
    // the one examined.
    ASSERT_TRUE(delta[0].attributes);
    EXPECT_EQ(delta[0].attributes->value(QStringLiteral("color")).debugString(),
              crdt::Any(qint64(0xFF000000)).debugString());
}

// A colour panel opened and closed, then the selection given up: the card
// goes while the editor paints, and its panel, which lies on the window, went
// with it there, under the window's paint of it (the app crashed on the next key).
TEST(FloatTool, ACardWithAClosedColourPanelGoesSafelyWhileTheEditorPaints)
{
    ControllerFixture f(docOf({halfBold}));
    f.surface.show();
    // A window that is not exposed may not be painted, and this test depends on real paints.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.surface));
    f.select(0, 0, 0, 4);
    f.frame();
    f.surface.repaint();
    // QPointer turns null when its object is destroyed, which lets the test watch the card, and
    // later the panel, go without touching freed memory.
    QPointer<FloatToolBar> card = f.surface.floatTool();
    ASSERT_TRUE(card);
    QTest::mouseClick(card->findChildren<QToolButton *>().at(3), Qt::LeftButton);
    VerticalPopupWidget *picker = nullptr;
    for (QWidget *w : card->findChildren<QWidget *>())
        if (auto *p = dynamic_cast<VerticalPopupWidget *>(w); p && p->isShowing())
            picker = p;
    ASSERT_TRUE(picker);
    QPointer<QWidget> panel = picker->panel();
    picker->hide();
    // From the event loop, as a key press reaches the editor.
    bool painted = false;
    bool panelThroughThePaint = false;
    // The lambda captures locals by reference. The wait below keeps them in scope while the event
    // loop runs it.
    QTimer::singleShot(0, &f.surface, [&] {
        // Both ends at offset 2 make an empty selection, for which no card may show. repaint()
        // paints before it returns, so the flags set after it describe the state right after that
        // paint.
        f.select(0, 2, 0, 2);
        f.surface.window()->repaint();
        painted = !card;
        panelThroughThePaint = !panel.isNull() && !panel->isVisible();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return painted; }, 5000)) << "the card went in the editor's paint";
    EXPECT_TRUE(panelThroughThePaint) << "its panel outlives the paint that listed it, hidden";
    // The panel's deletion is only put off, not dropped: it must be gone once the event loop has
    // run on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.isNull(); }, 5000));
}

TEST(FloatTool, BoldButtonOfTheCardBoldsThenUnboldsTheSelection)
{
    ControllerFixture f(docOf({halfBold}));
    f.surface.show();
    f.select(0, 0, 0, 4);
    const auto runs = [&] {
        return f.controller.ysTree().blockMap(0)->get(QStringLiteral("text")).as<crdt::YText>()->toDelta();
    };
    // In the first pass the text is half bold, the button is unchecked and the click bolds it all.
    // In the second the button is checked and the click removes the bold.
    for (const bool expectBold : {true, false}) {
        f.frame();
        f.surface.updateFloatTool();
        ASSERT_TRUE(f.surface.floatTool());
        auto buttons = f.surface.floatTool()->findChildren<QToolButton *>();
        ASSERT_EQ(buttons.size(), 12);
        EXPECT_EQ(buttons[5]->isChecked(), !expectBold);
        buttons[5]->click();
        const auto delta = runs();
        ASSERT_EQ(delta.size(), 1u);
        ASSERT_TRUE(delta[0].attributes);
        // Unbolding is expected to store bold as false, not to drop the key, so the second pass
        // still finds attributes on the run.
        EXPECT_EQ(delta[0].attributes->value(QStringLiteral("bold")).debugString(),
                  crdt::Any(expectBold).debugString());
    }
}

TEST(FloatTool, MoreMenuSelectsAll)
{
    ControllerFixture f(docOf({para(QStringLiteral("甲乙")), para(QStringLiteral("丙丁"))}));
    f.surface.show();
    f.select(0, 0, 0, 1);
    f.frame();
    f.surface.updateFloatTool();
    ASSERT_TRUE(f.surface.floatTool());
    auto buttons = f.surface.floatTool()->findChildren<QToolButton *>();
    buttons.back()->click();
    auto *menu = f.surface.window()->findChild<ui_kit::DropMenuWidget *>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->level(0).size(), 4u);
    EXPECT_EQ(menu->level(0)[0].text, QStringLiteral("复制"));
    // The popup is looked up before the entry is tapped, so that its closing can be checked on the
    // same object afterwards.
    auto *popup = f.surface.window()->findChild<ui_kit::PopupWindowWidget *>();
    ASSERT_TRUE(popup);
    menu->level(0)[3].onTap(menu);
    // The selection began and ended in block 0, so an end in block 1, the last one, shows that it
    // grew over the document.
    EXPECT_EQ(f.controller.selection().realEnd()->blockIndex, std::optional<int>(1));
    // The entry closes its menu, though the card it came from was rebuilt.
    EXPECT_TRUE(popup->isClosed());
}

TEST(FloatTool, LinkButtonMakesTheSelectionALink)
{
    ControllerFixture f(docOf({para(QStringLiteral("甲乙丙"))}));
    f.surface.show();
    f.select(0, 1, 0, 2);
    f.frame();
    f.surface.updateFloatTool();
    ASSERT_TRUE(f.surface.floatTool());
    auto buttons = f.surface.floatTool()->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 12);
    // Index 9 is the link button. Only the middle character is selected, so the dialog must offer
    // that one as its text.
    buttons[9]->click();
    auto *dialog = f.surface.findChild<LinkDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->textField()->text(), QStringLiteral("乙"));
    dialog->urlField()->setText(QStringLiteral("https://y.cn"));
    dialog->okButton()->click();
    // The paragraph is split into three runs and only the middle one gets the url. Comparing the
    // whole document also shows that the text around it is unchanged.
    EXPECT_EQ(
        f.json(),
        docOf({QStringLiteral(
            R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"甲"},)"
            R"({"type":"text","level":0,"text":"乙","url":"https://y.cn"},{"type":"text","level":0,"text":"丙"}]})")}));
}

} // namespace
} // namespace editor
