#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace tavrio {

// A rounded box tinted in one role with a thin outline of it, or a plain
// box on the popup's item surface when no tint is given.
class ChatPopupTintedBox final : public QWidget
{
    Q_OBJECT

public:
    explicit ChatPopupTintedBox(std::optional<MobileRole> tint = std::nullopt, QWidget *parent = nullptr);

    QVBoxLayout *content() const { return _content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<MobileRole> _tint;
    QVBoxLayout *_content;
};

} // namespace tavrio
