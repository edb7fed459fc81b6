/*
 * Checks the group file format from both sides, then the tools that write it. Groups are packed by
 * the writer or built byte by byte, read back with the directory parser, and in several tests
 * served through the file table as well. A group is a 16-byte header, a directory scrambled with
 * the size of the whole file, and then the file data, so a change of length alone makes the
 * directory unreadable. The later tests pack from group.cfg and reload the sound header cache. The
 * packer tests run with the game folder as the current folder, because the output goes there.
 */
#include "services/GroupFile.h"
#include "services/TextUtils.h"
#include "tests/services/GameFolder.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vftest::kNewer;
using vftest::kOlder;

std::string ReadBytes(const std::string& fullPath) {
    std::string bytes;
    vf::ReadDiskFile(fullPath, &bytes);
    return bytes;
}

// Parses a whole group held in memory. The length is passed twice because the bytes at hand are
// also the complete file here, and the parser needs the file size to undo the scramble. The 1 is
// the container number that each record should carry.
std::vector<FileRecord> DirectoryOf(const std::string& bytes) {
    std::vector<FileRecord> records;
    ParseGroupDirectory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bytes.size(), 1, &records);
    return records;
}

using PackerTest = vftest::GameFolderAsCurrentTest;

TEST(GroupDirectory, ScrambleIsItsOwnInverseAndDependsOnTheFileSize) {
    std::vector<uint8_t> bytes = {'S', 'C', 'R', 'E', 'E', 'N', '\\', 'A'};
    const std::vector<uint8_t> plain = bytes;
    // The scramble works in place with the file size as its key, so a second call with the same
    // 1000 restores the bytes, while 1001 does not.
    ScrambleGroupDirectory(1000, bytes.data(), bytes.size());
    EXPECT_NE(bytes, plain);
    std::vector<uint8_t> wrong = bytes;
    ScrambleGroupDirectory(1001, wrong.data(), wrong.size());
    EXPECT_NE(wrong, plain) << "a size off by one byte gives a garbled directory";
    ScrambleGroupDirectory(1000, bytes.data(), bytes.size());
    EXPECT_EQ(bytes, plain);
}

TEST_F(PackerTest, GroupFileReadsBackWhatWasWritten) {
    // The files are given out of order: the writer has to sort them by name and, within one name,
    // put the newest first.
    MakeGroup("data.grp", {{"B\\TWO.TXT", "second", kOlder},
                           {"A\\ONE.TXT", "first", kOlder},
                           {"A\\ONE.TXT", "first again, newer", kNewer}});
    const std::string bytes = ReadBytes(m_Folder.File("data.grp"));
    const std::vector<FileRecord> records = DirectoryOf(bytes);
    ASSERT_EQ(records.size(), 3u);
    // An entry takes 14 fixed bytes plus its name, and each name here has 9 characters, so the
    // directory fills 69 bytes. The data starts at 16 + 69 = 85, and the next two files follow at
    // 103 and 108.
    const uint32_t dirSize = 3 * 14 + 9 + 9 + 9;
    const struct {
        const char* name;
        uint32_t offset;
        uint32_t size;
        int64_t time;
    } expected[] = {
        {"A\\ONE.TXT", 16 + dirSize, 18, kNewer},
        {"A\\ONE.TXT", 16 + dirSize + 18, 5, kOlder},
        {"B\\TWO.TXT", 16 + dirSize + 23, 6, kOlder},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].name, expected[i].name);
        EXPECT_EQ(records[i].offset, expected[i].offset) << i;
        EXPECT_EQ(records[i].size, expected[i].size) << i;
        EXPECT_EQ(records[i].time, vf::FileTimeFromUnix(expected[i].time)) << i;
        EXPECT_EQ(records[i].container, 1);
    }
    Build();
    // Of the two copies packed under one name, the table must serve the newer.
    EXPECT_EQ(ReadAllOf("A\\ONE.TXT"), "first again, newer");
    EXPECT_EQ(ReadAllOf("B\\TWO.TXT"), "second");
}

