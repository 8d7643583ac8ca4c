#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tavrio {

class BreadcrumbNavigationButton;

// The trail a page without its own shows, chosen by the route's path.
QStringList defaultBreadcrumbTrail(const QString &path);

// Items in one row, the last in bold, chevrons between them. Painted as one widget from
// the fonts of the moment; a row too narrow cuts its items with an ellipsis, never
// lays one over the next.
class BreadcrumbTrailView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kChevron = 14;
    static constexpr int kChevronGap = 6;

    explicit BreadcrumbTrailView(const QStringList &trail, QWidget *parent = nullptr);
    const QStringList &trail() const { return _trail; }
    // A page whose last item follows what it shows (a note's title) sets it again.
    void setTrail(const QStringList &trail);
    int chevronCount() const { return _trail.isEmpty() ? 0 : int(_trail.size()) - 1; }
    // Where each item's text is drawn at the current width, left to right.
    QList<QRect> itemRects() const;
    // An item before the last that names a work area opens that area's list.
    bool opensArea(qsizetype index) const;
    // A page's own action for an item before the last, in place of the area it names.
    void setItemAction(qsizetype index, std::function<void(QObject *)> action);
    // A page whose title bar shows no crumb of its own lets its current crumb
    // move the window, as the crumb would there.
    void setLastItemMovesWindow(bool on) { _lastMovesWindow = on; }
    bool movesWindow(qsizetype index) const;
    // A page's own button takes the first item's place: it runs the page's
    // action and is reached by Tab and by assistive tools. The trail owns it.
    void setLeadingCrumb(BreadcrumbNavigationButton *crumb);
    BreadcrumbNavigationButton *leadingCrumb() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QFont itemFont(qsizetype index) const;
    QList<int> itemWidths(int available) const;
    qsizetype itemAt(const QPoint &pos) const;
    int naturalWidth(qsizetype index) const;
    void placeLead();

    QStringList _trail;
    QPointer<BreadcrumbNavigationButton> _lead;
    QHash<qsizetype, std::function<void(QObject *)>> _itemActions;
    bool _lastMovesWindow = false;
};

} // namespace tavrio
