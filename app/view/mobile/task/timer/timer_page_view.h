#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// Full-width pages side by side: a horizontal drag follows the finger and
// settles on the nearest page; `animateTo` slides over 300 ms, ease-in-out.
class TimerPageView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSlideMs = 300;

    explicit TimerPageView(QList<QWidget *> pages, QWidget *parent = nullptr);
    ~TimerPageView() override;

    int pageCount() const { return int(_pages.size()); }
    QWidget *page(int index) const { return _pages.value(index); }
    // The page nearest the current position.
    int currentPage() const;
    double position() const { return _position; }
    void animateTo(int page);
    void jumpTo(int page);

Q_SIGNALS:
    // The nearest whole page changed.
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setPosition(double position);
    void layoutPages();

    QList<QWidget *> _pages;
    double _position = 0;
    int _reported = 0;
    QVariantAnimation *_slide;
    bool _dragging = false;
    bool _tracking = false;
    QPoint _pressAt;
    double _pressPosition = 0;
};

} // namespace tavrio
