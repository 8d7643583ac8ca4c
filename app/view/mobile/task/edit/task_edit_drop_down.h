#pragma once

#include <QComboBox>

namespace tavrio {

// A drop-down drawn flat inside its field: the chosen text and a chevron in
// the palette's colours; the list itself is the toolkit's.
class TaskEditDropDown final : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrio
