#include "editor/widget/vertical_popup.h"
#include "ui_kit/tests/gallery.h"

#include "editor/block/element/pryx_text_element.h"
#include "editor/state/modal_controller.h"
#include "editor/widget/edit_surface.h"
#include "editor/widget/modal_container.h"
#include "editor/widget/view_insets_observer.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace editor {
namespace {

struct PlaceCase
{
    const char *name;
    QRectF anchor;
    QRectF expected;
};

TEST(VerticalPopupLayout, PlacesBelowAboveAndInsideTheEdges)
{
    // Overlay 800 × 600, popup 270 × 211 as the colour pickers use.
    const QSizeF overlay(800, 600);
    const PlaceCase cases[] = {
        {"room below: 4 under the anchor, centred", QRectF(300, 100, 40, 30), QRectF(185, 134, 270, 211)},
        {"near the bottom: 4 above", QRectF(300, 540, 40, 30), QRectF(185, 540 - 211 - 4, 270, 211)},
        {"near the right edge", QRectF(760, 100, 30, 30), QRectF(800 - 270 - 4, 134, 270, 211)},
        {"near the left edge", QRectF(2, 100, 30, 30), QRectF(4, 134, 270, 211)},
        // 300 below, 270 above: below although it does not fit, limited.
        {"more room below than above", QRectF(300, 270, 40, 30), QRectF(185, 304, 270, 211)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const VerticalPopupLayout layout{c.anchor, QSizeF(270, 211)};
        EXPECT_EQ(layout.place(overlay), c.expected);
    }
    // Little room either way: the height shrinks to the larger room less 8.
    const VerticalPopupLayout tight{QRectF(100, 120, 40, 30), QSizeF(270, 211)};
    const QRectF r = tight.place(QSizeF(800, 260));
    EXPECT_DOUBLE_EQ(r.height(), 120 - 8);
    EXPECT_DOUBLE_EQ(r.top(), 120 - 112 - 4);
}

// Text a tool works on stays in sight: the side of the anchor that holds the
// whole popup off the text wins, else the place beside the text itself, else
// the usual place when nothing is clear.
TEST(VerticalPopupLayout, KeepsTheTextItWorksOnInSight)
{
    struct Case
    {
        const char *name;
        QSizeF overlay;
        QRectF anchor;
        QRectF text;
        QRectF expected;
    } cases[] = {
        {"text under the anchor, room above",
         {800, 600},
         {300, 300, 40, 30},
         {100, 336, 500, 24},
         {185, 300 - 211 - 4, 270, 211}},
        {"no room above: under the text", {800, 600}, {300, 60, 40, 30}, {100, 96, 500, 24}, {185, 124, 270, 211}},
        {"text clear of the usual place", {800, 600}, {300, 100, 40, 30}, {100, 400, 500, 24}, {185, 134, 270, 211}},
        {"nothing clear: the usual place", {800, 520}, {300, 60, 40, 30}, {100, 96, 500, 400}, {185, 94, 270, 211}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VerticalPopupLayout layout{c.anchor, QSizeF(270, 211)};
        layout.keepClear = c.text;
        EXPECT_EQ(layout.place(c.overlay), c.expected);
    }
}

TEST(VerticalPopupLayout, RelayoutIgnoresOnlyTheAlignment)
{
    const VerticalPopupLayout a{QRectF(1, 2, 3, 4), QSizeF(270, 211)};
    EXPECT_FALSE(a.shouldRelayout(a));
    for (auto changed : {VerticalPopupLayout{QRectF(1, 2, 3, 5), QSizeF(270, 211)},
                         VerticalPopupLayout{QRectF(1, 2, 3, 4), QSizeF(271, 211)},
                         VerticalPopupLayout{QRectF(1, 2, 3, 4), QSizeF(270, 210)},
                         VerticalPopupLayout{QRectF(1, 2, 3, 4), QSizeF(270, 211), 5}})
        EXPECT_TRUE(changed.shouldRelayout(a));
}

TEST(AccentColor, EqualShadesAreEqualAndHashAlike)
{
    const auto make = [] {
        AccentColor c;
        const char *names[] = {"darkest", "darker", "dark", "normal", "light", "lighter", "lightest"};
        for (int i = 0; i < 7; ++i)
            c.shades.insert(QString::fromLatin1(names[i]), QColor::fromHsv(30, 200, 60 + 30 * i));
        return c;
    };
    AccentColor a = make(), b = make();
    b.primary = QStringLiteral("other");
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.shades[QStringLiteral("light")] = Qt::red;
    EXPECT_FALSE(a == b);
}

struct PopupWindow
{
    explicit PopupWindow(QPoint buttonAt)
    {
        window.resize(600, 400);
        popup = new VerticalPopupWidget(
            270, 211,
            [](QWidget *parent, PopupController &) {
            auto *label = new QLabel(QStringLiteral("文字颜色"), parent);
            label->setAlignment(Qt::AlignCenter);
            return label;
            },
            [this](QWidget *parent, PopupController &c) {
            auto *b = new QPushButton(QStringLiteral("颜色"), parent);
            QObject::connect(b, &QPushButton::clicked, [&c] { c.toggle(); });
            button = b;
            return b;
        },
        PopupAlignment::center, &window);
        popup->setGeometry(QRect(buttonAt, QSize(60, 30)));
        window.show();
    }
    QWidget window;
    VerticalPopupWidget *popup;
    QPushButton *button = nullptr;
};

TEST(VerticalPopupWidget, OpensAboveNearTheBottomAndClosesOnOutsidePress)
{
    PopupWindow w(QPoint(500, 350));
    QTest::mouseClick(w.button, Qt::LeftButton);
    ASSERT_TRUE(w.popup->isShowing());
    const QRect panel = w.popup->panel()->geometry();
    const QRectF anchor = w.popup->anchorRect();
    EXPECT_GE(anchor.top(), 350);
    EXPECT_EQ(panel.bottom() + 1, anchor.top() - 4);
    EXPECT_EQ(panel.right() + 1, 600 - 4);
    EXPECT_EQ(panel.size(), QSize(270, 211));

    for (const bool dark : {false, true}) {
        QPalette p = QApplication::palette();
        if (dark) {
            p.setColor(QPalette::Window, QColor(0x2B2B2B));
            p.setColor(QPalette::Base, QColor(0x1E1E1E));
            p.setColor(QPalette::WindowText, Qt::white);
            p.setColor(QPalette::Text, Qt::white);
            p.setColor(QPalette::Button, QColor(0x3C3C3C));
            p.setColor(QPalette::ButtonText, Qt::white);
        }
        w.window.setPalette(p);
        ASSERT_TRUE(w.window.grab().save(
            ui_kit::test::galleryPath(QStringLiteral("vertical_popup_%1").arg(dark ? "dark" : "light"))));
    }

    // A press on the anchor is the anchor's: its click toggles it closed.
    QTest::mousePress(w.button, Qt::LeftButton);
    EXPECT_TRUE(w.popup->isShowing());
    QTest::mouseRelease(w.button, Qt::LeftButton);
    EXPECT_FALSE(w.popup->isShowing());
    QTest::mouseClick(w.button, Qt::LeftButton);
    ASSERT_TRUE(w.popup->isShowing());
    QTest::mousePress(w.popup->panel(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(w.popup->isShowing());
    QTest::mousePress(&w.window, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(w.popup->isShowing());
}

TEST(VerticalPopupWidget, OpensBelowNearTheTop)
{
    PopupWindow w(QPoint(250, 20));
    QTest::mouseClick(w.button, Qt::LeftButton);
    ASSERT_TRUE(w.popup->isShowing());
    const QRectF anchor = w.popup->anchorRect();
    EXPECT_EQ(w.popup->panel()->geometry().top(), anchor.bottom() + 4);
    EXPECT_EQ(w.popup->panel()->geometry().left(), int(anchor.center().x() - 135));
}

// Counts the paints a widget receives.
struct PaintCounter final : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(ModalContainer, EveryNotificationRepaintsTheEditorUntilTheContainerIsGone)
{
    ModalController modal;
    auto *surface = new EditSurface;
    surface->setElements({PryxTextElement::make({.text = QStringLiteral("弹窗之下的编辑器。")})});
    auto container = std::make_unique<ModalContainer>(modal, surface);
    container->resize(320, 120);
    container->show();
    EXPECT_EQ(container->objectName(), QStringLiteral("modalContainer"));
    EXPECT_EQ(surface->parentWidget(), container.get());
    EXPECT_EQ(surface->geometry(), container->rect()); // the stack holds only the child
    QCoreApplication::processEvents();
    PaintCounter counter;
    surface->installEventFilter(&counter);
    int rebuilt = 0;
    QObject::connect(container.get(), &ModalContainer::rebuilt, [&] { ++rebuilt; });
    modal.notifyListeners();
    modal.notifyListeners();
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilt, 2);
    EXPECT_GE(counter.paints, 1);

    for (const bool dark : {false, true}) {
        QPalette palette;
        if (dark)
            palette.setColor(QPalette::Window, QColor(0x20, 0x21, 0x24));
        container->setPalette(palette);
        ASSERT_TRUE(container->grab().save(
            ui_kit::test::galleryPath(QStringLiteral("modal_container_%1").arg(dark ? "dark" : "light"))));
    }
    container.reset();
    modal.notifyListeners(); // reaches nobody
    EXPECT_EQ(rebuilt, 2);
}

TEST(ViewInsetsObserver, FollowsTheKeyboardBottomWhileItsContextLives)
{
    ViewInsetsObserver observer(&ViewInsetsObserver::bottomChanged);
    QMarginsF current(0, 0, 0, 0);
    std::vector<double> rebuilds;
    auto context = std::make_unique<QObject>();
    observer.onDependencyChanged(current);
    observer.subscribe(
        context.get(), [&] { return current; }, [&](const QMarginsF &m) { rebuilds.push_back(m.bottom()); });
    QInputMethod *input = QGuiApplication::inputMethod();
    const struct
    {
        QMarginsF insets;
        std::vector<double> rebuilds;
    } steps[] = {
        {QMarginsF(0, 24, 0, 0), {}}, // only the top moved
        {QMarginsF(0, 24, 0, 300), {300}},
        {QMarginsF(0, 24, 0, 300), {300}},
        {QMarginsF(0, 0, 0, 0), {300, 0}},
    };
    for (const auto &step : steps) {
        current = step.insets;
        Q_EMIT input->keyboardRectangleChanged();
        EXPECT_EQ(rebuilds, step.rebuilds);
    }
    EXPECT_EQ(observer.insets(QMarginsF(1, 1, 1, 1)), QMarginsF(0, 0, 0, 0));
    context.reset();
    current = QMarginsF(0, 0, 0, 200);
    Q_EMIT input->keyboardRectangleChanged();
    EXPECT_EQ(rebuilds.size(), 2u);
    // No keyboard on this platform: nothing covered.
    QWidget window;
    window.resize(200, 200);
    EXPECT_EQ(ViewInsetsObserver::keyboardInsets(&window), QMarginsF());
    EXPECT_EQ(ViewInsetsObserver(&ViewInsetsObserver::bottomChanged).insets(QMarginsF(0, 0, 0, 9)).bottom(), 9);
}

} // namespace
} // namespace editor
