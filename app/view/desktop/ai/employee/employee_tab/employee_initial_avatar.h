#pragma once

#include <QWidget>

namespace tavrio {

// A round avatar showing the first character of an employee's name.
class EmployeeInitialAvatar final : public QWidget
{
    Q_OBJECT

public:
    explicit EmployeeInitialAvatar(int size, QWidget *parent = nullptr);

    // The name's first character in upper case; "?" for an empty name.
    static QString initialOf(const QString &name);
    void setName(const QString &name);
    const QString &letter() const { return _letter; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _size;
    QString _letter = QStringLiteral("?");
};

} // namespace tavrio
