#pragma once

#include <QLineEdit>

class QAbstractButton;

namespace tavrio {

// The rounded keyword field of the mobile search, 40 high: a search icon in
// front and, while it holds text, a small close icon at its end that empties
// it without a search (`cleared`, not textEdited).
class MobileSearchField final : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;

    explicit MobileSearchField(QWidget *parent = nullptr);

    QAbstractButton *clearButton() const { return _clear; }

Q_SIGNALS:
    void cleared();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeClear();

    QAbstractButton *_clear;
};

} // namespace tavrio
