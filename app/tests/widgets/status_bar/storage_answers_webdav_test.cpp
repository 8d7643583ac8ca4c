#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every object B reads of A against every answer, on an rclone WebDAV server.
INSTANTIATE_TEST_SUITE_P(WebDav, StorageAnswersTest, ::testing::ValuesIn(answerCells("webdav")), answerCellName);

} // namespace tavrio::test
