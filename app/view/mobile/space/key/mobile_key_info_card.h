#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace tavrio {

// A half-transparent card: icon box, small label, an optional copy button and
// the value below in selectable monospace; a masked value shows one dot a character.
class MobileKeyInfoCard final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kCopy = QStringLiteral("复制");

    MobileKeyInfoCard(const QString &icon, const QString &label, const QString &value, std::function<void()> copy,
                      bool masked, QWidget *parent = nullptr);

    QLabel *valueLabel() const { return _value; }
    QAbstractButton *copyButton() const { return _copy; }

    static QString mask(const QString &value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *_value;
    QAbstractButton *_copy = nullptr;
};

} // namespace tavrio
