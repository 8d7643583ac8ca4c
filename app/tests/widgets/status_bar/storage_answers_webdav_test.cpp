#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every read of a download against every answer, on an rclone WebDAV server.
INSTANTIATE_TEST_SUITE_P(WebDav, StorageAnswersTest, ::testing::ValuesIn(answerCells("webdav", CellPart::downloads)),
                         answerCellName);

} // namespace tavrio::test
