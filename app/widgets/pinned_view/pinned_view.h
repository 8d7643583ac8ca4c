#pragma once

#include <QWidget>

#include <functional>

namespace tavrio {

class PinnedViewController;

// The floating panel's frame: rounded, translucent fill, round close button.
class PinnedContainer final : public QWidget
{
    Q_OBJECT

public:
    PinnedContainer(QWidget *child, std::function<void()> onClose, QWidget *parent = nullptr);
    QWidget *closeButton() const { return _close; }

    static constexpr int kRadius = 12;
    static constexpr int kCloseSize = 28;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_close;
};

// The pinned view over its controller; Escape hides it while it has focus,
// and so does a press beside it in its window.
class PinnedView final : public QWidget
{
    Q_OBJECT

public:
    explicit PinnedView(PinnedViewController *controller, QWidget *parent = nullptr);

    // Its name when what it shows has none, as the title bar's 关闭置顶视图 calls it.
    static inline const QString kName = QStringLiteral("置顶视图");

    PinnedContainer *container() const { return _container; }
    QWidget *content() const { return _content; }

    // Through the enclosing page frame; nothing outside one.
    static void show(QWidget *context, std::function<QWidget *(QWidget *)> builder);
    static void hide(QWidget *context);
    static bool isShown(QWidget *context);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void rebuild();

    PinnedViewController *_controller;
    PinnedContainer *_container = nullptr;
    QWidget *_content = nullptr;
    bool _focusWanted = false;
};

} // namespace tavrio
