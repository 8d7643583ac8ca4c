#pragma once

#include <QToolButton>

#include <functional>

namespace tavrio {

class DetailHoverRow;

// A glyph button of a row that shows only while its row is revealed (hovered
// or focused inside). It keeps its place, its name and its focus while not
// shown, so Tab still reaches it and the focus shows it.
class DetailRevealButton final : public QToolButton
{
    Q_OBJECT

public:
    DetailRevealButton(DetailHoverRow *row, const QString &glyph, const QString &name, int glyphPx, int side,
                       double alpha, std::function<void()> onTap, QWidget *parent = nullptr);

    // Whether it paints now.
    bool isShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DetailHoverRow *_row;
};

} // namespace tavrio
