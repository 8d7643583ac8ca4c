#pragma once

#include <QColor>
#include <QWidget>

namespace tavrio::mobile {

// The small label that names a row's kind (a transport, a skill type): the
// text at 10 px semi-bold in the colour, on the colour at 12 %, radius 4.
class MobileKindBadge final : public QWidget
{
    Q_OBJECT

public:
    MobileKindBadge(const QString &text, const QColor &colour, QWidget *parent = nullptr);
    const QString &text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _colour;
};

// A row's leading mark: a circle tinted with the colour at 12 % holding the icon.
class MobileKindCircle final : public QWidget
{
    Q_OBJECT

public:
    MobileKindCircle(const QString &icon, const QColor &colour, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon;
    QColor _colour;
};

} // namespace tavrio::mobile
