#pragma once

#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace ui_kit::test {

// A shown 400 × 300 window; presses go through the window so that the overlay's
// pointer area decides which widget receives them, as on screen.
struct TestWindow
{
    QWidget window;

    explicit TestWindow(QSize size = QSize(400, 300))
    {
        window.resize(size);
        window.show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(&window, 5000);
    }

    QPushButton *button(const QString &text, QRect geometry)
    {
        auto *b = new QPushButton(text, &window);
        b->setGeometry(geometry);
        b->show();
        return b;
    }

    void click(QPoint pos) { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, pos); }
    void press(QPoint pos) { QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, pos); }
    void release(QPoint pos) { QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, pos); }
    void move(QPoint pos) { QTest::mouseMove(window.windowHandle(), pos); }
    QWidget *at(QPoint pos) { return window.childAt(pos); }
    QPoint centre(QWidget *w) { return w->mapTo(&window, w->rect().center()); }
};

} // namespace ui_kit::test
