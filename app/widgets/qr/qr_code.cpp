/*
 * Turns text into a square matrix of modules through libqrencode, leaving the code empty when the
 * text is empty or the encoder returns null.
 */
#include "app/widgets/qr/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace tavrio {

QrCode QrCode::encode(const QString &text)
{
    QrCode code;
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return code;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!encoded)
        return code;
    code._size = encoded->width;
    code._modules.resize(std::size_t(code._size) * std::size_t(code._size));
    // Only the lowest bit of a libqrencode byte says dark or light; the higher bits describe the
    // module's role.
    for (std::size_t i = 0; i < code._modules.size(); ++i)
        code._modules[i] = (encoded->data[i] & 1) != 0;
    return code;
}

} // namespace tavrio
