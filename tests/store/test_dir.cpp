// The temporary working directory behind the store tests.
#include "test_dir.h"

void StoreTest::SetUp() {
    ResetStore();
    m_scratch.emplace("ardenlo-test");
    m_scratch->Enter();
    m_dir = m_scratch->Path();
}

void StoreTest::TearDown() {
    m_scratch.reset();
    ResetStore();
}

void StoreTest::WriteFile(const std::string& name, const std::string& bytes) { m_scratch->Write(name, bytes); }

void StoreTest::WriteHotspots(const std::string& plainText) { m_scratch->WriteHotspots(plainText); }