TEST_F(PackerTest, DamagedGroupFilesGiveOnlyTheirSoundEntries) {
    // Each entry takes 14 + 5 = 19 bytes, so the data starts at 16 + 57 = 73 and the group is 73 +
    // 12 = 85 bytes long. C.TXT lies at 81 to 85, which makes it the only file that a cut of two
    // bytes reaches.
    MakeGroup("data.grp", {{"A.TXT", "aaaa", kOlder}, {"B.TXT", "bbbb", kOlder}, {"C.TXT", "cccc", kOlder}});
    const std::string whole = ReadBytes(m_Folder.File("data.grp"));
    // Cut inside the data of the last file: its entry points past the end.
    EXPECT_EQ(DirectoryOf(whole.substr(0, whole.size() - 2)).size(), 0u) << "the scramble no longer fits";
    // Scrambled for the shortened size, the directory reads but the cut entry is dropped.
    std::string cut = whole.substr(0, whole.size() - 2);
    // The first call removes the scramble made for 85 bytes and the second applies the one for 83.
    // The order matters only for reading: the directory must end up keyed to the size the parser
    // is given.
    ScrambleGroupDirectory(uint32_t(whole.size()), reinterpret_cast<uint8_t*>(cut.data()) + 16, 3 * 19);
    ScrambleGroupDirectory(uint32_t(cut.size()), reinterpret_cast<uint8_t*>(cut.data()) + 16, 3 * 19);
    std::vector<FileRecord> records = DirectoryOf(cut);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].name, "B.TXT");
    // Cut inside the directory: nothing from the damaged part, no crash.
    for (size_t length = 0; length < 16 + 3 * 19; ++length)
        DirectoryOf(whole.substr(0, length));
    // Ten bytes do not even hold the 16-byte header.
    EXPECT_TRUE(DirectoryOf(whole.substr(0, 10)).empty());
    ::unlink(m_Folder.File("data.grp").c_str());
    // Thirty bytes keep the header and the first 14 bytes of the directory. Neither this file nor
    // the next gives an entry, yet both are counted, so foreign.grp comes second after broken.grp.
    m_Folder.Write("broken.grp", whole.substr(0, 30));
    m_Folder.Write("foreign.grp", "not a group file at all");
    Build();
    EXPECT_EQ(FindFileEntry("A.TXT"), -1);
    EXPECT_EQ(GetGroupFilePath(2), m_Folder.File("foreign.grp")) << "each *.grp takes a slot";
}

// A group file built byte by byte, as another packer (or damage) may have made it: each name
// stored as given, with a one-byte file behind it.
std::string RawGroup(const std::vector<std::string>& names) {
    // Appends a number with its lowest byte first: 0x0102 written in 2 bytes becomes 02 01.
    const auto le = [](std::string* out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out->push_back(char((v >> (8 * i)) & 0xFF));
    };
    // The directory size must be known before anything is written, since it stands in the header
    // and fixes where the data begins.
    uint32_t dirSize = 0;
    for (const std::string& name : names)
        dirSize += uint32_t(14 + name.size());
    std::string bytes = "FPRG";
    le(&bytes, 1, 4);
    le(&bytes, uint32_t(names.size()), 4);
    le(&bytes, dirSize, 4);
    uint32_t offset = 16 + dirSize;
    for (const std::string& name : names) {
        // Two bytes of name length and three numbers of four bytes (offset, size, time) make up
        // the 14 fixed bytes. As each file is one byte long, the offset grows by one per entry.
        le(&bytes, uint32_t(name.size()), 2);
        bytes += name;
        le(&bytes, offset++, 4);
        le(&bytes, 1, 4);
        le(&bytes, 7, 4);
    }
    bytes += std::string(names.size(), 'x');
    // This comes last because the key is the final size of the group, data included.
    ScrambleGroupDirectory(uint32_t(bytes.size()), reinterpret_cast<uint8_t*>(bytes.data()) + 16, dirSize);
    return bytes;
}

