// Save files: a record with shared references comes back whole; every file that cannot be
// trusted comes back as nothing, with one log line, without crashing or allocating without bound.

#include "platform/storage/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "platform/core/log.h"
#include "save_records.h"
#include "temp_folder.h"

namespace {

using dw::SaveFile;
using dwtest::MapEntry;
using dwtest::MapSave;
using dwtest::OptionsSave;
using dwtest::TreeSave;

// Fills in only the three given fields; found stays false and next stays null until the caller
// sets them.
std::shared_ptr<MapEntry> Entry(std::string name, int visits, float height) {
  auto e = std::make_shared<MapEntry>();
  e->name = std::move(name);
  e->visits = visits;
  e->height = height;
  return e;
}

// Builds the shapes a plain copy of each object would lose. Hall is listed twice through one
// pointer, and lift is reached both through vent->next and from the list. Because vent is encoded
// first, lift is written in full inside vent and its own list entry is only a reference back. The
// null entry and the largest 32-bit int cover the ends of their ranges.
MapSave SampleSave() {
  auto hall = Entry("Hall", 3, 1.5f);
  auto vent = Entry("Vent", 0, -0.25f);
  auto lift = Entry("Lift", 12, 1e-30f);
  lift->found = true;
  vent->next = lift;
  MapSave save;
  save.map = {hall, vent, hall, lift, nullptr};
  save.scores = {1, -2, 2147483647};
  return save;
}

// Little-endian bytes as cereal's portable binary format lays them out.
struct Bytes {
  std::string s;
  Bytes& u8(uint8_t v) { return put(v, 1); }
  Bytes& u32(uint32_t v) { return put(v, 4); }
  Bytes& u64(uint64_t v) { return put(v, 8); }
  // Writes the n lowest bytes of v, lowest first, whatever the byte order of the machine: u32(5)
  // appends 05 00 00 00. It returns the object itself so that a payload can be spelled as one
  // chain; n must not exceed 8, the size of v.
  Bytes& put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  // A string is a 64-bit length followed by its characters with no terminator, so "Hall" takes 8 +
  // 4 = 12 bytes.
  Bytes& text(std::string_view t) {
    u64(t.size());
    s.append(t);
    return *this;
  }
};
// cereal writes a shared pointer as a 32-bit id. This bit marks the first appearance of an object,
// whose fields then follow; an id without it refers back to an object already read, and 0 is a
// null pointer.
constexpr uint32_t kNewObject = 0x80000000u;

// Gives the bare payload, without the header and checksum that SaveFile::Wrap adds.
std::string Encode(const MapSave& save) {
  std::ostringstream out(std::ios::binary);
  {
    // The archive lives in its own scope because cereal promises complete output only once the
    // archive is destroyed, and the stream is read right after. Fixing little-endian makes the
    // payload the same on each host and its leading byte-order mark 1.
    cereal::PortableBinaryOutputArchive a(out, cereal::PortableBinaryOutputArchive::Options::LittleEndian());
    a(save);
  }
  return out.str();
}

// A TreeSave chain `depth` levels deep.
std::string TreeChain(int depth) {
  Bytes b;
  b.u8(1);
  // Each level is a child list of length 1 and the id of a new object, 12 bytes in all; ids start
  // at 1 because 0 means null. TreeChain(2) is 1 + 2 * 12 + 8 = 33 bytes, the last 8 being the
  // empty list that closes the innermost node.
  for (int i = 0; i < depth; ++i) b.u64(1).u32(kNewObject | static_cast<uint32_t>(i + 1));
  b.u64(0);
  return b.s;
}

// googletest builds a new fixture for each test, so each one starts with an empty folder and its
// own log capture. Printing to stderr is switched off meanwhile, because most of these tests
// provoke log lines on purpose, and is switched back on for whatever runs next.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dw::SetLogToStderr(false); }
  void TearDown() override { dw::SetLogToStderr(true); }
  std::filesystem::path path() const { return folder / "SavePen.vornelt"; }
  dwtest::TempFolder folder;
  dw::LogCapture log;
};

