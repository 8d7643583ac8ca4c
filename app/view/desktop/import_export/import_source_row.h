#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QColor>

namespace tavrio {

// A selectable source: check box, the kind's icon on its tint, a bold title
// and a muted subtitle, each cut to one line. Space, Enter or a click toggles it.
class ImportSourceRow final : public DesktopPressable
{
    Q_OBJECT

public:
    struct Options
    {
        QString glyph;
        QColor kindColor;
        QString title;
        QString subtitle;
        // Room kept at the end for the row's own buttons.
        int trailingWidth = 0;
    };

    explicit ImportSourceRow(Options options, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {480, 64}; }
    const Options &options() const { return _options; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options _options;
};

} // namespace tavrio
