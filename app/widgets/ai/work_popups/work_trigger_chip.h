#pragma once

#include <QAbstractButton>

namespace tavrio {

// The composer toolbar's chip as the work triggers draw it: icon, label and
// an optional count badge, plain or highlighted.
class WorkTriggerChip final : public QAbstractButton
{
    Q_OBJECT

public:
    WorkTriggerChip(QString icon, QString label, QString tooltip, QWidget *parent = nullptr);

    void setBadge(const QString &badge, bool highlighted);
    const QString &badge() const { return _badge; }
    bool badgeHighlighted() const { return _highlighted; }
    const QString &label() const { return _label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int badgeWidth() const;

    QString _icon;
    QString _label;
    QString _badge;
    bool _highlighted = false;
    bool _hovered = false;
};

} // namespace tavrio