// The floats are compared exactly because the binary format keeps their bits; 1e-30f would expose
// a detour through rounded decimal text. Comparing the pointers, not the fields, is what proves
// that sharing survived.
TEST_F(SaveFileTest, RoundTripKeepsSharedReferencesShared) {
  ASSERT_TRUE(SaveFile::Write(SampleSave(), path()));
  auto loaded = SaveFile::Read<MapSave>(path());
  ASSERT_TRUE(loaded);
  const auto& map = loaded->map;
  ASSERT_EQ(map.size(), 5u);
  EXPECT_EQ(map[0]->name, "Hall");
  EXPECT_EQ(map[0]->visits, 3);
  EXPECT_EQ(map[1]->height, -0.25f);
  EXPECT_EQ(map[3]->height, 1e-30f);
  EXPECT_TRUE(map[3]->found);
  EXPECT_EQ(map[0], map[2]) << "one object listed twice comes back as one object";
  EXPECT_EQ(map[1]->next, map[3]) << "a reference between listed objects comes back";
  EXPECT_EQ(map[4], nullptr);
  EXPECT_EQ(loaded->scores, (std::vector<int>{1, -2, 2147483647}));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveFileTest, WritingReplacesTheFileAndLeavesNothingElse) {
  ASSERT_TRUE(SaveFile::Write(SampleSave(), path()));
  MapSave second;
  // The second save has an empty map, so entries left over from the first file would show up after
  // loading.
  second.scores = {42};
  ASSERT_TRUE(SaveFile::Write(second, path()));
  auto loaded = SaveFile::Read<MapSave>(path());
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->map.empty());
  EXPECT_EQ(loaded->scores, std::vector<int>{42});
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
  struct stat st {};
  ASSERT_EQ(stat(path().c_str(), &st), 0);
  // The mask drops the file-type bits and keeps the nine permission bits; 0600 is read and write
  // for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a save is private to the player";
}

TEST_F(SaveFileTest, WritingIntoAMissingFolderFailsWithOneLine) {
  auto written = SaveFile::Write(SampleSave(), folder / "missing" / "save.bin");
  EXPECT_FALSE(written);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("not written"));
}

TEST_F(SaveFileTest, NestingWellWithinTheLimitLoads) {
  dwtest::WriteFileBytes(path(), SaveFile::Wrap("TreeSave", TreeChain(100)));
  auto tree = SaveFile::Read<TreeSave>(path());
  ASSERT_TRUE(tree) << ::testing::PrintToString(log.lines());
  int depth = 0;
  // Follows the first child from the root down to the node with no children. The root itself is
  // not counted, so TreeChain(100) gives 100.
  for (const TreeSave* t = &*tree; !t->children.empty(); t = t->children[0].get()) ++depth;
  EXPECT_EQ(depth, 100);
}

struct BadFile {
  const char* name;
  // Puts the bad file at `path` (or nothing, for a missing file).
  std::function<void(const std::filesystem::path& path)> make;
  // Matched as a substring, so it needs only the part of the line that tells this failure from the
  // others.
  const char* logged;  // what the one log line says
  // Picks the record type to read: TreeSave when true, otherwise MapSave.
  bool asTree = false;
};
/// Names the case in test listings and failure messages.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

std::string ValidFile() { return SaveFile::Wrap("MapSave", Encode(SampleSave())); }
// Takes a function instead of the bytes so that each file is built when its case runs, not while
// the table below is initialised before main.
std::function<void(const std::filesystem::path&)> Holding(std::function<std::string()> bytes) {
  return [bytes](const std::filesystem::path& p) { dwtest::WriteFileBytes(p, bytes()); };
}
// Wraps the payload with a correct header and checksum, so a refusal has to come from the decoder.
// Only the pointer to the record name is captured, so it must outlive the table, as a string
// literal does.
std::function<void(const std::filesystem::path&)> Payload(std::function<std::string()> payload,
                                                          const char* record = "MapSave") {
  return Holding([payload, record] { return SaveFile::Wrap(record, payload()); });
}

