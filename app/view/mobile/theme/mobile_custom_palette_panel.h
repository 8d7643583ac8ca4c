#pragma once

#include "app/service/theme/mobile_theme_presets.h"

#include <QList>
#include <QWidget>

namespace tavrio {

class MobileCustomColorCell;
class MobileText;

// The custom palette's editor in the theme sheet: its swatch and codes, the
// six colour cells in two columns and "恢复默认".
class MobileCustomPalettePanel final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("自定义星盘");
    static inline const QString kReset = QStringLiteral("恢复默认");

    explicit MobileCustomPalettePanel(const CustomColors &colors, QWidget *parent = nullptr);

    QList<MobileCustomColorCell *> cells() const { return _cells; }
    MobileCustomColorCell *cell(const QString &key) const;
    QWidget *resetButton() const { return _reset; }
    QString codesLine() const;

    // The six codes in field order joined by " · ".
    static QString codesLine(const CustomColors &colors);

Q_SIGNALS:
    void fieldTapped(const QString &key);
    void resetRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CustomColors _colors;
    QList<MobileCustomColorCell *> _cells;
    QWidget *_reset;
};

} // namespace tavrio
