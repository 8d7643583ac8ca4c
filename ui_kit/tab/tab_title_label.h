#pragma once

#include <QColor>
#include <QWidget>

namespace ui_kit {

// A tab title on one line, centred, elided at the right when the tab is capped.
class TabTitleLabel final : public QWidget
{
public:
    TabTitleLabel(QString text, const QFont &font, QColor colour, QWidget *parent = nullptr);

    const QString &text() const { return _text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QColor _colour;
};

} // namespace ui_kit
