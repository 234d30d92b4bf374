// Builds AllLocations from records written in tests, keeping their texts alive.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "result_set.h"
#include "tables.h"

class LocationBuilder {
public:
    // A stable copy of a text for the store to point at.
    Text Keep(const std::string& text) { return m_texts.emplace_back(text).c_str(); }

    // Starts a record with the given id; set its other fields through the reference returned.
    LocationRecord& Add(const std::string& id) {
        m_records.emplace_back();
        m_records.back().id = Keep(id);
        return m_records.back();
    }
    // Fills AllLocations with the records added so far (in their order) and clears the list; as
    // a load does, it tells the sorts that the locations changed.
    void Store() {
        AllLocations.records.assign(m_records.begin(), m_records.end());
        HotspotCount = static_cast<int32_t>(m_records.size());
        m_records.clear();
        ForgetSortKeys();
    }
    size_t Pending() const { return m_records.size(); }

private:
    std::deque<std::string> m_texts;
    std::vector<LocationRecord> m_records;
};
