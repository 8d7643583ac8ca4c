#pragma once

#include <QWidget>

namespace tavrio {

// The empty stretch of the title bar: drag moves the window, double click
// maximises or restores it, right click opens the small window menu.
class WindowDragToMoveArea final : public QWidget
{
    Q_OBJECT

public:
    explicit WindowDragToMoveArea(QWidget *parent = nullptr);

    static inline const QString kPinText = QStringLiteral("窗口置顶");
    static inline const QString kMaximiseText = QStringLiteral("最大化");
    static inline const QString kMinimiseText = QStringLiteral("最小化");

    // Opens the window menu at a point of this area.
    void openWindowMenu(const QPoint &localPos);
    static bool isAlwaysOnTop(QWidget *window);
    static void setAlwaysOnTop(QWidget *window, bool on);
    static void toggleMaximised(QWidget *window);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

} // namespace tavrio