// The foreign file passes its length, 16, because the literal holds zero bytes that would
// otherwise end it early. In the hostile payloads the first u8 is the byte-order mark and the next
// u64 the length of map. ListLongerThanTheData has an empty map, then claims 1'000'000'000 scores
// backed by 4 bytes; UnknownSharedReference names object 5 without having introduced it;
// BadTruthValue writes name, visits 1, height 0 and then 7 for found.
const BadFile kBadFiles[] = {
    {"Missing", [](const std::filesystem::path&) {}, "Save file not found in"},
    {"Empty", Holding([] { return std::string(); }), "not a save file"},
    {"Foreign", Holding([] { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }), "not a save file"},
    {"TruncatedHeader", Holding([] { return ValidFile().substr(0, 11); }), "truncated"},
    {"TruncatedPayload", Holding([] {
       auto f = ValidFile();
       return f.substr(0, f.size() - 9);
     }),
     "truncated"},
    {"BytesAppended", Holding([] { return ValidFile() + "xyz"; }), "bytes too many"},
    {"FlippedBit", Holding([] {
       auto f = ValidFile();
       // Changes one bit and leaves the size alone, so no length check can notice it.
       f[f.size() / 2] ^= 0x10;
       return f;
     }),
     "checksum"},
    {"NewerFormat", Holding([] {
       auto f = ValidFile();
       // The byte at offset 8 belongs to the format number, which the loader is expected to report
       // as 2.
       f[8] = 2;
       return f;
     }),
     "format 2"},
    {"OtherRecordType",
     [](const std::filesystem::path& p) {
       // This file is sound in itself; only the record name stored in it differs from the one
       // asked for.
       OptionsSave o;
       o.language = "zh";
       ASSERT_TRUE(SaveFile::Write(o, p));
     },
     "holds a 'OptionsSave' record, not a 'MapSave' record"},
    {"TooLarge", Holding([] { return ValidFile() + std::string(SaveFile::kMaxFileBytes, 'x'); }),
     "larger than"},
    {"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
     "not a regular file"},
    {"Pipe", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
     "not a regular file"},
    // Hostile payloads behind a sound header and checksum.
    {"HugeListLength", Payload([] { return Bytes().u8(1).u64(uint64_t{1} << 62).s; }),
     "a length is larger than the data"},
    {"ListLongerThanTheData", Payload([] { return Bytes().u8(1).u64(0).u64(1'000'000'000).u32(1).s; }),
     "a length is larger than the data"},
    {"HugeStringLength",
     Payload([] { return Bytes().u8(1).u64(1).u32(kNewObject | 1).u64(uint64_t{1} << 40).s; }),
     "a length is larger than the data"},
    {"DeepNesting", Payload([] { return TreeChain(100'000); }, "TreeSave"), "nest too deeply", true},
    {"UnknownSharedReference", Payload([] { return Bytes().u8(1).u64(1).u32(5).u64(0).s; }),
     "does not decode"},
    {"BadTruthValue",
     Payload([] { return Bytes().u8(1).u64(1).u32(kNewObject | 1).text("Hall").u32(1).u32(0).u8(7).s; }),
     "neither 0 nor 1"},
    {"BadByteOrderMark", Payload([] { return Bytes().u8(9).u64(0).u64(0).s; }), "byte order"},
    {"BytesAfterTheRecord", Payload([] { return Encode(SampleSave()) + "!"; }), "bytes are left"},
};

class BadFileTest : public SaveFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, LoadsNothingWithOneLogLine) {
  GetParam().make(path());
  // Making the file can log too, since OtherRecordType goes through SaveFile::Write; clearing here
  // leaves only the loader's lines to count.
  log.Clear();
  // The two reads return different optional types, so each is reduced to a bool before the choice.
  bool loaded = GetParam().asTree ? SaveFile::Read<TreeSave>(path()).has_value()
                                  : SaveFile::Read<MapSave>(path()).has_value();
  EXPECT_FALSE(loaded);
  ASSERT_EQ(log.lines().size(), 1u) << ::testing::PrintToString(log.lines());
  EXPECT_NE(log.lines()[0].find(GetParam().logged), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find(path().string()), std::string::npos) << "the line names the file";
}

// googletest accepts only letters, digits and underscores in these names and needs them unique,
// which binds the name field of each new row.
INSTANTIATE_TEST_SUITE_P(Kinds, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SaveFileTest, MissingFileIsNotCreatedByLoading) {
  EXPECT_FALSE(SaveFile::Read<MapSave>(path()));
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Save file not found in" + path().string()});
  EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(SaveFileTest, EveryTruncationAndEveryDamagedByteIsRefused) {
  const std::string file = ValidFile();
  // Stops one short of the full size, because the whole file is valid and would load. Length 0 is
  // included.
  for (size_t n = 0; n < file.size(); ++n) {
    log.Clear();
    EXPECT_FALSE(SaveFile::Decode<MapSave>(std::string_view(file).substr(0, n), "cut")) << n;
    EXPECT_EQ(log.lines().size(), 1u) << n;
  }
  for (size_t i = 0; i < file.size(); ++i) {
    std::string damaged = file;
    // XOR with a nonzero value is sure to change the byte, whatever it held. The loop covers the
    // whole file, so damage to the header must be refused with a single line as well as damage to
    // the payload.
    damaged[i] = static_cast<char>(damaged[i] ^ 0xA5);
    log.Clear();
    EXPECT_FALSE(SaveFile::Decode<MapSave>(damaged, "damaged")) << "byte " << i;
    EXPECT_EQ(log.lines().size(), 1u) << i;
  }
}

}  // namespace
