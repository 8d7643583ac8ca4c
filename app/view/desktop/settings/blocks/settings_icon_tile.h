#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace tavrio {

// A rounded square holding an icon glyph, tinted with an accent colour (the
// palette's primary when none is given); `emphasis` from 0 to 1 strengthens
// the tint and draws the outline, for hovered rows.
class SettingsIconTile : public QWidget
{
    Q_OBJECT

public:
    SettingsIconTile(QString glyph, int size, std::optional<QColor> accent = std::nullopt, QWidget *parent = nullptr);

    const QString &glyph() const { return _glyph; }
    void setEmphasis(double emphasis);
    double emphasis() const { return _emphasis; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    int _size;
    std::optional<QColor> _accent;
    double _emphasis = 0;
};

} // namespace tavrio
