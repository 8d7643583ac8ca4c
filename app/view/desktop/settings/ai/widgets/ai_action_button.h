#pragma once

#include "app/theme/desktop_layout_tokens.h"

#include <QPushButton>

class QVariantAnimation;

namespace tavrio {

// A push button with an optional leading glyph, painted from a token button
// style; while busy the glyph turns into a small spinning arc.
class AIActionButton final : public QPushButton
{
    Q_OBJECT

public:
    enum class Variant { filled, outlined, danger, text };

    AIActionButton(const QString &text, const QString &glyph, Variant variant, QWidget *parent = nullptr);
    ~AIActionButton() override;

    void setGlyph(const QString &glyph);
    const QString &glyph() const { return _glyph; }
    void setBusy(bool busy);
    bool isBusy() const { return _busy; }
    Variant variant() const { return _variant; }
    void setVariant(Variant variant);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ButtonStyle style() const;

    QString _glyph;
    Variant _variant;
    bool _busy = false;
    QVariantAnimation *_spin = nullptr;
    int _angle = 0;
};

} // namespace tavrio
