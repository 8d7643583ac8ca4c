#include "backup/src/logger/zoltbak_logger.h"

namespace backup {

ZoltbakLogger::~ZoltbakLogger() = default;

} // namespace backup
