#pragma once

#include "app/widgets/qr/qr_code.h"

#include <QColor>
#include <QWidget>

namespace tavrio {

// Paints the QR code of a text, dark modules on a light square with a quiet
// zone of 4 modules; readers need the contrast in a dark theme too.
class QrCodeWidget final : public QWidget
{
    Q_OBJECT

public:
    explicit QrCodeWidget(int side = 150, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return _text; }
    const QrCode &code() const { return _code; }
    // The code drawn at `side` pixels, for tests and saving.
    QImage render(int side) const;

    QSize sizeHint() const override { return {_side, _side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintCode(QPainter &painter, const QRectF &area) const;

    int _side;
    QString _text;
    QrCode _code;
};

} // namespace tavrio
