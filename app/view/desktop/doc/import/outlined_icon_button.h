#pragma once

#include <QPushButton>

namespace doc_import {

// An outlined button with a Material icon before its text; the outline takes
// the primary colour under the mouse and with keyboard focus.
class OutlinedIconButton final : public QPushButton
{
    Q_OBJECT

public:
    OutlinedIconButton(const QString &glyph, const QString &text, QWidget *parent = nullptr);

    const QString &glyph() const { return _glyph; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
};

} // namespace doc_import
