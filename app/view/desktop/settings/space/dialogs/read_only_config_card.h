#pragma once

#include "app/widgets/desktop/desktop_pressable.h"

#include <QList>

class QVBoxLayout;

namespace tavrio {

// A stored value of a server configuration: glyph, "label:" and the value as
// shown. A row with a value copies `copyText` (the real value behind a mask)
// when pressed; an empty one shows "-" and does nothing.
class ReadOnlyConfigRow final : public DesktopPressable
{
    Q_OBJECT

public:
    ReadOnlyConfigRow(const QString &glyph, const QString &label, const QString &shown, const QString &copyText,
                      QWidget *parent = nullptr);

    const QString &shown() const { return _shown; }
    const QString &copyText() const { return _copyText; }
    bool copies() const { return !_copyText.isEmpty(); }
    QSize sizeHint() const override;

Q_SIGNALS:
    // Pressed on a row with a value.
    void copyRequested(const QString &copyText, const QString &shown);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _glyph;
    QString _label;
    QString _shown;
    QString _copyText;
};

// The tinted box of a configured server: its glyph and title, then its rows.
class ReadOnlyConfigCard final : public QWidget
{
    Q_OBJECT

public:
    ReadOnlyConfigCard(const QString &glyph, const QString &title, QWidget *parent = nullptr);

    ReadOnlyConfigRow *addRow(const QString &glyph, const QString &label, const QString &shown,
                              const QString &copyText);
    const QList<ReadOnlyConfigRow *> &rows() const { return _rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *_column;
    QList<ReadOnlyConfigRow *> _rows;
};

} // namespace tavrio
