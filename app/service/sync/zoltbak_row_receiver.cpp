#include "app/service/sync/zoltbak_row_receiver.h"

#include "app/entity/backup_data_row.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/data_change_notifier.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/content_limits.h"
#include "base/background.h"
#include "base/console.h"
#include "base/error.h"
#include "base/outside_json.h"
#include "base/pending_work.h"

#include <memory>
#include <utility>

namespace tavrio {

namespace {

// The rows of a hand-over's lines, read on a worker thread while the main
// thread merges: types and rows in line order, the messages to print, and
// the failure of a line that is no JSON object, which ends the reading.
struct DecodedBlockLines
{
    std::vector<std::pair<QString, std::vector<base::Json>>> rows;
    QStringList messages;
    std::exception_ptr failure;
};

// A line's content text, one row or a list of them; a missing one reads as
// an empty text, which is no JSON.
std::vector<base::Json> blockLineRows(const std::string &content, QStringList &messages)
{
    QString error;
    std::vector<base::Json> rows = BackupDataRow::rowsOf(QByteArray::fromStdString(content), &error);
    if (!error.isEmpty())
        messages << error;
    return rows;
}

// Each line's text is let go as soon as its rows are out: a batch's texts
// and their rows are never all held at once.
DecodedBlockLines decodeBlockLines(QList<backup::ZoltbakDataLine> &lines)
{
    DecodedBlockLines decoded;
    try {
        for (auto &line : lines) {
            const QString text = std::exchange(line.line, QString());
            if (text.isEmpty())
                continue;
            // A line that is no JSON object fails the whole block.
            const base::Json json = base::parseOutsideJson(text);
            if (!json.is_object())
                throw std::invalid_argument("block line is no JSON object");
            const auto type = json.find("type");
            if (type == json.end() || !type->is_string())
                continue;
            const auto content = json.find("content");
            const std::string empty;
            const std::string &rowsText = content != json.end() && content->is_string()
                                              ? content->get_ref<const std::string &>()
                                              : empty;
            decoded.rows.emplace_back(base::fromStd(type->get<std::string>()),
                                      blockLineRows(rowsText, decoded.messages));
        }
    } catch (...) {
        decoded.failure = std::current_exception();
    }
    lines.clear();
    return decoded;
}

} // namespace

ZoltbakRowReceiver::ZoltbakRowReceiver(QString spaceId, ReceivedRowsMerger merger)
    : _spaceId(std::move(spaceId)), _merger(std::move(merger))
{
}

QCoro::Task<void> ZoltbakRowReceiver::onReceive(QList<backup::ZoltbakDataLine> lines)
{
    // Shared with the job, which empties it: the lines do not wait here for
    // the merges below.
    auto pending = std::make_shared<QList<backup::ZoltbakDataLine>>(std::move(lines));
    auto decode = [pending] { return decodeBlockLines(*pending); };
    DecodedBlockLines decoded = co_await base::runInBackground(decode);
    for (const QString &message : std::as_const(decoded.messages))
        base::printLine(message);
    std::exception_ptr failure;
    try {
        for (auto &[typeName, rows] : decoded.rows) {
            if (_buffers.append(typeName, std::move(rows)) > kFlushAbove) {
                // The app is ending: no new merge starts; the block, not
                // recorded as read, comes whole at the next download.
                backup::stopIfExiting();
                co_await startDealing(typeName);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        failure = decoded.failure;
    if (!failure)
        co_return;
    // A failed block leaves no merge running behind it, and its tally goes with it.
    try {
        co_await finishDealing();
    } catch (...) {
    }
    dropBlock();
    std::rethrow_exception(failure);
}

void ZoltbakRowReceiver::dropBlock()
{
    // The block comes again whole: nothing of it waits here for the next one.
    const QStringList names = _buffers.typeNames();
    for (const QString &name : names)
        _buffers.take(name);
    _unreadable = 0;
    _firstUnreadable.clear();
}

QCoro::Task<void> ZoltbakRowReceiver::onReceiveEnd()
{
    std::exception_ptr failure;
    try {
        co_await finishDealing();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && base::PendingWork::isDraining()) {
        dropBlock();
        throw backup::SyncStoppedError();
    }
    const QStringList names = _buffers.typeNames();
    for (const QString &name : names) {
        try {
            co_await dealRows(name);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    co_await _tagTargets.rebuild(_spaceId);
    const int unreadable = std::exchange(_unreadable, 0);
    const QString first = std::exchange(_firstUnreadable, QString());
    if (failure)
        std::rethrow_exception(failure);
    // The same bytes give the same rows: read again once the block changes.
    if (unreadable > 0)
        throw backup::UnreadableContentError(QString::number(unreadable)
                                             + QStringLiteral(" 条数据无法读取，已跳过，首条: ") + first);
}

QCoro::Task<void> ZoltbakRowReceiver::startDealing(QString typeName)
{
    // Takes its rows at once; the lines after them go to a fresh buffer.
    QCoro::Task<void> next = dealRows(std::move(typeName));
    std::exception_ptr failure;
    try {
        co_await finishDealing();
    } catch (...) {
        failure = std::current_exception();
    }
    _dealing.emplace(std::move(next));
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> ZoltbakRowReceiver::finishDealing()
{
    if (!_dealing)
        co_return;
    QCoro::Task<void> dealing = std::move(*_dealing);
    _dealing.reset();
    co_await std::move(dealing);
}

QCoro::Task<void> ZoltbakRowReceiver::dealRows(QString typeName)
{
    // A merge in flight outlives a download that gave up on its block.
    const auto self = weak_from_this().lock();
    std::vector<base::Json> rows = _buffers.take(typeName);
    if (rows.empty())
        co_return;
    const auto type = zoltbakDataTypeFromName(typeName);
    if (!type || !isMergedKind(*type)) {
        base::printLine(QStringLiteral("未知的备份类型: ") + typeName);
        co_return;
    }
    std::exception_ptr failure;
    try {
        try {
            co_await _merger(_spaceId, *type, rows);
        } catch (const UnreadableRowsError &e) {
            // The others are in: the block goes on, and fails at its end.
            if (_unreadable == 0)
                _firstUnreadable = e.first;
            _unreadable += e.count;
        }
        _tagTargets.collect(*type, rows);
    } catch (const std::exception &e) {
        const QString message = base::errorMessage(e);
        base::printLine(QStringLiteral("处理备份数据失败(") + typeName + QStringLiteral("): ") + message);
        base::printLine(message);
        failure = std::make_exception_ptr(
            base::Error(QStringLiteral("其中的数据未能写入本机（") + typeName + QStringLiteral("）：") + message));
    }
    DataChangeHub::markReceived(*type);
    try {
        co_await DataChangeNotifier::instance().notifyUpdate(*type, std::move(rows));
    } catch (const std::exception &) {
        // Listeners' failures never stop a sync.
    }
    if (failure)
        std::rethrow_exception(failure);
    if (_tagTargets.size() >= kRebuildTagsFrom)
        co_await _tagTargets.rebuild(_spaceId);
}

} // namespace tavrio
