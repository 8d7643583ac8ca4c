/*
 * Declares the reader behind the yearly task charts of one database, obtained through getInstance
 * because the constructor is private. Each query method takes a calendar year and answers with the
 * response that totals builds.
 */
#pragma once

#include "cloud_client/shared/zolt_response.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace local_store {

// Yearly task charts; periods are UTC calendar periods, rows go back unchanged.
class LocalZoltTaskStatisticService final
{
public:
    static LocalZoltTaskStatisticService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<cloud_client::ZoltResponse> queryTaskDailyCountStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskWeeklyCountStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskMonthlyCountStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskItemDailyCountStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskItemWeeklyCountStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskItemMonthlyCountStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskDailyDurationStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskWeeklyDurationStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskMonthlyDurationStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskTop5TaskDurationStatistics(int year);
    QCoro::Task<cloud_client::ZoltResponse> queryTaskTop5TaskNodeDurationStatistics(int year);

private:
    explicit LocalZoltTaskStatisticService(QString path);
    // Runs sqlText and wraps its rows. users tells how many userId placeholders stand before the
    // year and is ignored when withUser is false, so both must fit the text.
    QCoro::Task<cloud_client::ZoltResponse> totals(QString sqlText, bool withUser, int users, int year);

    // Set once by the constructor; totals opens its query on this path.
    QString _path;
};

} // namespace local_store
