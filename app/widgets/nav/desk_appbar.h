#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QMouseEvent;

namespace tavrio {

class ChromeIconButton;

// The 36-pixel strip of the title bar: the page's items, then minimise,
// maximise or restore, and close, following the window's maximised state.
class DeskAppbar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static inline const QString kMinimiseText = QStringLiteral("最小化");
    static inline const QString kMaximiseText = QStringLiteral("最大化");
    static inline const QString kRestoreText = QStringLiteral("还原");
    static inline const QString kCloseText = QStringLiteral("关闭");

    explicit DeskAppbar(const std::vector<QWidget *> &children, QWidget *parent = nullptr);

    bool isMaximized() const { return _maximized; }
    ChromeIconButton *minimiseButton() const { return _minimise; }
    ChromeIconButton *maximiseButton() const { return _maximise; }
    ChromeIconButton *closeButton() const { return _close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setMaximized(bool maximized);
    bool pressThroughDialog(QWidget *receiver, const QMouseEvent *event);

    ChromeIconButton *_minimise;
    ChromeIconButton *_maximise;
    ChromeIconButton *_close;
    QPointer<QWidget> _watched;
    bool _maximized = false;
};

} // namespace tavrio
