/*
 * Sends one storage request as a coroutine and turns the outcome into either a response or an
 * exception. Both entry points build an exchange with a sink for the body pieces, start it, wait
 * for its end, and throw if no answer came; after that the status and headers are read from the
 * exchange. An HTTP status such as 404 or 500 counts as an answer and is returned for the caller
 * to judge. One variant gathers the body in memory, the other writes it to a file opened by the
 * caller.
 */
#include "backup/src/service/storage/storage_http.h"

#include "backup/src/service/storage/storage_http_exchange.h"
#include "base/next_signal.h"

#include <QSaveFile>

#include <memory>

namespace backup {

namespace {

// The waiting coroutine may resume while the exchange is still inside the emission of `finished`.
// A direct delete could then destroy an object whose own method is on the stack, so deletion is
// left to the event loop.
struct DeleteLater
{
    void operator()(StorageHttpExchange *exchange) const { exchange->deleteLater(); }
};

using ExchangePtr = std::unique_ptr<StorageHttpExchange, DeleteLater>;

QCoro::Task<void> run(StorageHttpExchange *exchange)
{
    exchange->start();
    // `finished` is emitted once, so waiting after it had gone out would never resume.
    if (!exchange->isFinished())
        co_await base::nextSignal(exchange, &StorageHttpExchange::finished);
}

// No answer at all: the network failed or went silent.
void throwIfNoAnswer(const StorageHttpExchange &exchange, const StorageHttpRequest &request, const QByteArray &verb)
{
    if (exchange.error().isEmpty())
        return;
    // The path only: a query may carry tokens.
    const QString where = QString(QString::fromLatin1(verb) + u' '
                                  + request.url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    // What happened first: a reason shown in two lines keeps it in sight.
    if (exchange.timedOut())
        throw StorageNetworkError(QString(QStringLiteral("网络请求超时（连接超时，存储服务没有回应）: ") + where), true,
                                  QStringLiteral("连接超时，存储服务没有回应"));
    throw StorageNetworkError(
        QString(QStringLiteral("网络请求失败（") + exchange.error() + QStringLiteral("）: ") + where), false,
        exchange.error());
}

} // namespace

QByteArray StorageHttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QCoro::Task<StorageHttpResponse> StorageHttp::send(const StorageHttpRequest &request, const char *verb,
                                                   const QByteArray &body, int transferTimeoutMs)
{
    const QByteArray method(verb);
    auto out = std::make_shared<StorageHttpResponse>();
    // The sink shares ownership of the response because the exchange, deleted later, can outlive
    // this coroutine's frame.
    ExchangePtr exchange(new StorageHttpExchange(request, method, body, transferTimeoutMs,
                                                 [out](int, QByteArrayView piece) { out->body.append(piece); }));
    co_await run(exchange.get());
    throwIfNoAnswer(*exchange, request, method);
    out->status = exchange->status();
    out->headers = exchange->headers();
    co_return std::move(*out);
}

QCoro::Task<StorageHttpResponse> StorageHttp::sendToFile(const StorageHttpRequest &request, const char *verb,
                                                         int okStatus, QSaveFile *sink, int transferTimeoutMs)
{
    const QByteArray method(verb);
    struct State
    {
        bool writeFailed = false;
        QByteArray errorBody;
    };
    auto state = std::make_shared<State>();
    // Pieces go to disk as they arrive, so a large object never sits in memory.
    ExchangePtr exchange(new StorageHttpExchange(request, method, QByteArray(), transferTimeoutMs,
                                                 [state, sink, okStatus](int status, QByteArrayView piece) {
        if (status != okStatus) {
            // At most 4096 bytes of an unwanted answer are kept: with 3000 held, a 2000-byte piece
            // adds 1096, and later pieces add nothing.
            state->errorBody.append(piece.first(std::min<qsizetype>(piece.size(), 4096 - state->errorBody.size())));
            return;
        }
        // After one short write the remaining pieces are dropped, though the answer is still read
        // to its end; the failure is thrown once the exchange is over. `sink` is a plain pointer,
        // so the file must outlive the transfer.
        if (!state->writeFailed && sink->write(piece.data(), piece.size()) != piece.size())
            state->writeFailed = true;
    }));
    co_await run(exchange.get());
    throwIfNoAnswer(*exchange, request, method);
    StorageHttpResponse out;
    out.status = exchange->status();
    out.headers = exchange->headers();
    // Committing the file is left to the caller, who must look at the status first: with any other
    // status nothing was written to it.
    if (out.status == okStatus) {
        if (state->writeFailed)
            throw fileSystemError(sink->errorString(), sink->fileName());
    } else {
        out.body = state->errorBody;
    }
    co_return out;
}

// The bytes are decoded before the cut, so `limit` counts UTF-16 units and does not split a
// multi-byte UTF-8 sequence.
QString StorageHttp::excerpt(const QByteArray &body, int limit)
{
    const QString text = QString::fromUtf8(body);
    return text.size() > limit ? text.left(limit) : text;
}

} // namespace backup
