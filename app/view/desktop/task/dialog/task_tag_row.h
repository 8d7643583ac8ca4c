#pragma once

#include <QWidget>

class QHBoxLayout;

namespace tavrio {

class DesktopIconButton;
class TaskFormController;

// The tag button of a task dialog and the selected tags beside it as chips
// with a remove control, or the faint "选择标签" while none is selected.
class TaskTagRow final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kPickTags = QStringLiteral("选择标签");

    // `bordered`: inside the edit dialog's outlined box.
    TaskTagRow(TaskFormController *controller, bool bordered, QWidget *parent = nullptr);

    DesktopIconButton *tagButton() const { return _button; }
    QStringList chipTags() const;
    void rebuild();
    void openPicker();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TaskFormController *_controller;
    bool _bordered;
    DesktopIconButton *_button;
    QWidget *_chips;
    QHBoxLayout *_chipRow;
};

} // namespace tavrio
