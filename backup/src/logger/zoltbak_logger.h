#pragma once

#include <QString>

namespace backup {

// Where the engine reports; each message is one finished text.
class ZoltbakLogger
{
public:
    virtual ~ZoltbakLogger();
    virtual void debug(const QString &message, const QString &tag = {}) = 0;
    virtual void error(const QString &message, const QString &tag = {}) = 0;
};

// Drops everything; used when a configuration names no logger.
class NullZoltbakLogger final : public ZoltbakLogger
{
public:
    void debug(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
};

} // namespace backup
