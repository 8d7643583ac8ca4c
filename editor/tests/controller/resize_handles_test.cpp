#include "editor/widget/drag.h"
#include "editor/widget/drag_resize_container.h"
#include "editor/widget/move_gesture_widget.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/app_color.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

namespace editor {
namespace {

// Counts the presses that reach it, as the editor's own pointer handling.
class Backdrop final : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

void send(QWidget *target, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Press in the handle's middle, move by (dx, dy) in two steps, release.
void dragHandle(QWidget *handle, QPointF by)
{
    const QPointF start = QRectF(handle->rect()).center();
    send(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(handle, QEvent::MouseMove, start + by / 2, Qt::LeftButton);
    send(handle, QEvent::MouseMove, start + by, Qt::LeftButton);
    send(handle, QEvent::MouseButtonRelease, start + by, Qt::NoButton);
}

struct HandleCase
{
    DragResizeContainer::Handle handle;
    const char *name;
    double dx;
    double dy;
    Qt::CursorShape cursor;
    bool editorSeesPress;
};

const HandleCase handleCases[] = {
    {DragResizeContainer::left, "left", -10, 0, Qt::SizeHorCursor, false},
    {DragResizeContainer::top, "top", 0, -5, Qt::SizeVerCursor, false},
    {DragResizeContainer::right, "right", 10, 0, Qt::SizeHorCursor, false},
    {DragResizeContainer::bottom, "bottom", 0, 5, Qt::SizeVerCursor, true},
    {DragResizeContainer::topLeft, "top-left", -10, -5, Qt::SizeFDiagCursor, false},
    {DragResizeContainer::topRight, "top-right", 10, -5, Qt::SizeBDiagCursor, false},
    {DragResizeContainer::bottomLeft, "bottom-left", -10, 5, Qt::SizeBDiagCursor, false},
    {DragResizeContainer::bottomRight, "bottom-right", 10, 5, Qt::SizeFDiagCursor, false},
};

TEST(ResizeHandles, EachHandleReportsItsGrowthAndOnlyTheBottomEdgeLetsThePressThrough)
{
    for (const auto &c : handleCases) {
        SCOPED_TRACE(c.name);
        Backdrop editor;
        editor.resize(400, 300);
        auto *image = new QWidget;
        image->resize(120, 80);
        double dx = 0, dy = 0;
        int reports = 0;
        auto *container = new DragResizeContainer(
            image, 8,
            [&](double x, double y) {
            dx += x;
            dy += y;
            ++reports;
            },
            &editor);
        container->move(50, 50);
        editor.show();
        EXPECT_EQ(container->size(), QSize(128, 88));
        EXPECT_EQ(image->pos(), QPoint(4, 4));
        MoveGestureWidget *handle = container->handle(c.handle);
        EXPECT_EQ(handle->cursor().shape(), c.cursor);
        dragHandle(handle, QPointF(10, 5));
        EXPECT_EQ(reports, 2);
        EXPECT_DOUBLE_EQ(dx, c.dx);
        EXPECT_DOUBLE_EQ(dy, c.dy);
        EXPECT_EQ(editor.presses, c.editorSeesPress ? 1 : 0);
    }
}

TEST(ResizeHandles, CornersLieAboveTheEdgesTheyMeet)
{
    auto *image = new QWidget;
    image->resize(60, 40);
    DragResizeContainer container(image, 8, {});
    const QPoint corner = container.handle(DragResizeContainer::bottomRight)->geometry().center();
    EXPECT_EQ(container.childAt(corner), container.handle(DragResizeContainer::bottomRight));
    const QPoint corner2 = container.handle(DragResizeContainer::topLeft)->geometry().center();
    EXPECT_EQ(container.childAt(corner2), container.handle(DragResizeContainer::topLeft));
}

TEST(DragItem, OffersACopyOfAnEmptyItemNamedItemPng)
{
    auto *formula = new QLabel("x²");
    formula->resize(40, 20);
    DragItem item(formula);
    QString local, name;
    QStringList formats{"unset"};
    Qt::DropActions allowed;
    int drags = 0;
    item.runDrag = [&](QMimeData *data, Qt::DropActions actions) {
        ++drags;
        local = data->property("localData").toString();
        name = data->property("suggestedName").toString();
        formats = data->formats();
        allowed = actions;
    };
    item.show();
    send(&item, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton);
    send(&item, QEvent::MouseMove, QPointF(30, 15), Qt::LeftButton);
    send(&item, QEvent::MouseButtonRelease, QPointF(30, 15), Qt::NoButton);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(local, "image-item");
    EXPECT_EQ(name, "item.png");
    EXPECT_TRUE(formats.isEmpty());
    EXPECT_EQ(allowed, Qt::DropActions(Qt::CopyAction));
}

// A stand-in picture for the resize frame.
class Picture final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x4C, 0xAF, 0x50));
        g.setColorAt(1, QColor(0x21, 0x96, 0xF3));
        p.fillRect(rect(), g);
    }
};

TEST(ResizeHandles, PicturesLightAndDark)
{
    for (const bool dark : {false, true}) {
        ui_kit::appColor().build(dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData());
        QWidget page;
        page.resize(260, 180);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, ui_kit::appColor().theme().surface);
        page.setPalette(palette);
        page.setAutoFillBackground(true);
        auto *picture = new Picture;
        picture->resize(160, 100);
        auto *container = new DragResizeContainer(picture, 8, {}, &page);
        container->move(46, 36);
        ASSERT_TRUE(page.grab().toImage().save(
            ui_kit::test::galleryPath(QStringLiteral("resize_handles_%1").arg(dark ? "dark" : "light"))));
    }
    ui_kit::appColor().build(ui_kit::AppThemeData());
}

} // namespace
} // namespace editor
