#pragma once

#include <QWidget>

class QVBoxLayout;

namespace tavrio {

// A section of the theme page: a half-transparent card (white, or 0xFF212121
// in a dark theme) so the wallpaper shows through, with a header of an icon,
// a title, a grey subtitle and an optional trailing control; content below.
class MobileThemeCard final : public QWidget
{
    Q_OBJECT

public:
    MobileThemeCard(const QString &icon, const QString &title, const QString &subtitle, QWidget *trailing = nullptr,
                    QWidget *parent = nullptr);

    const QString &title() const { return _title; }
    void addContent(QWidget *content, int spacingAbove = 12);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _title;
    QVBoxLayout *_column;
};

} // namespace tavrio
