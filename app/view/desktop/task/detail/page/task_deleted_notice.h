#pragma once

#include <QWidget>

class QLabel;

namespace tavrio {

// What the task page shows in place of its panes once its task is deleted: an error
// glyph, the title and a hint where to go, centred, in the theme's colours.
class TaskDeletedNotice final : public QWidget
{
    Q_OBJECT

public:
    TaskDeletedNotice(const QString &title, const QString &hint, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return _title; }

private:
    void applyTheme();

    QLabel *_glyph;
    QLabel *_title;
    QLabel *_hint;
};

} // namespace tavrio
