#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QColor>

namespace tavrio {

// A 28-high pill of the search filter row: optional icon and label, tinted
// in its accent colour while selected. The label is its accessible name.
class SearchPillButton final : public DesktopPressable
{
    Q_OBJECT

public:
    SearchPillButton(const QString &glyph, const QString &text, QColor accent, bool selected,
                     QWidget *parent = nullptr);

    bool selected() const { return _selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    QColor _accent;
    bool _selected;
};

} // namespace tavrio
