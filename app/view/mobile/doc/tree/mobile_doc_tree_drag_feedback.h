#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"

#include <QWidget>

namespace tavrio {

// What follows the finger during a row drag: 200 px wide, the type icon and
// the title on a primary tint with a primary border.
class MobileDocTreeDragFeedback final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 40;

    explicit MobileDocTreeDragFeedback(QWidget *parent = nullptr);

    void showFor(const cloud_client::DuvuZirNode &row);
    const QString &title() const { return _title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    QString _title;
};

} // namespace tavrio
