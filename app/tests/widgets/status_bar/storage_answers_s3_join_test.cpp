#include "app/tests/widgets/status_bar/storage_answers.h"

namespace tavrio::test {

// Every read of a join's key check, compaction, a send's clean-up and a
// restore against every answer, on a moto S3 server.
INSTANTIATE_TEST_SUITE_P(S3Join, StorageAnswersTest, ::testing::ValuesIn(answerCells("s3", CellPart::others)),
                         answerCellName);

// The reads the sync makes have their rows.
INSTANTIATE_TEST_SUITE_P(S3, ReadKindsTest, ::testing::Values("s3"));

} // namespace tavrio::test
