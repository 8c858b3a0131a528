// The positioned JSON reader: where values were written, and where syntax errors are.
#include <gtest/gtest.h>

#include "platform/data/json.h"

namespace {

// The text also shows what the reader allows beyond plain JSON: both kinds of comment and a comma
// after the last item.
TEST(JsonTest, ValuesKnowTheirPositionAndPath) {
  const char* text =
      "// a comment\n"
      "{\n"
      "  \"objects\": [\n"
      "    {\"name\": \"A\", /* inline */ \"speed\": 2.5,},\n"
      "    {\"name\": \"门\", \"weird key\": -3},\n"
      "  ],\n"
      "}\n";
  dw::JsonNode root;
  dw::JsonSyntaxError e;
  ASSERT_TRUE(dw::ParseJson(text, root, e)) << e.line << ":" << e.column << " " << e.message;
  const dw::JsonNode& speed = *root.Find("objects")->items[0].Find("speed");
  EXPECT_EQ(speed.type, dw::JsonType::Float);
  EXPECT_DOUBLE_EQ(speed.number, 2.5);
  // In that line the inline comment fills columns 19 to 30, so the key starts at 32 and its value
  // at 41. Lines and columns both count from 1.
  EXPECT_EQ(speed.line, 4u);
  EXPECT_EQ(speed.column, 41u);
  EXPECT_EQ(speed.keyColumn, 32u);
  EXPECT_EQ(speed.Path(), "objects[0].speed");
  const dw::JsonNode& weird = *root.Find("objects")->items[1].Find("weird key");
  EXPECT_EQ(weird.type, dw::JsonType::Int);
  EXPECT_EQ(weird.integer, -3);
  // Columns count characters, so the Chinese name is one column wide.
  EXPECT_EQ(weird.column, 32u);
  // A key with a space cannot follow a dot, so the path puts it in brackets and quotes.
  EXPECT_EQ(weird.Path(), "objects[1][\"weird key\"]");
  EXPECT_EQ(root.Path(), "$");
}

TEST(JsonTest, SyntaxErrorsPointAtTheFault) {
  struct Case {
    const char* text;
    uint32_t line, column;
    const char* path;
    const char* message;
  };
  // The position is that of the first character that does not fit, and the path names the
  // innermost value still open. In the second case column 9 is the quote of "b", and the path is
  // "$" since the root object lacks the comma. An unclosed string is reported where its line ends,
  // an unclosed comment where it starts, and a repeated key at its second place.
  const Case cases[] = {
      {"", 1, 1, "$", "the file is empty"},
      {"{\"a\": 1 \"b\": 2}", 1, 9, "$", "expected ',' or '}'"},
      {"{\"a\": [1, 2}", 1, 12, "a", "expected ',' or ']'"},
      {"{\n  \"a\": \"open\n}", 2, 13, "a", "not closed before the end of the line"},
      {"{\"a\": 1, \"a\": 2}", 1, 10, "$", "the key \"a\" is written twice"},
      {"{\"a\": 'x'}", 1, 7, "a", "double quotes"},
      {"{\"a\": 01}", 1, 7, "a", "leading zeros"},
      {"{\"a\": tru}", 1, 7, "a", "unexpected character 't'"},
      {"{\"a\": 1} 2", 1, 10, "$", "unexpected text after the end"},
      {"/* never closed", 1, 1, "$", "comment */ is not closed"},
      {"{\"a\": \"\\q\"}", 1, 10, "a", "unknown escape"},
      {"{\"a\": 1e999}", 1, 7, "a", "out of range"},
      {"{\"a\": {\"b\": [true,", 1, 19, "a.b", "ends inside an array"},
  };
  for (const Case& c : cases) {
    dw::JsonNode root;
    dw::JsonSyntaxError e;
    EXPECT_FALSE(dw::ParseJson(c.text, root, e)) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text;
    EXPECT_EQ(e.column, c.column) << c.text;
    EXPECT_EQ(e.path, c.path) << c.text;
    // Only a part of the message is compared, so its wording may grow around that part.
    EXPECT_NE(e.message.find(c.message), std::string::npos) << c.text << " -> " << e.message;
  }
}

// 100000 open brackets would take a reader that recurses without a limit past the end of its
// stack. The depth has to be refused with an ordinary syntax error.
TEST(JsonTest, DeepNestingIsRefusedNotACrash) {
  std::string text(100000, '[');
  dw::JsonNode root;
  dw::JsonSyntaxError e;
  EXPECT_FALSE(dw::ParseJson(text, root, e));
  EXPECT_NE(e.message.find("nested too deeply"), std::string::npos);
}

// Bytes and sizes a hostile file may hold: each refused where it is, with the byte named by its
// code and never printed raw.
TEST(JsonTest, HostileBytesAndSizesAreRefusedWhereTheyAre) {
  // Joins n copies of item with commas between the two ends: many("[", 3, "0", "]") gives [0,0,0].
  auto many = [](const std::string& open, int n, const std::string& item, const std::string& close) {
    std::string t = open;
    for (int i = 0; i < n; ++i) t += (i ? "," : "") + item;
    return t + close;
  };
  std::string members = "{";
  // The loop includes 100000 itself, which makes 100001 members, one more than allowed. The keys
  // all differ, so the check for repeated keys cannot fire first.
  for (int i = 0; i <= 100000; ++i) members += (i ? ",\"k" : "\"k") + std::to_string(i) + "\": 0";
  members += "}";
  // Writes k0 to k39 and then k7 again, so the repeat comes 33 members after the first one.
  std::string twice = "{";
  for (int i = 0; i < 40; ++i) twice += "\"k" + std::to_string(i) + "\": 0, ";
  twice += "\"k7\": 1}";
  struct Case {
    const char* name;
    std::string text;
    const char* at;  // "line:column", or null for anywhere
    const char* path;
    const char* message;
  };
  // Item n of the long array stands in column 2n, so the first one too many, number 100001, is at
  // 200002. For the values, the root is 1 and each inner array adds 501: after 499 of them the
  // count is exactly 250000, and the array at [499] goes over. The NUL case needs an explicit
  // length, because a plain C string would end there. The byte order mark is split from the 1
  // because a hex escape would take that digit in.
  const Case cases[] = {
      {"not UTF-8", "{\"a\": \"caf\xff\"}", "1:11", "a", "a string holds byte 0xFF, which is not UTF-8"},
      {"a cut-off sequence", "{\"a\": \"\xe4\xb8\"}", "1:8", "a",
       "a string holds byte 0xE4, which is not UTF-8"},
      {"a NUL", std::string("{\"a\": \0}", 9), "1:7", "a", "unexpected character byte 0x00"},
      {"a raw control character", "{\"a\": \"x\x01\"}", "1:9", "a", "a control character (byte 0x01)"},
      {"a byte order mark inside",
       "{\"a\": \xEF\xBB\xBF"
       "1}",
       "1:7", "a", "unexpected character U+FEFF"},
      {"too many array items", many("[", 100001, "0", "]"), "1:200002", "$",
       "an array holds more than 100000 items"},
      {"too many members", members, nullptr, "$", "an object holds more than 100000 members"},
      {"too many values", many("[", 600, many("[", 500, "0", "]"), "]"), nullptr, "[499]",
       "the file holds more than 250000 values"},
      {"a key twice in a large object", twice, nullptr, "$", "the key \"k7\" is written twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dw::JsonNode root;
    dw::JsonSyntaxError e;
    ASSERT_FALSE(dw::ParseJson(c.text, root, e));
    // The cases with a null position check only the path and the message.
    if (c.at) {
      EXPECT_EQ(std::to_string(e.line) + ":" + std::to_string(e.column), c.at);
    }
    EXPECT_EQ(e.path, c.path);
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
  }
}

// The mark takes up no column: the brace is still column 1 and the key column 2.
TEST(JsonTest, ALeadingByteOrderMarkIsSkipped) {
  dw::JsonNode root;
  dw::JsonSyntaxError e;
  ASSERT_TRUE(dw::ParseJson("\xEF\xBB\xBF{\"a\": \"\xe9\x97\xa8\"}", root, e)) << e.message;
  ASSERT_NE(root.Find("a"), nullptr);
  EXPECT_EQ(root.Find("a")->text, "\xe9\x97\xa8");
  EXPECT_EQ(root.Find("a")->keyColumn, 2u) << "columns count from after the mark";
}

TEST(JsonTest, WrittenTextReadsBackTheSame) {
  dw::JsonNode doc = dw::JsonObject();
  dw::JsonNode arr = dw::JsonArray();
  arr.items.push_back(dw::JsonFloat(0.1));
  // A whole value stored as Float must be written so that it reads back as Float, which the type
  // check on items[1] below confirms.
  arr.items.push_back(dw::JsonFloat(2.0));
  arr.items.push_back(dw::JsonInt(-7));
  dw::JsonSet(doc, "values", std::move(arr));
  dw::JsonSet(doc, "text", dw::JsonString("line\n\"quoted\" \\ 门"));
  dw::JsonSet(doc, "none", dw::JsonNull());
  std::string text = dw::WriteJson(doc);
  dw::JsonNode back;
  dw::JsonSyntaxError e;
  ASSERT_TRUE(dw::ParseJson(text, back, e)) << text;
  // Writing the parsed tree again and comparing the texts covers the whole document at once, order
  // included.
  EXPECT_EQ(dw::WriteJson(back), text);
  EXPECT_EQ(back.Find("values")->items[1].type, dw::JsonType::Float);
  EXPECT_EQ(back.Find("text")->text, "line\n\"quoted\" \\ 门");
}

TEST(JsonTest, OneLineTextIsCompactAndAlwaysUtf8) {
  dw::JsonNode doc = dw::JsonObject();
  dw::JsonSet(doc, "value", dw::JsonFloat(2.0));
  dw::JsonSet(doc, "list", dw::JsonArray());
  // items.back() is the list just added, so these lines have to come before the next JsonSet
  // appends another member.
  doc.items.back().items.push_back(dw::JsonInt(1));
  doc.items.back().items.push_back(dw::JsonString("门"));
  // 0xFF can never start a character, E9 80 is cut short, and ED A0 80 encodes a surrogate, which
  // UTF-8 forbids. That is 1, 2 and 3 bad bytes, hence six replacement characters (EF BF BD)
  // below.
  dw::JsonSet(doc, "broken", dw::JsonString("a\xff b\xe9\x80 c\xed\xa0\x80"));
  std::string text = dw::WriteJsonLine(doc);
  // Each byte that starts no valid sequence is replaced on its own.
  EXPECT_EQ(text,
            "{\"value\":2.0,\"list\":[1,\"门\"],\"broken\":\"a\xEF\xBF\xBD b\xEF\xBF\xBD\xEF\xBF\xBD "
            "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

// A small settings file with fields of every kind the typed readers take.
struct Settings {
  std::string title;
  bool loop = false;
  double delay = 0.0;
  float speed = 0.0f;
  int count = 0;
  uint8_t level = 0;
  uint32_t seed = 0;
};

// Reads whatever is present into s and leaves the defaults for the rest; only title and the name
// of each part must be there. Problems are collected by the file object, so one bad field does not
// stop the next from being read.
void ReadSettings(const dw::JsonFile& f, Settings& s) {
  const dw::JsonNode& root = f.root();
  // The readers below look up members, so a root of another type ends the work here with one
  // problem reported.
  if (!f.IsObject(root)) return;
  f.CheckKeys(root, {"title", "loop", "delay", "speed", "count", "level", "seed", "parts"});
  f.ReadString(root, "title", s.title, dw::JsonNeed::Required);
  f.ReadBool(root, "loop", s.loop);
  f.ReadNumber(root, "delay", s.delay);
  f.ReadNumber(root, "speed", s.speed);
  // The type of the target sets the range: int takes up to 2147483647, the uint8_t level 0 to 255,
  // and the uint32_t seed 0 to 4294967295.
  f.ReadInteger(root, "count", s.count);
  f.ReadInteger(root, "level", s.level);
  f.ReadInteger(root, "seed", s.seed);
  // Member gives null when the optional parts are absent, so the null test has to come before
  // IsArray uses the node.
  if (const dw::JsonNode* parts = f.Member(root, "parts"); parts && f.IsArray(*parts))
    for (const dw::JsonNode& part : parts->items)
      if (f.IsObject(part)) f.Member(part, "name", dw::JsonNeed::Required);
}

TEST(JsonFileTest, TypedReadersReportFileLineColumnAndField) {
  struct Case {
    const char* text;
    const char* problem;  // the whole first line reported
  };
  // Faults of two stages are mixed. 1e400 fits no double, so parsing itself fails and points at
  // the value, column 11. 1e39 is a valid double but above the float limit of about 3.4e38, so the
  // typed reader refuses it and points at the key, column 2. A missing field has no place of its
  // own and is reported at the start of its object. 18446744073709551616 is 2^64, too large for a
  // 64-bit integer, so the message shows it as a floating-point number.
  const Case cases[] = {
      {"{\"title\": \"A\",\n \"delay\": 1e400}", "level.json:2:11: delay: the number is out of range"},
      {"{\"title\": \"A\",\n \"delay\": -1e400}", "level.json:2:11: delay: the number is out of range"},
      {"{\"title\": \"A\",\n \"speed\": 1e39}", "level.json:2:2: speed: 1e+39 is out of range for a float"},
      {"{\"title\": \"A\",\n \"count\": 2147483648}",
       "level.json:2:2: count: 2147483648 is out of range (-2147483648..2147483647)"},
      {"{\"title\": \"A\",\n \"level\": 256}", "level.json:2:2: level: 256 is out of range (0..255)"},
      {"{\"title\": \"A\",\n \"seed\": -1}", "level.json:2:2: seed: -1 is out of range (0..4294967295)"},
      {"{\"title\": \"A\",\n \"seed\": 1e19}", "level.json:2:2: seed: 1e+19 is out of range (0..4294967295)"},
      {"{\"title\": \"A\",\n \"seed\": 18446744073709551616}",
       "level.json:2:2: seed: 1.8446744073709552e+19 is out of range (0..4294967295)"},
      {"{\"title\": \"A\",\n \"count\": 2.5}",
       "level.json:2:2: count: expected a whole number, found a number"},
      {"{\"title\": \"A\",\n \"loop\": \"yes\"}",
       "level.json:2:2: loop: expected true or false, found a string"},
      {"{\"title\": \"A\",\n \"delay\": null}", "level.json:2:2: delay: expected a number, found null"},
      {"{\"title\": 7}", "level.json:1:2: title: expected a string, found an integer"},
      {"{\"title\": \"\"}", "level.json:1:2: title: must not be empty"},
      {"{\n \"loop\": true}", "level.json:1:1: title: missing"},
      {"{\"title\": \"A\", \"parts\": [\n {\"size\": 1}]}", "level.json:2:2: parts[0].name: missing"},
      {"{\"title\": \"A\", \"parts\": {}}", "level.json:1:16: parts: expected an array, found an object"},
      {"{\"title\": \"A\",\n \"spede\": 2}", "level.json:2:2: spede: unknown field"},
      {"[\"title\"]", "level.json:1:1: $: expected an object, found an array"},
      {"{\"title\": \"A\",\n \"speed\": 2,,}", "level.json:2:13: $: expected a key in double quotes or '}'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    // The file object reports into the list passed to it, so each case gets a fresh one.
    dw::JsonFile f("level.json", c.text, problems);
    Settings s;
    // After a syntax error there is no tree worth reading, and the error is already the first
    // entry in problems.
    if (f.ok()) ReadSettings(f, s);
    ASSERT_FALSE(problems.empty()) << c.text;
    EXPECT_EQ(problems[0], c.problem) << c.text;
  }
  std::vector<std::string> problems;
  // Sits on the upper limits on purpose: 255 and 4294967295 are the largest values level and seed
  // can hold, and both must pass.
  dw::JsonFile f("level.json",
                 R"({"title": "A", "loop": true, "delay": 0.5, "speed": 2, "count": -3, "level": 255,
                                   "seed": 4294967295, "parts": [{"name": "x"}]})",
                 problems);
  Settings s;
  ReadSettings(f, s);
  // problems[0] is evaluated only when the check fails, and then the list has at least one entry.
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(s.title, "A");
  EXPECT_TRUE(s.loop);
  EXPECT_DOUBLE_EQ(s.delay, 0.5);
  EXPECT_FLOAT_EQ(s.speed, 2.0f) << "a whole number is a number too";
  EXPECT_EQ(s.count, -3);
  EXPECT_EQ(s.level, 255);
  EXPECT_EQ(s.seed, 4294967295u);
}

}  // namespace
