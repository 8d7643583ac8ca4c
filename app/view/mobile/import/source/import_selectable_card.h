#pragma once

#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"

#include <QList>

#include <functional>

namespace tavrio {

class MobileCheckBox;

// One tickable source: a check box, an icon box and two lines, with optional
// buttons at the end. Tapping the card or the box toggles it; a ticked card
// has a primary border.
class ImportSelectableCard final : public MobileSurfaceCard
{
    Q_OBJECT

public:
    struct Content
    {
        QString icon;
        MobileRole iconColour = MobileRole(&MobileKitStyle::primary);
        QString title;
        QString line;
        bool selected = false;
        std::function<void()> onToggle;
        QList<QWidget *> trailing;
    };

    explicit ImportSelectableCard(Content content, QWidget *parent = nullptr);

    MobileCheckBox *checkBox() const { return _check; }
    bool isSelected() const { return _selected; }
    const QString &title() const { return _title; }
    const QString &line() const { return _line; }

private:
    ImportSelectableCard(Content content, QWidget *row, MobileCheckBox *check);

    MobileCheckBox *_check;
    bool _selected;
    QString _title;
    QString _line;
};

} // namespace tavrio
