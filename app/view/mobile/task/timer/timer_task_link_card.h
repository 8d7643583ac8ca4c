#pragma once

#include "app/view/mobile/widgets/mobile_surface_card.h"

#include <optional>

namespace tavrio {

class MobileText;

// The running-timer view's card of the timed task: its name in at most two
// lines and a forward arrow; a tap opens the task.
class TimerTaskLinkCard final : public QWidget
{
    Q_OBJECT

public:
    TimerTaskLinkCard(const std::optional<QString> &name, std::function<void()> onTap, QWidget *parent = nullptr);

    MobileText *nameText() const { return _name; }
    MobileSurfaceCard *card() const { return _card; }

private:
    MobileText *_name;
    MobileSurfaceCard *_card;
};

} // namespace tavrio
