#pragma once

#include <QWidget>

namespace tavrio {

// The card's line under the title: a clock and the update time, then, when
// the note has tags, a tag icon and their number.
class MobileNoteMetaLine final : public QWidget
{
    Q_OBJECT

public:
    MobileNoteMetaLine(const QString &time, const QString &tagCount, QWidget *parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _time;
    QString _tags;
};

} // namespace tavrio
