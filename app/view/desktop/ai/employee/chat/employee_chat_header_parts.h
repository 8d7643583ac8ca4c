#pragma once

#include "app/widgets/nav/titlebar_nav_icon.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace tavrio {

// A tinted chip of the chat header: an icon (or a dot) and a short text.
class HeaderChip final : public QWidget
{
public:
    HeaderChip(QString icon, QString text, QColor color, bool dot, QWidget *parent = nullptr);
    const QString &text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon, _text;
    QColor _color;
    bool _dot;
};

// A spinning ring and what the agent is doing.
class HeaderStatus final : public QWidget
{
public:
    explicit HeaderStatus(QString text, QWidget *parent = nullptr);
    const QString &text() const { return _text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    QVariantAnimation *_spin;
};

// The bound-device chip: icon, bold label and a drop-down arrow.
class HeaderDeviceChip final : public QAbstractButton
{
public:
    HeaderDeviceChip(QString icon, QString label, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The label as the chip paints it, cut only when the chip is narrower than its hint.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString _icon;
    // Lit only when the keyboard brought the focus, not when the window opened.
    bool _keyboardFocus = false;
};

// The 26-pixel detail-panel button with the title-bar icon.
class HeaderPanelButton final : public QAbstractButton
{
public:
    HeaderPanelButton(TitlebarNavIconType type, const QString &tooltip, QWidget *parent = nullptr);
    TitlebarNavIconType type() const { return _type; }
    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TitlebarNavIconType _type;
    // Lit only when the keyboard brought the focus, not when the window opened.
    bool _keyboardFocus = false;
};

// One entry of the header's actions menu: a coloured icon and label.
class HeaderMenuRow final : public QWidget
{
public:
    HeaderMenuRow(QString icon, QString label, QColor color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _icon, _label;
    QColor _color;
};

QAbstractButton *headerIconButton(const QString &icon, const QString &tooltip, QWidget *parent);

} // namespace tavrio
