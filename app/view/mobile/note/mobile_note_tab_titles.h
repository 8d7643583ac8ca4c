#pragma once

#include <QWidget>

namespace tavrio {

class MobileNoteTabLabel;

// The notes page's two tab titles side by side over one underline (up to 20
// wide). `position` runs from 0 (the notes tab shows) to 1 (the task tab
// shows) with the tab animation: the labels' emphasis follows it and the
// underline slides between them.
class MobileNoteTabTitles final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kUnderlineWidth = 20;
    static constexpr double kUnderlineHeight = 3;

    MobileNoteTabTitles(const QString &first, const QString &second, QWidget *parent = nullptr);

    MobileNoteTabLabel *label(int index) const { return _labels[index]; }
    void setPosition(double position);
    double position() const { return _position; }
    // Where the underline is drawn, in this widget's coordinates.
    QRectF underlineRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MobileNoteTabLabel *_labels[2];
    double _position = 0;
};

} // namespace tavrio
