#pragma once

#include "ui_kit/popup/menu_style.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace ui_kit {

// The surface of an open anchored menu: the resolved shape filled with the
// background, the padding, and a scrolling column of the items. The shape
// clips the content with a hard edge (a mask), so it also bounds the hit area.
class MenuPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MenuPanel)

public:
    explicit MenuPanel(QWidget *parent = nullptr);
    ~MenuPanel() override;

    void setItems(const std::vector<QWidget *> &items);
    // `panel` resolves the look; padding is already density-adjusted.
    void setStyle(const MenuStyle &panel, const QMarginsF &padding, const MenuSizeConstraints &constraints);
    QList<QWidget *> items() const { return _items; }
    // Size for the widest item and all rows, within the constraints and `max`.
    QSize preferredSize(const QSizeF &max) const;
    const MenuStyle &style() const { return _style; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MenuStyle _style;
    QMarginsF _padding;
    MenuSizeConstraints _constraints;
    QScrollArea *_scroll;
    QWidget *_column;
    QVBoxLayout *_columnLayout;
    QList<QWidget *> _items;
};

} // namespace ui_kit
