#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tavrio {

// A compact status marker: the text (and an optional icon) in the pill colour
// on that colour at 12 %, bordered at 28 %; only as wide as it needs.
class MobileStatusPill final : public QWidget
{
    Q_OBJECT

public:
    MobileStatusPill(const QString &label, std::optional<QColor> color = std::nullopt, const QString &icon = {},
                     QWidget *parent = nullptr);

    QColor colour() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _label;
    std::optional<QColor> _color;
    QString _icon;
};

} // namespace tavrio
