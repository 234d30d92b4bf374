// The query tool's JSON writer: escaping, Latin-1 decoding and the placing of commas.
#include "json_writer.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string Quoted(std::string_view latin1) {
    std::string out;
    AppendJsonString(out, latin1);
    return out;
}

TEST(JsonStringTest, EscapesAndDecodesLatin1) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", "\"\""},
        {"Cafe", "\"Cafe\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"tab\there\nline\r", "\"tab\\there\\nline\\r\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
        {"caf\xe9", "\"caf\xc3\xa9\""},                    // e acute
        {"\x80\xa0\xff", "\"\xc2\x80\xc2\xa0\xc3\xbf\""},  // the edges of the upper half
        {"M\xfcnchen 100%", "\"M\xc3\xbcnchen 100%\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Quoted(c.in), c.out) << c.in;
}

TEST(JsonWriterTest, PlacesCommasAndColons) {
    std::string out;
    JsonWriter json(out);
    json.BeginObject();
    json.Key("n").Int(-3);
    json.Key("list").BeginArray();
    json.BeginObject().Key("a").String("x").Key("b").Bool(true).EndObject();
    json.BeginObject().EndObject();
    json.Int(7);
    json.EndArray();
    json.Key("ms").Number(1.5);
    json.Key("empty").BeginArray().EndArray();
    json.EndObject();
    EXPECT_EQ(out, R"({"n":-3,"list":[{"a":"x","b":true},{},7],"ms":1.500,"empty":[]})");
}

}  // namespace
