#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrio {

// A drawer over `host` from its right edge: a scrim and a panel 85 % of the
// host's width with rounded left corners on the surface colour. A tap on the
// scrim, Escape or `close` ends it; it deletes itself once closed.
class MobileRightDrawer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kWidthShare = 0.85;
    static constexpr int kRadius = 12;

    MobileRightDrawer(QWidget *host, QWidget *panel);

    QWidget *panel() const { return _panel; }
    QRect panelRect() const;
    void close();

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();

    QPointer<QWidget> _host;
    QWidget *_panel;
    bool _closing = false;
};

} // namespace tavrio
