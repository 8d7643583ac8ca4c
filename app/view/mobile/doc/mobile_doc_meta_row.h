#pragma once

#include <QAbstractButton>

namespace tavrio {

// The line under a repository's title: the author with a person icon when
// there is one, then a clock icon and the creation time. Only the time part
// takes taps (and Enter when focused); it asks for a search by that day.
class MobileDocMetaRow final : public QAbstractButton
{
    Q_OBJECT

public:
    MobileDocMetaRow(const QString &author, const QString &time, QWidget *parent = nullptr);

    QString author() const { return _author; }
    QString time() const { return _time; }
    // Where the clock icon and the time are drawn.
    QRect timeRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    int authorWidth() const;

    QString _author;
    QString _time;
};

} // namespace tavrio
