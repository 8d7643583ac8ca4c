#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace tavrio {

// Two or more side-by-side segments, one of them chosen.
class WizardSegmentedChoice final : public QWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        QString label;
        QString glyph;
    };

    WizardSegmentedChoice(const QList<Segment> &segments, int selected, QWidget *parent = nullptr);

    int selected() const { return _selected; }
    QAbstractButton *segment(int index) const { return _buttons.value(index); }

Q_SIGNALS:
    void chosen(int index);

private:
    QList<QAbstractButton *> _buttons;
    int _selected;
};

} // namespace tavrio
