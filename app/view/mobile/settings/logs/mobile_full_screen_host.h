#pragma once

#include <QPointer>
#include <QWidget>

namespace tavrio {

// A page pushed over the whole window without a route: it covers the window's
// content, follows its size, takes Escape as back and is gone once closed.
// Pages pushed later lie above earlier ones.
class MobileFullScreenHost final : public QWidget
{
    Q_OBJECT

public:
    static MobileFullScreenHost *push(QWidget *context, QWidget *page);
    // The host holding `page`, or none.
    static MobileFullScreenHost *of(const QWidget *page);

    QWidget *page() const { return _page; }
    void close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    MobileFullScreenHost(QWidget *window, QWidget *page);

    QPointer<QWidget> _window;
    QWidget *_page;
    bool _closing = false;
};

} // namespace tavrio
