#pragma once

#include <QWidget>

namespace tavrio {

// A tag of the summary card: the text (11, `primary`) on `primarySoft` with
// a faint primary border, at least 23 high.
class TaskTagPill final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskTagPill(const QString &tag, QWidget *parent = nullptr);

    const QString &tag() const { return _tag; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _tag;
};

} // namespace tavrio
