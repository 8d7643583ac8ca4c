#pragma once

#include "agent/src/persistence/entities/employee_entity.h"

#include <QAbstractButton>
#include <QColor>

namespace tavrio {

class SessionEmployeeAvatar;

// One employee of the new-session dialog: avatar, name, description and
// online state, a button named after the employee. A click, Enter or Space
// picks it. The current row (the one the dialog's search field points at) is
// lit as a hovered one.
class SessionEmployeeRow final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kMinHeight = 64;
    static inline const QString kOnline = QStringLiteral("在线");
    static inline const QString kOffline = QStringLiteral("离线");

    SessionEmployeeRow(agent::AiEmployeeEntity employee, QColor accent, bool online, QWidget *parent = nullptr);

    const agent::AiEmployeeEntity &employee() const { return _employee; }
    const QColor &accent() const { return _accent; }
    bool isOnline() const { return _online; }
    SessionEmployeeAvatar *avatar() const { return _avatar; }
    bool isCurrent() const { return _current; }
    void setCurrent(bool current);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    agent::AiEmployeeEntity _employee;
    QColor _accent;
    bool _online;
    bool _hovered = false;
    bool _current = false;
    SessionEmployeeAvatar *_avatar = nullptr;
};

} // namespace tavrio
