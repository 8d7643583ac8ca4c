#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// A side drawer over `host`: a scrim and a panel sliding in from the left. It
// opens on request or with a swipe that starts at the host's left edge, and
// closes on a tap on the scrim, Escape or request.
class MobileEdgeDrawer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kEdge = 20;
    static constexpr int kSwipe = 48;
    static constexpr int kMaxWidth = 304;

    MobileEdgeDrawer(QWidget *host, QWidget *panel);
    ~MobileEdgeDrawer() override;

    bool isOpen() const { return _open; }
    // 0 closed, 1 fully open; between while it slides.
    double progress() const { return _progress; }
    QWidget *panel() const { return _panel; }
    void open();
    void close();

Q_SIGNALS:
    void openChanged(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();
    void setProgress(double progress);
    int panelWidth() const;

    QPointer<QWidget> _host;
    QWidget *_panel;
    QVariantAnimation *_slide;
    double _progress = 0;
    bool _open = false;
    bool _tracking = false;
    QPoint _pressAt;
};

} // namespace tavrio
