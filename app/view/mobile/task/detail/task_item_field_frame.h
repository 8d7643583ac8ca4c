#pragma once

#include <QWidget>

namespace tavrio {

// The shared look of the item sheet's fields around a frameless editor:
// `surface` fill, `line` border, `primary` at 42 % when focused, `danger`
// while the field shows an error.
class TaskItemFieldFrame final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskItemFieldFrame(QWidget *editor, QWidget *parent = nullptr);

    void setError(bool error);
    bool error() const { return _error; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *_editor;
    bool _error = false;
};

} // namespace tavrio