// Each name is tried on the reader through a raw group and on the writer through a normal pack,
// and both must agree. Otherwise the writer could produce entries that are lost when the group is
// read.
TEST_F(PackerTest, TheWriterRefusesExactlyTheNamesTheReaderSkips) {
    const struct {
        const char* what;
        std::string name;
        bool usable;
    } cases[] = {
        {"climbing out", "..\\..\\ETC\\PASSWD", false},
        {"a \"..\" component inside", "A\\..\\B.TXT", false},
        {"rooted", "\\ROOT.TXT", false},
        {"a drive", "C:\\WIN.INI", false},
        {"a forward slash", "A/B.TXT", false},
        {"an empty component", "A\\\\B.TXT", false},
        {"empty", "", false},
        {"longer than a key", std::string(600, 'L'), false},
        {"two dots inside a name", "SCREEN\\A..B.PNG", true},
        {"dots leading a name", "SCREEN\\..HIDDEN", true},
        {"dots ending a folder", "SCREEN...\\B.PNG", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FileRecord> records = DirectoryOf(RawGroup({c.name, "GOOD.TXT"}));
        const bool read = std::any_of(records.begin(), records.end(),
                                      [&c](const FileRecord& r) { return r.name == c.name; });
        EXPECT_EQ(read, c.usable);
        // The name under test stands first, so finding GOOD.TXT behind it shows that a refused
        // name costs only its own entry.
        EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                [](const FileRecord& r) { return r.name == "GOOD.TXT"; }));
        vftest::TempFolder staging;
        staging.Write("f", "x");
        const bool written = WriteGroupFile(m_Folder.File("try.grp"), staging.Path(), {GroupSource{c.name, "f", 1, 7}});
        EXPECT_EQ(written, c.usable);
    }
    // A name with two dots inside a component is found through the table, packed or loose.
    MakeGroup("data.grp", {{"SCREEN\\A..B.PNG", "packed", kOlder}});
    // The loose file is stored in lower case with a forward slash, but it is looked up by its
    // upper-case key with a backslash.
    Write("screen/c..d.png", "loose");
    Build();
    EXPECT_EQ(ReadAllOf("SCREEN\\A..B.PNG"), "packed");
    EXPECT_EQ(ReadAllOf("SCREEN\\C..D.PNG"), "loose");
}

TEST_F(PackerTest, CopiesOfOneNameArePackedNewestFirstAcrossTheTimeWrap) {
    // The file times wrapped in April 2009: 2008 is stored as a larger number than 2023.
    constexpr int64_t k1970 = 0, k2008 = 1200000000, k2023 = 1700000000;
    // The copies are given in neither the right order nor its reverse, so the writer has to sort
    // them. Going by the stored numbers alone would put 2008 ahead of 2023.
    MakeGroup("data.grp", {{"A.TXT", "2008", k2008}, {"A.TXT", "1970", k1970}, {"A.TXT", "2023", k2023}});
    const std::vector<FileRecord> records = DirectoryOf(ReadBytes(m_Folder.File("data.grp")));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].time, vf::FileTimeFromUnix(k2023));
    EXPECT_EQ(records[1].time, vf::FileTimeFromUnix(k2008));
    EXPECT_EQ(records[2].time, vf::FileTimeFromUnix(k1970));
    Build();
    EXPECT_EQ(ReadAllOf("A.TXT"), "2023");
}

TEST(GroupDirectory, ADamagedDirectorySizeIsBoundedBeforeAnythingIsAllocated) {
    // The size to read is the smallest of three limits: the size the header claims, the bytes left
    // behind the header (1000 - 16 = 984), and what the counted entries can fill with the longest
    // names. The huge file size in two cases leaves the entry count as the limit that bites.
    const struct {
        const char* what;
        uint32_t count;
        uint32_t dirSize;
        uint64_t fileSize;
        uint64_t read;
    } cases[] = {
        {"sound", 3, 60, 1000, 60},
        {"larger than the file", 3, 5000, 1000, 984},
        {"larger than its entries can fill", 2, 0xFFFFFFF0u, 4000000000ull, 2 * (14 + kMaxFileKey)},
        {"no entries", 0, 0xFFFFFFF0u, 4000000000ull, 0},
        {"a file shorter than its header", 3, 60, 10, 0},
    };
    for (const auto& c : cases) {
        uint8_t header[kGroupHeaderSize] = {'F', 'P', 'R', 'G', 1};
        // The entry count sits at byte 8 and the directory size at byte 12, both lowest byte
        // first.
        for (int i = 0; i < 4; ++i) {
            header[8 + i] = uint8_t(c.count >> (8 * i));
            header[12 + i] = uint8_t(c.dirSize >> (8 * i));
        }
        EXPECT_EQ(GroupDirectoryReadSize(header, c.fileSize), c.read) << c.what;
    }
}

