#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

namespace tavrio {

class PatternContainer;

// One cell of the pattern dialog: the pattern drawn at cell size 10 (the
// plain surface for "none"), the label on a band along the bottom, a check
// badge when selected and the outline of the selection and hover states.
class PatternPickerItem final : public DesktopPressable
{
    Q_OBJECT

public:
    PatternPickerItem(const QString &patternId, const QString &label, bool selected, QWidget *parent = nullptr);

    const QString &patternId() const { return _id; }
    bool selected() const { return _selected; }
    bool hasPattern() const { return _pattern != nullptr; }
    QSize sizeHint() const override { return {170, 110}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString _id;
    QString _label;
    bool _selected;
    PatternContainer *_pattern = nullptr;
};

} // namespace tavrio
