#pragma once

#include "app/view/mobile/ai/chat/popup/chat_popup_style.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <optional>

namespace tavrio {

class MobileSpinner;

// One tappable row of the chat popups: an icon in its box, a title with an
// optional value line below, and a trailing mark. Its surface, outline and
// icon box follow the row's flags through ChatPopupStyle.
class ChatPopupRow final : public DesktopPressable
{
    Q_OBJECT

public:
    enum class Trailing { none, chevron, check, emptyCircle, hourglass };

    struct Look
    {
        QString icon;
        QString title;
        QString value;
        ChatPopupStyle::Flags flags;
        // Icon colour and the tint of its box; by the flags when absent.
        std::optional<MobileRole> accent;
        // The icon alone, over the accent.
        std::optional<MobileRole> iconColour;
        std::optional<MobileRole> titleColour;
        bool boldTitle = false;
        Trailing trailing = Trailing::chevron;
        // A spinner stands in for the icon.
        bool loading = false;
        // Drawn as it is but takes no tap.
        bool inert = false;
    };

    struct Colours
    {
        QColor surface;
        QColor outline;
        QColor iconBox;
        QColor icon;
        QColor title;
        QColor value;
        QColor trailing;
    };

    explicit ChatPopupRow(Look look, QWidget *parent = nullptr);

    void setLook(Look look);
    const Look &look() const { return _look; }
    Colours colours() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF iconBox() const;

    Look _look;
    MobileSpinner *_spinner;
};

} // namespace tavrio
