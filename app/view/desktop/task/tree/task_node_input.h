#pragma once

#include <QWidget>

class QLineEdit;

namespace tavrio {

class TaskNodeListController;

// The inline input at the foot of the item tree: Enter adds an item below the
// selected one, Tab (without modifiers) adds a child of it. Tab is always
// taken here, so it never moves the focus out of the field.
class TaskNodeInput final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;

    explicit TaskNodeInput(TaskNodeListController *controller, QWidget *parent = nullptr);

    QLineEdit *field() const { return _field; }
    // The hint and icon follow whether an item is selected.
    void refresh();
    QString glyph() const { return _glyph; }
    void setFloating(bool floating)
    {
        _floating = floating;
        update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TaskNodeListController *_controller;
    QLineEdit *_field;
    QString _glyph;
    bool _floating = false;
};

} // namespace tavrio
