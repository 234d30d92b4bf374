/*
 * Writes a scrambled hotspot file with a count line, a date line and one location, loads it, and
 * reads the count and name back.
 */
#include "hotspot_reader.h"
#include "test_dir.h"
TEST_F(StoreTest, Smoke) {
    WriteHotspots("2|Dec 2026|\r\nA|Cafe|3|1|1 Main St||301|40|1|02134|m|7|Free|cafe-ssid|2|2|\r\n");
    LoadLocationFile();
    EXPECT_EQ(HotspotCount, 2);
    ASSERT_EQ(AllLocations.Count(), 1);
    EXPECT_EQ(S(AllLocations.records[0].name), "Cafe");
}
