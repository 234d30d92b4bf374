// The temporary working directory behind the store tests.
#include "test_dir.h"

void StoreTest::SetUp() {
    // The store is reset first, so no test sees tables left by an earlier one.
    ResetStore();
    m_scratch.emplace("ardenlo-test");
    m_scratch->Enter();
    m_dir = m_scratch->Path();
}

void StoreTest::TearDown() {
    // Destroying the scratch directory gives back the earlier working directory and removes its
    // files before the store is reset.
    m_scratch.reset();
    ResetStore();
}

void StoreTest::WriteFile(const std::string& name, const std::string& bytes) { m_scratch->Write(name, bytes); }

void StoreTest::WriteHotspots(const std::string& plainText) { m_scratch->WriteHotspots(plainText); }

void DataFileCasesTest::SetUp() {
    StoreTest::SetUp();
    // The earlier target is kept so TearDown can restore it before m_log is destroyed.
    m_previousLog = wxLog::SetActiveTarget(&m_log);
}

void DataFileCasesTest::TearDown() {
    wxLog::SetActiveTarget(m_previousLog);
    StoreTest::TearDown();
}

void DataFileCasesTest::Fresh() {
    // Removes each entry but keeps m_dir itself, which stays the working directory.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) std::filesystem::remove_all(entry);
    ResetStore();
    m_log.text.clear();
}
