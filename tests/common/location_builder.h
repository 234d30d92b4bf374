// Builds AllLocations from records written in tests.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"
#include "tables.h"

class LocationBuilder {
public:
    // A copy of a text in the text space, where the store's texts live, for a field of a record;
    // it lives until the store is reset.
    TextRef Keep(const std::string& text) { return TextRef::Copy(text); }

    // Starts a record with the given id; set its other fields through the reference returned.
    LocationRecord& Add(const std::string& id) {
        m_records.emplace_back();
        m_records.back().id = Keep(id);
        return m_records.back();
    }
    // Fills AllLocations with the records added so far (in their order) and clears the list; as
    // a load does, it tells the sorts that the locations changed and moves the store on.
    void Store() {
        NextStoreGeneration();
        AllLocations.records.assign(m_records.begin(), m_records.end());
        HotspotCount = static_cast<int32_t>(m_records.size());
        m_records.clear();
        ForgetSortKeys();
    }
    size_t Pending() const { return m_records.size(); }

private:
    std::vector<LocationRecord> m_records;
};
