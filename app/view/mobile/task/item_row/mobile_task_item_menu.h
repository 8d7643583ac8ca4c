#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace ui_kit {
class PopupWindowWidget;
}

namespace tavrio {

// The tints of the item menu: icon boxes, icons and labels, their disabled
// forms and the delete entry's.
struct MobileTaskItemMenuTints
{
    QColor box;
    QColor icon;
    QColor text;
    QColor disabledBox;
    QColor disabledIcon;
    QColor dangerBox;
    QColor danger;
};

struct MobileTaskItemMenuEntry
{
    QString value;
    QString label;
    QString glyph;
    bool enabled = true;
    bool danger = false;
    // A hairline above the entry parts it from those before.
    bool dividerAbove = false;
};

// One entry's content: the icon in a tinted box, a gap and the label.
class MobileTaskItemMenuRow final : public QWidget
{
    Q_OBJECT

public:
    MobileTaskItemMenuRow(const MobileTaskItemMenuEntry &entry, const MobileTaskItemMenuTints &tints,
                          QWidget *parent = nullptr);

    const MobileTaskItemMenuEntry &entry() const { return _entry; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MobileTaskItemMenuEntry _entry;
    MobileTaskItemMenuTints _tints;
};

// Opens the item menu (180 wide, entries 48 high, modal) at the anchor's
// bottom right, lifted by 48; a chosen enabled entry closes it first.
ui_kit::PopupWindowWidget *showMobileTaskItemMenu(QWidget *anchor, const QList<MobileTaskItemMenuEntry> &entries,
                                                  const MobileTaskItemMenuTints &tints,
                                                  std::function<void(const QString &value)> onChoose);

} // namespace tavrio
