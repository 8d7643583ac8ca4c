#pragma once

#include <QWidget>

namespace tavrio {

class MobileText;

// A read-only row of the "me" page: the icon box, the label above the value.
class MobileUserInfoItem final : public QWidget
{
    Q_OBJECT

public:
    MobileUserInfoItem(const QString &icon, const QString &label, const QString &value, QWidget *parent = nullptr);

    MobileText *valueText() const { return _value; }

private:
    MobileText *_value;
};

} // namespace tavrio
