#pragma once

#include <QAbstractButton>

#include <functional>

namespace tavrio {

// The × a tab face paints, as a control assistive tools list and press. It
// draws nothing, the face paints the glyph; the face is transparent to the
// mouse, so a click on the glyph still reaches the strip as before.
class TabCloseTarget final : public QAbstractButton
{
    Q_OBJECT

public:
    static inline const QString kName = QStringLiteral("关闭");

    TabCloseTarget(std::function<void()> close, QWidget *face);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
