// The store tests' fixture for reading data files in turn.
#include "test_dir.h"

void DataFileCasesTest::SetUp() {
    StoreTest::SetUp();
    m_previousLog = wxLog::SetActiveTarget(&m_log);
}

void DataFileCasesTest::TearDown() {
    wxLog::SetActiveTarget(m_previousLog);
    StoreTest::TearDown();
}

void DataFileCasesTest::Fresh() {
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) std::filesystem::remove_all(entry);
    ResetStore();
    m_log.text.clear();
}
