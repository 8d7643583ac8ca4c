#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace tavrio::account_mockup {

// The frame of the redesigned account pages: a header with the icon tile,
// title and subtitle, optional badges and meta rows, a divider, then the
// content. It scrolls when the content is taller than its box.
struct PageCardParts
{
    QString title;
    QString subtitle;
    QString icon;
    std::optional<QColor> iconTile; // the primary container colour when not given
    QList<QWidget *> badges;
    QList<QWidget *> metaRows;
    QList<QWidget *> content;
};

class PageCard : public QWidget
{
public:
    static constexpr int kWidth = 480;

    explicit PageCard(const PageCardParts &parts, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {kWidth, QWidget::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio::account_mockup
