#pragma once

#include <QAbstractButton>

namespace doc_import {

// A selectable card with a radio mark, a title and an optional one-line
// description; focusable, and pressed with Space like any button.
class ChoiceCard final : public QAbstractButton
{
    Q_OBJECT

public:
    ChoiceCard(const QString &title, const QString &description, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return _selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _description;
    bool _selected;
};

} // namespace doc_import
