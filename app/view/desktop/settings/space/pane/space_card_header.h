#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

// The tappable head of a space card: folder glyph, name, path, the 当前
// badge and a chevron; a press opens the space's details.
class SpaceCardHeader final : public DesktopPressable
{
    Q_OBJECT

public:
    SpaceCardHeader(const QString &name, const QString &path, bool current, QWidget *parent = nullptr);

    const QString &name() const { return _name; }
    const QString &path() const { return _path; }
    bool isCurrent() const { return _current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _name;
    QString _path;
    bool _current;
};

} // namespace tavrio
