/*
 * Turns picture bytes into an image and takes a single camera frame as JPEG bytes. Decoding runs
 * on a worker thread and hands its error back as a value, which the awaiting coroutine then
 * throws; capturing waits for Qt's camera signals with a time limit. Both report failure by
 * exception.
 */
#include "app/service/user/avatar_image_source.h"

#include "app/service/user/account_texts.h"
#include "base/error.h"
#include "base/next_signal.h"

#include <qcoro/qcorofuture.h>

#include <QBuffer>
#include <QCamera>
#include <QImageCapture>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>
#include <tuple>

namespace tavrio {

namespace {

struct Decoded
{
    QImage image;
    QString error;
};

Decoded decodeNow(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader header(&buffer);
    const QSize size = header.size();
    // The product is taken in 64 bits, as 50000 x 50000 is 2,500,000,000 and would overflow an
    // int. Exactly kMaxPixels still passes. A format whose header gives no size skips this check
    // and goes straight to decoding.
    if (size.isValid() && qint64(size.width()) * size.height() > AvatarImageSource::kMaxPixels)
        return {QImage(), account_texts::kImageTooLarge};
    QImage image;
    if (!image.loadFromData(bytes))
        return {QImage(), header.errorString()};
    return {image, QString()};
}

} // namespace

AvatarImageSource::~AvatarImageSource() = default;

QCoro::Task<QImage> AvatarImageSource::decode(QByteArray bytes)
{
    // The lambda holds its own copy of the bytes, so the worker does not depend on this
    // coroutine's frame.
    const Decoded decoded = co_await QtConcurrent::run([bytes] { return decodeNow(bytes); });
    if (decoded.image.isNull())
        throw std::runtime_error(decoded.error.toStdString());
    co_return decoded.image;
}

QCoro::Task<QByteArray> AvatarImageSource::captureFromCamera(int quality)
{
    const auto inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty())
        throw std::runtime_error(QStringLiteral("没有可用的相机").toStdString());
    QCamera camera(inputs.first());
    QImageCapture capture;
    capture.setQuality(quality >= 90 ? QImageCapture::VeryHighQuality : QImageCapture::HighQuality);
    QMediaCaptureSession session;
    session.setCamera(&camera);
    session.setImageCapture(&capture);
    camera.start();
    // A camera that is ready already may not signal again, so waiting without this test could run
    // into the timeout.
    if (!capture.isReadyForCapture()) {
        const auto ready = co_await base::nextSignal(&capture, &QImageCapture::readyForCaptureChanged,
                                                     std::chrono::seconds(10));
        // The signal also reports a change to not ready, hence the second look at the state.
        if (!ready || !capture.isReadyForCapture())
            throw std::runtime_error(QStringLiteral("相机未就绪").toStdString());
    }
    capture.capture();
    const auto taken = co_await base::nextSignal(&capture, &QImageCapture::imageCaptured, std::chrono::seconds(10));
    camera.stop();
    if (!taken)
        throw std::runtime_error(QStringLiteral("拍照超时").toStdString());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // imageCaptured carries the request id first and the image second.
    std::get<1>(*taken).save(&buffer, "JPG", quality);
    co_return bytes;
}

} // namespace tavrio