TEST_F(PackerTest, MakeGroupFilePacksWhatGroupCfgLists) {
    Write("screen/a.png", "A");
    Write("screen/Sub/b.png", "BB");
    Write("screen/Sub/c.xml", "CCC");
    Write("screen/d.png/e.png", "E");   // a folder named like the extension is entered
    Write("sounds/s.ogg", "S");
    Write("screen/odd\\name.png", "X");   // a backslash in a Linux name is no folder
    // With r a mask goes down only into folders whose own names match it: d.png is entered, but
    // Sub is not, so b.png stays out. s.ogg is listed by two lines and is packed twice. The empty
    // line ends the list, so the last mask, which would add a.png again, is not reached.
    Write("group.cfg", "  screen\\*.png \t r \r\nsounds\\*.*   R\r\nsounds\\s.ogg\r\n\r\nscreen\\*.* r\r\n");
    Build();
    ASSERT_TRUE(MakeGroupFile());
    const std::vector<FileRecord> records = DirectoryOf(ReadBytes(m_Folder.File("newgrp.grp")));
    std::vector<std::string> names;
    for (const FileRecord& record : records)
        names.push_back(record.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SCREEN\\A.PNG", "SCREEN\\D.PNG\\E.PNG", "SOUNDS\\S.OGG",
                                               "SOUNDS\\S.OGG"}));
}

TEST_F(PackerTest, MakeGroupFileWithAnEmptyFirstLineWritesAnEmptyGroup) {
    // The empty line comes first, so nothing is listed. That counts as success and leaves just the
    // 16-byte header.
    Write("group.cfg", "\nscreen\\*.* r\n");
    Build();
    ASSERT_TRUE(MakeGroupFile());
    const std::string bytes = ReadBytes(m_Folder.File("newgrp.grp"));
    EXPECT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(0, 4), "FPRG");
}

TEST_F(PackerTest, MakeGroupFileReportsFailureAndKeepsThePreviousOutput) {
    const struct {
        const char* name;
        std::string cfg;   // empty: no group.cfg
    } cases[] = {
        {"no group.cfg", ""},
        {"a listed file is missing", "sounds\\s.ogg\nsounds\\missing.ogg\n"},
    };
    Write("sounds/s.ogg", "S");
    Write("newgrp.grp", "previous");
    for (const auto& c : cases) {
        ::unlink(m_Folder.File("group.cfg").c_str());
        // The old list was removed above, so the case with an empty cfg really runs without one.
        // In the other case s.ogg exists and only the second file is missing, so the failure comes
        // after a good line and must still leave the old output untouched.
        if (!c.cfg.empty())
            Write("group.cfg", c.cfg);
        Build();
        EXPECT_FALSE(MakeGroupFile()) << c.name;
        EXPECT_EQ(ReadBytes(m_Folder.File("newgrp.grp")), "previous") << c.name;
    }
    // An output that cannot be replaced (here a folder in its place).
    ::unlink(m_Folder.File("newgrp.grp").c_str());
    // The plain file had to go first, as one name cannot be both a file and a folder. The list
    // itself is valid this time, so only replacing the output can fail.
    Write("newgrp.grp/inside", "x");
    Write("group.cfg", "sounds\\*.*\n");
    Build();
    EXPECT_FALSE(MakeGroupFile());
    EXPECT_EQ(ReadBytes(m_Folder.File("newgrp.grp/inside")), "x");
}

TEST_F(PackerTest, HeaderCacheDropsRecordsWithUnsafeNames) {
    // Creates the cache folder.
    Write("cache/placeholder", "");
    std::vector<SoundHeaderRecord> written;
    for (const char* name : {"..\\ESCAPE.WAV", "\\ROOT.WAV", "C:\\X.WAV", "A/B.WAV", "", "lower.wav", "GOOD.WAV"}) {
        SoundHeaderRecord record;
        record.name = name;
        record.time = 7;
        written.push_back(record);
    }
    // Saving succeeds in spite of the bad names; they are missing once the cache is loaded. The
    // name lower.wav goes too, although it climbs nowhere, because it is not in upper case.
    ASSERT_TRUE(SaveSoundHeaderCache(m_Folder.Path(), written));
    const std::vector<SoundHeaderRecord> read = LoadSoundHeaderCache(m_Folder.Path());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "GOOD.WAV");
    EXPECT_EQ(read[0].time, 7u);
}

} // namespace
