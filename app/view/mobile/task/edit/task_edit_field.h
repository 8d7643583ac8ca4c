#pragma once

#include <QWidget>

namespace tavrio {

// The page's field look around a frameless editor (a line, a text box or a
// drop-down): the palette's input decoration, following the editor's focus,
// with the hint in the muted colour.
class TaskEditField final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskEditField(QWidget *editor, const QString &hintText = {}, QWidget *parent = nullptr);

    QWidget *editor() const { return _editor; }
    void setError(bool error);
    bool error() const { return _error; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyColours();

    QWidget *_editor;
    bool _error = false;
    QRgb _appliedText = 0;
};

} // namespace tavrio
