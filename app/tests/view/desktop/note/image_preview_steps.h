#pragma once

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/tests/support/timed_wait.h"
#include "app/view/desktop/note/image_viewer.h"
#include "base/testing/wait.h"
#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/drag_resize_container.h"
#include "editor/widget/edit_surface.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tavrio::test {

// A picture stored as an asset of the space, as a paste stores it; its id.
inline QString storePicture(const QString &spaceId, QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    ZoltWebAssetsFileManager assets(spaceId);
    const auto asset = base::test::wait(assets.createFile(QStringLiteral("picture.png"), png));
    return asset ? asset->uuid : QString();
}

inline QString imageJson(const QString &id, QSize size)
{
    return QStringLiteral(R"({"type":"image","level":0,"id":"%1","width":%2,"height":%3})")
        .arg(id)
        .arg(size.width())
        .arg(size.height());
}

// A table whose first row holds a text and then the picture.
inline QString tableWithImage(const QString &id, QSize size)
{
    return QStringLiteral(R"({"type":"table","level":0,"rows":[[{"type":"text","level":0,"text":"图"},%1],)"
                          R"([{"type":"text","level":0,"text":"甲"},{"type":"text","level":0,"text":"乙"}]]})")
        .arg(imageJson(id, size));
}

// A press and release where a person points in the window: the widget under
// the point gets it, and what it leaves passes on to its parents.
inline void clickInWindow(QWidget *window, QPoint point)
{
    QWidget *target = window->childAt(point);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, point));
    QCoreApplication::processEvents();
}

// Taps the picture, then the eye of the toolbar that shows above its right
// end; the viewer that opened, or null.
inline ImageViewer *openThroughTheEye(editor::EditSurface &surface, editor::ImageBlock &image)
{
    QWidget *window = surface.window();
    editor::DragResizeContainer *frame = nullptr;
    // The wheel brings the picture with the room for its toolbar into view.
    const auto inView = [&] {
        surface.repaint();
        QCoreApplication::processEvents();
        frame = surface.imageFrame(image);
        return frame && frame->isVisible() && surface.rect().adjusted(0, 24, 0, 0).contains(frame->geometry());
    };
    for (int notch = 0; notch < 40 && !inView(); ++notch) {
        const QPointF at(surface.width() / 2.0, surface.height() / 2.0);
        QWheelEvent wheel(at, surface.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&surface, &wheel);
    }
    EXPECT_TRUE(inView());
    if (!frame)
        return nullptr;
    clickInWindow(window, frame->mapTo(window, frame->rect().center()));
    EXPECT_TRUE(waitUntil([&] {
        surface.repaint();
        return image.toolbarRect().has_value();
    }));
    frame = surface.imageFrame(image);
    if (!frame)
        return nullptr;
    // The toolbar's right edge is 4 px inside the frame's, its three 24 px
    // icons 32 px apart, its top 20 px above the picture's box.
    const QRect box(frame->mapTo(window, QPoint(0, 0)), frame->size());
    const QPoint eye(box.right() + 1 - 4 - 104 + 8 + 32 + 12, box.top() - 20 + 12);
    clickInWindow(window, eye);
    ImageViewer *viewer = nullptr;
    // A viewer closed before may still wait for its deletion, hidden.
    EXPECT_TRUE(waitUntil([&] {
        for (ImageViewer *shown : window->findChildren<ImageViewer *>())
            if (shown->isVisible())
                viewer = shown;
        return viewer != nullptr;
    }));
    return viewer;
}

// The image cell in the first row of the table at `block`.
inline editor::ImageTableCell *imageCellOf(editor::YsEditController &editor, size_t block)
{
    const auto &blocks = editor.blockManager().blocks;
    if (block >= blocks.size() || !blocks[block]->asTable())
        return nullptr;
    return editor::ImageTableCell::of(blocks[block]->asTable()->cells[0][1].get());
}

} // namespace tavrio::test
