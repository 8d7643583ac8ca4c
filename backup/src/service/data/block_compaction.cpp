// Day and year compaction of this device's block objects: part of
// ZoltbakBlockDataServiceImpl.
#include "backup/src/service/data/zoltbak_block_data_service_impl.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/service/index/zoltbak_block_indexes_service.h"
#include "backup/src/service/storage/storage_activity.h"
#include "backup/src/service/storage/storage_failure.h"
#include "backup/src/service/storage/zoltbak_storage_client_service.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/content_limits.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_util.h"
#include "backup/src/utils/sha256_util.h"
#include "backup/src/utils/zoltbak_crypt_util.h"
#include "base/background.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

namespace backup {

namespace {

// Checks the shape only: 2024-13-40 matches here and is turned down by the ranges in
// _isDateFormat. The static pattern is built once, on first use.
const QRegularExpression &datePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return pattern;
}

// Takes one or two digits, so 7 and 07 both match; 24 matches as well and is refused by the range
// check in _isHourFormat.
const QRegularExpression &hourPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,2}$"));
    return pattern;
}

// What became of one input. Both empty and appended count as merged, so the input may leave the
// index; tooLarge keeps it there.
enum class InputOutcome { empty, appended, tooLarge };

// The storage gone or the app ending: no later input would fare better.
bool storageGone(const std::exception_ptr &failure)
{
    if (isUnreachable(failure))
        return true;
    // An exception_ptr does not show its type, so it is rethrown to find out. The pointer must not
    // be null.
    try {
        std::rethrow_exception(failure);
    } catch (const SyncStoppedError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

bool ZoltbakBlockDataServiceImpl::_isDateFormat(const QString &text)
{
    if (!datePattern().match(text).hasMatch())
        return false;
    const QStringList parts = text.split(u'-');
    if (parts.size() != 3)
        return false;
    // The pattern has let only digits through, so these conversions cannot fail.
    const int year = parts[0].toInt();
    const int month = parts[1].toInt();
    const int day = parts[2].toInt();
    // The day is not compared with the length of the month: 2024-02-31 passes here, and _parseDate
    // has to ask whether the resulting time is valid.
    return year >= 1900 && year <= 3100 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool ZoltbakBlockDataServiceImpl::_isHourFormat(const QString &text)
{
    if (!hourPattern().match(text).hasMatch())
        return false;
    const int hour = text.toInt();
    return hour >= 0 && hour <= 23;
}

std::optional<QDateTime> ZoltbakBlockDataServiceImpl::_parseDate(const QString &text) const
{
    if (!_isDateFormat(text))
        return std::nullopt;
    const QStringList parts = text.split(u'-');
    const QDateTime time = _config.localDateTime(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<ZoltbakBlockDataServiceImpl::PathParseResult> ZoltbakBlockDataServiceImpl::_parseDateTimeFromPath(
    const QString &path) const
{
    // The last match is used, so an earlier folder of the same name in the path does no harm. The
    // 6 below is the length of "/data/".
    const qsizetype at = path.lastIndexOf(QStringLiteral("/data/"));
    if (at < 0)
        return std::nullopt;
    const QStringList parts = path.mid(at + 6).split(u'/');
    // For a tail of 2024-01-05/7/a.gz the parts are the date, 7 and a.gz, which gives an hourly
    // object 7 * 3600 = 25200 seconds into that day. For 2024-01-05/a.gz the second part is no
    // hour, so the branch below reports a day object.
    if (parts.size() >= 2 && _isDateFormat(parts[0]) && _isHourFormat(parts[1])) {
        const auto day = _parseDate(parts[0]);
        if (!day)
            return std::nullopt;
        return PathParseResult{day->addSecs(parts[1].toInt() * 3600), true};
    }
    if (!parts.isEmpty() && _isDateFormat(parts[0])) {
        const auto day = _parseDate(parts[0]);
        if (!day)
            return std::nullopt;
        return PathParseResult{*day, false};
    }
    // A folder named by a year alone, such as 2023, ends here, which keeps year objects out of
    // further merging.
    return std::nullopt;
}

// Works from the index and not from a storage listing, so an object that is not indexed is never
// merged. Groups are formed from the entries read at the start: hourly objects of an earlier year
// become day objects in this run and can join a year object only in a later one.
QCoro::Task<void> ZoltbakBlockDataServiceImpl::mergeBlockData()
{
    auto indexes = ZoltbakBlockIndexesService::getInstance(_config);
    co_await indexes->readIndexes();
    const QHash<QString, QString> entries = co_await indexes->getIndexes();
    if (entries.isEmpty())
        co_return;
    auto storage = ZoltbakStorageClientService::getInstance(_config, StorageStep::compaction);
    if (!storage)
        throw BackupError(QStringLiteral("未配置存储服务"));

    // The clock is read once, so every entry is judged against the same day.
    const QDateTime now = _config.nowLocal();
    const QDateTime today = _config.localDateTime(now.date().year(), now.date().month(), now.date().day());
    const int currentYear = today.date().year();
    QList<QPair<QString, IndexEntries>> dayGroups;
    QList<QPair<QString, IndexEntries>> yearGroups;
    // Groups keep the order in which their keys first appear. The entries come from a QHash, so
    // the inputs of a group, and the text merged from them, are in no time order.
    auto addTo = [](QList<QPair<QString, IndexEntries>> &groups, const QString &key, const QString &path,
                    const QString &checksum) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == key; });
        if (it == groups.end())
            groups.append({key, {{path, checksum}}});
        else
            it->second.append({path, checksum});
    };
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const auto parsed = _parseDateTimeFromPath(it.key());
        if (!parsed)
            continue;
        const QDate date = parsed->time.date();
        const QDateTime day = _config.localDateTime(date.year(), date.month(), date.day());
        // With today at 2025-03-10, hourly objects of 2025-03-09 are grouped and those of
        // 2025-03-10 wait, since their day is not over. A day object of 2024-12-31 goes to group
        // 2024, while one of 2025-03-09 stays as it is.
        if (parsed->isHourly) {
            if (day < today)
                addTo(dayGroups, FileUtils::getDateFilePath(day), it.key(), it.value());
        } else if (day.date().year() < currentYear) {
            addTo(yearGroups, QString::number(day.date().year()), it.key(), it.value());
        }
    }
    // An input that could not be read stays indexed for a later merge, and
    // the merge says so: compaction that skipped it is not done.
    QStringList failures;
    // Groups run one after another, as they share the index and the failure list. The returned
    // bool is not needed here: the list tells what went wrong.
    for (const auto &group : dayGroups)
        co_await _mergeGroup(group.first, false, group.second, storage, indexes, failures);
    for (const auto &group : yearGroups)
        co_await _mergeGroup(group.first, true, group.second, storage, indexes, failures);
    // Thrown only after every group has had its turn. One failure is reported as it is; with
    // three, the text is the first one followed by the total of 3.
    if (failures.size() == 1)
        throw BackupError(failures.first());
    if (failures.size() > 1)
        throw BackupError(QString(failures.first() + QStringLiteral("（共 ") + QString::number(failures.size())
                                  + QStringLiteral(" 个文件未能合并）")));
}

// Returns the path of a local copy whose SHA-256 equals the indexed checksum, or throws. The
// checksum covers the object as stored, so it is compared before any decryption or decompression.
QCoro::Task<QString> ZoltbakBlockDataServiceImpl::_downloadFileForMerge(
    QString remotePath, QString checksum, std::shared_ptr<ZoltbakStorageClientService> storage)
{
    const QString localPath = _localCopyPath(remotePath);
    auto digestOf = [](QString path) {
        // The job captures its own copy of the path because it runs in the background. The size is
        // read along with the digest for the mismatch error below.
        auto job1 = [path] { return qMakePair(Sha256Util::sha256File(path), QFileInfo(path).size()); };
        return base::runInBackground(job1);
    };
    // A kept copy is used only when it still is the indexed object: a stale or
    // damaged copy would otherwise replace good remote data once the inputs go.
    if (QFile::exists(localPath) && (co_await digestOf(localPath)).first == checksum)
        co_return localPath;
    std::exception_ptr failure;
    try {
        co_await storage->downloadFile(remotePath, localPath);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        _config.log().error(
            QString(QStringLiteral("下载文件失败: ") + remotePath + QStringLiteral(", 错误: ") + errorText(failure)));
        std::rethrow_exception(failure);
    }
    const auto [actual, size] = co_await digestOf(localPath);
    if (actual == checksum)
        co_return localPath;
    _config.log().error(QString(QStringLiteral("文件校验失败: ") + remotePath));
    // The bad copy is removed so that it does not stay at the path where kept copies are looked
    // for.
    FileUtils::deleteFile(localPath);
    throw BackupError(digestMismatch(size));
}

// Merges the inputs one by one into a local text file, packs and uploads it, switches the index
// over and only then deletes the inputs. A group of one input is handled the same way. Returns
// true once the new index has been uploaded; failures is appended to and must outlive the wait.
QCoro::Task<bool> ZoltbakBlockDataServiceImpl::_mergeGroup(QString label, bool isYear, IndexEntries inputs,
                                                           std::shared_ptr<ZoltbakStorageClientService> storage,
                                                           std::shared_ptr<ZoltbakBlockIndexesService> indexes,
                                                           QStringList &failures)
{
    const bool encrypting = _config.hasBothKeys();
    const QString secretKey = _config.secretKey.value_or(QString());
    const QString secret = _config.secret.value_or(QString());
    // Names the local work files and the remote object alike. A fresh id for each merge means that
    // a second merge under the same label adds an object and does not overwrite the first.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList temporaries;
    std::exception_ptr failure;
    bool merged = false;
    try {
        const QString dir = _config.getLocalBlockSaveDir();
        const QString mergedText = QString(dir + u'/' + id + QStringLiteral(".txt"));
        QDir().mkpath(dir);
        const QString mergedGzip = QString(dir + u'/' + id + QStringLiteral(".gz"));
        const QString mergedEncrypted = encrypting ? QString(dir + u'/' + id + QStringLiteral(".enc")) : QString();
        temporaries << mergedText << mergedGzip << mergedEncrypted;
        QStringList mergedInputs;
        bool hasContent = false;
        for (const auto &[path, checksum] : inputs) {
            // Between two inputs: what was not merged stays indexed.
            stopIfExiting();
            std::exception_ptr inputFailure;
            QString copy;
            try {
                copy = co_await _downloadFileForMerge(path, checksum, storage);
            } catch (...) {
                inputFailure = std::current_exception();
            }
            if (inputFailure) {
                // Trouble with the storage itself ends the group. Trouble with one object is
                // noted, and the remaining inputs are still merged.
                if (storageGone(inputFailure))
                    std::rethrow_exception(inputFailure);
                failures << QString(storedObjectText(path) + QStringLiteral("：") + failureCause(inputFailure));
                continue;
            }
            const QString decrypted = encrypting ? _tempPath(QStringLiteral(".dec")) : QString();
            const QString text = _tempPath(QStringLiteral(".txt"));
            temporaries << decrypted << text;
            const QString source = copy;
            // A local copy, so that the job captures a number and not this.
            const qint64 maxTextSize = _maxBlockTextSize;
            // Appended only while the merged text stays within what readers
            // accept; what does not fit stays indexed for a later merge.
            auto job2 = [=]() -> InputOutcome {
                QString from = source;
                if (encrypting) {
                    ZoltbakCryptUtil(secretKey, secret).decryptFile(source, decrypted);
                    from = decrypted;
                }
                try {
                    // The limit applies while unpacking, so an oversized block is given up as
                    // tooLarge. Other errors, such as damaged data, leave the job and are recorded
                    // as a failure of this input.
                    GZipUtil::decompressFile(from, text, maxTextSize);
                } catch (const ContentTooLargeError &) {
                    return InputOutcome::tooLarge;
                }
                const qint64 size = QFileInfo(text).size();
                if (size == 0)
                    return InputOutcome::empty;
                const qint64 merged = QFileInfo(mergedText).size();
                // The 1 leaves room for the separator between two blocks. With a limit of 100 and
                // 60 already merged, a text of 39 fits exactly, and one of 40 would make 101 and
                // is left out. The first text skips this test, having been bounded by the
                // unpacking limit.
                if (merged > 0 && merged + 1 + size > maxTextSize)
                    return InputOutcome::tooLarge;
                if (QFile::exists(mergedText))
                    FileUtils::appendString(mergedText);
                FileUtils::appendFile(mergedText, text);
                return InputOutcome::appended;
            };
            InputOutcome outcome = InputOutcome::empty;
            try {
                outcome = co_await base::runInBackground(job2);
            } catch (...) {
                inputFailure = std::current_exception();
            }
            // Removed after each input, so the disk holds one unpacked block at a time besides the
            // merged text.
            FileUtils::deleteFile(decrypted);
            FileUtils::deleteFile(text);
            if (inputFailure) {
                failures << QString(storedObjectText(path) + QStringLiteral("：") + failureCause(inputFailure));
                continue;
            }
            // Logged but not added to failures, so a block left out for its size does not make
            // mergeBlockData throw. Later, smaller inputs may still fit.
            if (outcome == InputOutcome::tooLarge) {
                _config.log().error(QString(QStringLiteral("合并文件超过上限，留待下次合并: ") + path));
                continue;
            }
            // Empty inputs are listed as merged but add no content. If all of them are empty,
            // nothing is uploaded, and they keep their index entries.
            hasContent = hasContent || outcome == InputOutcome::appended;
            mergedInputs.append(path);
        }
        if (hasContent) {
            const QString payload = encrypting ? mergedEncrypted : mergedGzip;
            // Compression comes before encryption, the reverse of the order in which inputs are
            // read. The digest is taken of the file that is uploaded, as _downloadFileForMerge
            // will compare it with the stored object.
            auto job3 = [=] {
                GZipUtil::compressFile(mergedText, mergedGzip);
                if (encrypting)
                    ZoltbakCryptUtil(secretKey, secret).encryptFile(mergedGzip, mergedEncrypted);
                return Sha256Util::sha256File(payload);
            };
            const QString checksum = co_await base::runInBackground(job3);
            const QString newPath = QString(_config.getRemoteBlockDataDir() + u'/' + label + u'/' + id
                                            + QStringLiteral(".gz"));
            // The object and its checksum file go up before the index is touched. If either upload
            // throws, the index still names the inputs and none of them has been deleted.
            co_await storeNamed(newPath, storage->uploadFile(newPath, payload));
            const QString sidecar = QString(newPath + QStringLiteral(".sha256"));
            co_await storeNamed(sidecar, storage->writeFile(sidecar, checksum.toUtf8()));
            // The removals and the addition both come before the index is written and uploaded, so
            // the new index names the merged object in place of its inputs and does not list the
            // same rows twice.
            for (const QString &path : mergedInputs)
                co_await indexes->removeIndex(path);
            co_await indexes->addIndex(newPath, checksum);
            co_await indexes->writeIndexes();
            co_await indexes->uploadIndexes();
            // Set before the deletions: a failed one is only logged, since the index no longer
            // names that input.
            merged = true;
            // Only inputs whose text went into the new object are deleted.
            for (const QString &path : mergedInputs) {
                std::exception_ptr deleteFailure;
                try {
                    co_await storage->deleteFile(path);
                    co_await storage->deleteFile(QString(path + QStringLiteral(".sha256")));
                } catch (...) {
                    deleteFailure = std::current_exception();
                }
                if (deleteFailure)
                    _config.log().error(QString(QStringLiteral("删除文件失败: ") + path + QStringLiteral(", 错误: ")
                                                + errorText(deleteFailure)));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after success and failure alike, and before the rethrow below, so work files do not
    // pile up.
    for (const QString &path : temporaries)
        FileUtils::deleteFile(path);
    if (failure) {
        _config.log().error(
            QString((isYear ? QStringLiteral("按年合并文件失败: ") : QStringLiteral("按天合并文件失败: ")) + label
                    + QStringLiteral(", 错误: ") + errorText(failure)));
        // Rethrown, this ends the whole mergeBlockData run. Any other failure is recorded, and the
        // next group is tried.
        if (storageGone(failure))
            std::rethrow_exception(failure);
        failures << errorText(failure);
    }
    co_return merged;
}

} // namespace backup
