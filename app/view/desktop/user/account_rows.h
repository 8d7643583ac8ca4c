#pragma once

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace tavrio {

class AccountCard;

// Small pieces shared by the account page, the user dialog and the popup.
QLabel *accountGlyph(const QString &glyph, int size, const QColor &color);
QLabel *accountText(const QString &text, int pixelSize, bool bold, const QColor &color);
// A label column of `labelWidth` and the selectable value; an empty value
// shows `emptyText` in the faint colour.
QWidget *accountInfoRow(const QString &label, const QString &value, int labelWidth, const QString &emptyText = {});
// An icon, a label and a chevron across a clickable card.
AccountCard *accountActionRow(const QString &icon, const QString &text, std::function<void()> onTap);
// "退出登录" on the soft danger colour.
QPushButton *accountLogoutButton(int height);

} // namespace tavrio
