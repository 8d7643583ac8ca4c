#pragma once

#include <QColor>
#include <QWidget>

namespace tavrio {

// A Material icon centred in a circle of its own colour at alpha 0.12.
class TeamTonalIcon final : public QWidget
{
    Q_OBJECT

public:
    TeamTonalIcon(QColor color, QString icon, int iconSize, int boxSize, QWidget *parent = nullptr);

    const QString &icon() const { return _icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
    QString _icon;
    int _iconSize;
};

} // namespace tavrio
