/*
 * Exercises the table that merges the loose files of a game folder with files packed into groups,
 * and the streams that read through it. Tests write files with chosen times, call Build, then look
 * entries up by backslash-separated names and read them. Where both kinds of copy exist the newer
 * one wins, judged on 32-bit times that wrap. Opening a loose file refreshes its entry's size,
 * time and audio header, so edits after Build are seen. Streams on the same entry share it but
 * keep their own positions, and one test adds entries while a second thread reads.
 */
#include "services/FileKey.h"
#include "services/FileTable.h"
#include "services/GroupFile.h"
#include "services/TextUtils.h"
#include "platform/Debug.h"
#include "platform/FileSource.h"
#include "tests/services/GameFolder.h"

#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

using vftest::kNewer;
using vftest::kOlder;

class FileTableTest : public vftest::GameFolderTest {};

// Stores the lowest byte first, as RIFF sizes require: 300 becomes 2C 01 00 00.
std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((v >> (8 * i)) & 0xFF);
    return s;
}

// A RIFF/WAVE file with the given chunks between the format chunk and the data.
std::string Wave(const std::string& between, uint32_t dataLength) {
    // The RIFF header and the format chunk take 12 + 24 = 36 bytes, so with nothing in between the
    // data tag is at 36, its length at 40 and the samples at 44. The RIFF size is left 0, so these
    // tests need a reader that does not depend on it.
    std::string fmt = "fmt " + Le32(16) + std::string(16, '\x01');
    return "RIFF" + Le32(0) + "WAVE" + fmt + between + "data" + Le32(dataLength) + std::string(dataLength, 'd');
}

TEST_F(FileTableTest, NewerCopyWinsBetweenLooseAndPacked) {
    Write("sounds/amb/sea.ogg", "loose-new", kNewer);
    Write("sounds/amb/wind.ogg", "loose-old", kOlder);
    MakeGroup("data.grp", {{"SOUNDS\\AMB\\SEA.OGG", "packed-old", kOlder},
                           {"SOUNDS\\AMB\\WIND.OGG", "packed-new", kNewer}});
    Build();
    EXPECT_EQ(ReadAllOf("SOUNDS\\AMB\\SEA.OGG"), "loose-new");
    EXPECT_EQ(ReadAllOf("SOUNDS\\AMB\\WIND.OGG"), "packed-new");
    // Reading by name would hide a leftover duplicate, so the whole table is walked; each
    // comparison adds 1 on a match.
    int seen = 0;
    for (int i = 0; i < GetFileEntryCount(); ++i) {
        FileTableEntry entry;
        ASSERT_TRUE(GetFileEntry(i, &entry));
        seen += entry.name == "SOUNDS\\AMB\\SEA.OGG";
    }
    EXPECT_EQ(seen, 1) << "the older copy's entry is gone";
}

TEST_F(FileTableTest, NewerCopyWinsAcrossTheTimeWrap) {
    // The file times (seconds since 1601, low 32 bits) wrapped in April 2009.
    constexpr int64_t k1970 = 0, k2008 = 1200000000, k2010 = 1270000000, k2023 = 1700000000;
    const struct {
        const char* name;
        int64_t loose;
        int64_t packed;
        const char* winner;
    } cases[] = {
        {"A.TXT", k2008, k2023, "packed"},
        {"B.TXT", k1970, k2023, "packed"},
        {"C.TXT", k2023, k2008, "loose"},
        {"D.TXT", k2010, k2008, "loose"},
        {"E.TXT", k2008, k2010, "packed"},
    };
    std::vector<vftest::PackedFile> packed;
    for (const auto& c : cases) {
        // Loose names are lower case on disk and packed names upper case, yet both compete for the
        // same entry.
        Write(ToLowerAscii(c.name), "loose", c.loose);
        packed.push_back({c.name, "packed", c.packed});
    }
    MakeGroup("data.grp", packed);
    Build();
    for (const auto& c : cases)
        EXPECT_EQ(ReadAllOf(c.name), c.winner) << c.name;
}

TEST_F(FileTableTest, AnOpenTakesTheSizeAndTimeOfTheFileAsItIsNow) {
    Write("layout.xml", "<short/>", kOlder);
    Write("sounds/a.wav", Wave("", 8), kOlder);
    Build();
    FileStream* held = OpenStream("LAYOUT.XML");   // its handle is shared by the next open
    ASSERT_NE(held, nullptr);
    // The first two rows carry the same time, kNewer, and differ in length, growing to 35 bytes
    // and then shrinking to 4. A refresh that went by time alone would miss the second.
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
    } cases[] = {
        {"LAYOUT.XML", "layout.xml", "<a much longer layout than before/>"},
        {"LAYOUT.XML", "layout.xml", "<s/>"},
        {"SOUNDS\\A.WAV", "sounds/a.wav", Wave("", 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        Write(c.file, c.bytes, kNewer);
        EXPECT_EQ(ReadAllOf(c.name), c.bytes);
        FileTableEntry entry;
        ASSERT_TRUE(GetFileEntry(FindFileEntry(c.name), &entry));
        EXPECT_EQ(entry.size, c.bytes.size());
        EXPECT_EQ(entry.time, vf::FileTimeFromUnix(kNewer));
    }
    FileTableEntry sound;
    ASSERT_TRUE(GetFileEntry(FindFileEntry("SOUNDS\\A.WAV"), &sound));
    // Offset 40 is the low byte of the data length, which was 8 when the table was built.
    EXPECT_EQ(sound.audioHeader[40], 20) << "the audio header is read again";
    CloseStream(held);
}

TEST_F(FileTableTest, FilesAddedAfterTheBuildAreFoundInsideTheGameFolderOnly) {
    Write("base.txt", "x");
    Build();
    // Written after Build, so the lookups below cannot be answered from what the build listed and
    // have to reach the disk.
    Write("Screen/Late/Added.PNG", "added");
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"SCREEN\\LATE\\ADDED.PNG", true},
        {"screen\\late\\added.png", true},
        {"Screen/Late/Added.PNG", false},   // a key never holds '/'
        {"SCREEN\\LATE\\MISSING.PNG", false},
        {"SCREEN\\LATE", false},           // a folder is no file
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindFileEntry(c.name) >= 0, c.found) << c.name;
    EXPECT_EQ(ReadAllOf("SCREEN\\LATE\\ADDED.PNG"), "added");
    // The image loader's source finds it too.
    Write("Screen/Late/Second.PNG", "second");
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(Sexy::GetFileSource().Exists("screen\\late\\second.png"));
    ASSERT_TRUE(Sexy::GetFileSource().ReadAll("screen\\late\\second.png", &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "second");
}

TEST_F(FileTableTest, AChangedLooseFileTakesThePlaceOfAnOlderPackedCopyOnly) {
    constexpr int64_t k2008 = 1200000000;
    MakeGroup("data.grp", {{"A.TXT", "packed", kNewer}, {"B.TXT", "packed", kNewer}, {"C.TXT", "packed", kNewer}});
    Build();
    const struct {
        const char* file;
        int64_t time;
        const char* read;
    } cases[] = {
        {"a.txt", kNewer + 60, "loose"},   // just saved by an editor
        {"b.txt", kOlder, "packed"},       // copied in with its old date kept
        {"c.txt", k2008, "packed"},        // older still, across the time wrap
    };
    for (const auto& c : cases) {
        Write(c.file, "loose", c.time);
        // An index comes back even where the packed copy stays in use, so the result says that the
        // name is known and not which copy won.
        EXPECT_GE(RegisterChangedFile(m_Folder.File(c.file)), 0) << c.file;
        EXPECT_EQ(ReadAllOf(ToUpperAscii(c.file)), c.read) << c.file;
    }
    // A file that does not exist gives -1 and leaves no entry behind.
    EXPECT_EQ(RegisterChangedFile(m_Folder.File("gone.txt")), -1);
    EXPECT_EQ(FindFileEntry("GONE.TXT"), -1);
}

TEST_F(FileTableTest, LookupIsUpperCasedButStrict) {
    Write("screen/Screen_02/zoom_1/layout.xml", "<a/>");
    Build();
    const int index = FindFileEntry("SCREEN\\SCREEN_02\\ZOOM_1\\LAYOUT.XML");
    ASSERT_GE(index, 0);
    EXPECT_EQ(FindFileEntry("screen\\Screen_02\\zoom_1\\layout.xml"), index);
    // The strict functions ignore case but leave slashes as they are, so this spelling matches no
    // key.
    EXPECT_EQ(FindFileEntry("screen/Screen_02/zoom_1/layout.xml"), -1);
    EXPECT_EQ(OpenStream("screen/Screen_02/zoom_1/layout.xml"), nullptr);
    // The forgiving entry points take either form, and absolute paths inside the folder.
    FileStream* stream = OpenStreamRelative(m_Folder.File("screen/Screen_02/zoom_1/layout.xml"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->index, index);
    CloseStream(stream);
}

TEST_F(FileTableTest, PathsThatLeaveTheFolderFindNothing) {
    Write("inside.txt", "x");
    // A second temporary folder stands for the rest of the disk, and its absolute path is one of
    // the attempts.
    vftest::TempFolder outside;
    outside.Write("secret.txt", "secret");
    Build();
    // The attempts differ in form: a leading parent step, a path that goes down and then climbs
    // past the top, an absolute path elsewhere, and an absolute path that starts inside the folder
    // and leaves it.
    const std::string escapes[] = {
        "..\\secret.txt", "a\\..\\..\\secret.txt", outside.File("secret.txt"), m_Folder.Path() + "/../secret.txt",
    };
    for (const std::string& path : escapes) {
        EXPECT_EQ(OpenStreamRelative(path), nullptr) << path;
        EXPECT_EQ(OpenStreamPreloaded(path), nullptr) << path;
        EXPECT_EQ(RegisterFile(path), -1) << path;
    }
}

TEST_F(FileTableTest, LinksOutOfTheFolderAreNotFollowed) {
    vftest::TempFolder outside;
    outside.Write("secret.txt", "secret");
    Write("real.txt", "real");
    // Where a link ends is what counts. This one ends outside and gets no entry, while the next
    // ends at a file within the folder and reads as that file.
    ASSERT_EQ(::symlink(outside.File("secret.txt").c_str(), m_Folder.File("leak.txt").c_str()), 0);
    ASSERT_EQ(::symlink(m_Folder.File("real.txt").c_str(), m_Folder.File("alias.txt").c_str()), 0);
    Build();
    EXPECT_EQ(FindFileEntry("LEAK.TXT"), -1);
    EXPECT_EQ(ReadAllOf("ALIAS.TXT"), "real");
}

TEST_F(FileTableTest, SeeksClampAndReadsStopAtTheEnd) {
    Write("ten.bin", "0123456789");
    Build();
    FileStream* stream = OpenStream("TEN.BIN");
    ASSERT_NE(stream, nullptr);
    // The rows run in order on one stream, so a seek from the current position builds on the row
    // before: 4 + 3 = 7, then 7 + 100 is held at the length, 10. Origin 0 is the start, 1 the
    // current position and 2 the end. The last row leaves the stream at its end, which the checks
    // after the loop need.
    const struct {
        const char* name;
        int64_t offset;
        int origin;
        uint32_t position;
    } seeks[] = {
        {"before the start", -5, 0, 0}, {"from the start", 4, 0, 4}, {"from the current", 3, 1, 7},
        {"past the end", 100, 1, 10},   {"from the end", -2, 2, 8},  {"end plus", 1, 2, 10},
    };
    for (const auto& s : seeks)
        EXPECT_EQ(SeekStream(stream, s.offset, s.origin), s.position) << s.name;
    char buffer[16];
    EXPECT_TRUE(StreamAtEnd(stream));
    EXPECT_EQ(ReadStream(stream, buffer, 4), 0u);
    // Three bytes remain between 7 and 10, so a request for 16 returns 3.
    SeekStream(stream, 7, 0);
    EXPECT_EQ(ReadStream(stream, buffer, 16), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    CloseStream(stream);
    // A null stream behaves like an empty one: position 0, at its end, nothing to read.
    EXPECT_EQ(SeekStream(nullptr, 3, 0), 0u);
    EXPECT_TRUE(StreamAtEnd(nullptr));
    EXPECT_EQ(ReadStream(nullptr, buffer, 4), 0u);
}

TEST_F(FileTableTest, ReadReportsTheRealCountWhenTheFileShrank) {
    Write("shrinks.bin", std::string(100, 'a'));
    Build();
    FileStream* stream = OpenStream("SHRINKS.BIN");
    ASSERT_NE(stream, nullptr);
    // The stream was opened while the file had 100 bytes, so the size known from the open no
    // longer holds. The position must advance by the 30 bytes received and not by the 100
    // requested.
    ASSERT_EQ(::truncate(m_Folder.File("shrinks.bin").c_str(), 30), 0);
    char buffer[100];
    EXPECT_EQ(ReadStream(stream, buffer, 100), 30u);
    EXPECT_EQ(TellStream(stream), 30u);
    CloseStream(stream);
}

TEST_F(FileTableTest, TwoStreamsShareOnePackedEntry) {
    MakeGroup("data.grp", {{"A.TXT", "alpha", kOlder}, {"B.TXT", "bravo-charlie", kOlder}});
    Build();
    FileStream* first = OpenStream("B.TXT");
    FileStream* second = OpenStream("B.TXT");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    FileTableEntry entry;
    ASSERT_TRUE(GetFileEntry(first->index, &entry));
    // The count belongs to the entry and not to a stream, so two opens of the same name make it 2,
    // and it is back at 0 after both are closed.
    EXPECT_EQ(entry.openCount, 2);
    EXPECT_EQ(entry.container, 1);
    char buffer[8] = {};
    // Reading moves the first stream by 5 bytes. The second still begins at byte 0 and goes on
    // working after the first is closed, so neither the position nor the close of one stream may
    // affect the other.
    ReadStream(first, buffer, 5);
    CloseStream(first);
    EXPECT_EQ(ReadStream(second, buffer, 8), 8u);
    EXPECT_EQ(std::string(buffer, 8), "bravo-ch");
    CloseStream(second);
    ASSERT_TRUE(GetFileEntry(FindFileEntry("B.TXT"), &entry));
    EXPECT_EQ(entry.openCount, 0);
}

TEST_F(FileTableTest, StreamLinesCutLongLinesAndSkipTheirRest) {
    // A 512-byte buffer takes 511 characters and the terminating zero. The other 89 x and the line
    // end are dropped, so the next read begins at the second line instead of returning the
    // remainder.
    Write("lines.txt", std::string(600, 'x') + "\r\nshort\r\nlast");
    Build();
    FileStream* stream = OpenStream("LINES.TXT");
    char line[512];
    ReadStreamLine(stream, line);
    EXPECT_EQ(std::string(line), std::string(511, 'x'));
    ReadStreamLine(stream, line);
    EXPECT_STREQ(line, "short");
    ReadStreamLine(stream, line);
    EXPECT_STREQ(line, "last");
    EXPECT_TRUE(StreamAtEnd(stream));
    // Reading at the end still writes the buffer, which leaves an empty string instead of the
    // previous line.
    ReadStreamLine(stream, line);
    EXPECT_STREQ(line, "");
    CloseStream(stream);
}

TEST_F(FileTableTest, AudioHeaderWalksPastAListChunk) {
    Write("sounds/plain.wav", Wave("", 8));
    Write("sounds/listed.wav", Wave("LIST" + Le32(6) + "abcdef", 12));
    // Two chunks before the data are stepped over, as twice.wav shows; the three here are too many
    // and leave the length at 0.
    Write("sounds/lost.wav", Wave("LIST" + Le32(2) + "ab" + "JUNK" + Le32(0) + "PAD " + Le32(0), 4));
    // A chunk of odd length is followed by a pad byte that its length does not count.
    Write("sounds/padded.wav", Wave("LIST" + Le32(5) + "abcde" + std::string(1, '\0'), 6));
    Write("sounds/twice.wav", Wave("LIST" + Le32(3) + "abc" + std::string(1, '\0') + "JUNK" + Le32(1) + "j" +
                                       std::string(1, '\0'), 10));
    Build();
    const struct {
        const char* name;
        uint32_t dataLength;
    } cases[] = {{"SOUNDS\\PLAIN.WAV", 8},   {"SOUNDS\\LISTED.WAV", 12}, {"SOUNDS\\LOST.WAV", 0},
                 {"SOUNDS\\PADDED.WAV", 6}, {"SOUNDS\\TWICE.WAV", 10}};
    for (const auto& c : cases) {
        FileTableEntry entry;
        ASSERT_TRUE(GetFileEntry(FindFileEntry(c.name), &entry)) << c.name;
        uint32_t length = 0;
        // Copied as bytes because offset 40 of a byte array need not be aligned for a uint32_t.
        // The value comes out right on a little-endian machine, which matches the byte order in
        // the file.
        std::memcpy(&length, entry.audioHeader + 40, 4);
        EXPECT_EQ(length, c.dataLength) << c.name;
        // The tag is checked where the walk reached the data; a length of 0 marks the file where
        // it did not.
        if (c.dataLength != 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(entry.audioHeader + 36), 4), "data") << c.name;
        }
    }
}

TEST_F(FileTableTest, HeaderCacheRecordsAreReusedAndStaleOnesReplaced) {
    // The empty placeholder makes the cache folder exist before the build that saves the sound
    // headers.
    Write("cache/placeholder", "");
    Write("a.wav", Wave("", 8), kOlder);
    Build();
    std::vector<SoundHeaderRecord> cache = LoadSoundHeaderCache(m_Folder.Path());
    ASSERT_EQ(cache.size(), 1u);
    // A record that matches the file's time is trusted as it stands.
    cache[0].header[40] = 77;
    ASSERT_TRUE(SaveSoundHeaderCache(m_Folder.Path(), cache));
    Build();
    FileTableEntry entry;
    ASSERT_TRUE(GetFileEntry(FindFileEntry("A.WAV"), &entry));
    EXPECT_EQ(entry.audioHeader[40], 77);
    // A newer file makes the record stale: its header is read afresh and the cache rewritten.
    vftest::SetUnixTime(m_Folder.File("a.wav"), kNewer);
    Build();
    ASSERT_TRUE(GetFileEntry(FindFileEntry("A.WAV"), &entry));
    EXPECT_EQ(entry.audioHeader[40], 8);
    cache = LoadSoundHeaderCache(m_Folder.Path());
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache[0].time, vf::FileTimeFromUnix(kNewer));
}

TEST_F(FileTableTest, OddFileNamesAreLoggedAndHandledTheSameEveryTime) {
    Write("caf\xc3\xa9.txt", "accent");
    // Both names give the key TWIN.TXT and carry the same time, so time cannot decide. T is 0x54
    // and t is 0x74, hence Twin.txt sorts first and its text is the one read.
    Write("Twin.txt", "upper", kOlder);
    Write("twin.txt", "lower", kOlder);
    // A backslash is an ordinary character in a Unix file name but the separator in a key, so this
    // file cannot be reached under its name.
    Write("back\\slash.txt", "odd");
    Sexy::DebugCapture log;
    Build();
    EXPECT_EQ(ReadAllOf("CAF\xc3\xa9.TXT"), "accent");
    EXPECT_TRUE(log.Contains("Incorrect filename <"));
    EXPECT_TRUE(log.Contains("differ only in case"));
    EXPECT_EQ(ReadAllOf("TWIN.TXT"), "upper") << "byte order of the real names decides";
    EXPECT_EQ(FindFileEntry("BACK\\SLASH.TXT"), -1);
    Write("na\xc3\xafve/plain.txt", "inside");
    // Clearing the log makes the check below answer for the second build alone.
    log.Clear();
    Build();
    EXPECT_TRUE(log.Contains("/na\xc3\xafve>! Please, remove this file")) << log.Text();
    EXPECT_EQ(ReadAllOf("NA\xc3\xafVE\\PLAIN.TXT"), "inside");
}

TEST_F(FileTableTest, RegisterFileGrowsPastTheSpareRoomAndRefreshesInPlace) {
    Write("base.txt", "x");
    Build();
    // The names are registered one at a time after Build, so the table has to grow while in use.
    // Entries from before the loop and from its end must both be found afterwards.
    for (int i = 0; i < 1100; ++i) {
        const std::string rel = "new/f" + std::to_string(i) + ".txt";
        m_Folder.Write(rel, "n");
        ASSERT_GE(RegisterFile(rel), 0) << rel;
    }
    EXPECT_GE(FindFileEntry("NEW\\F1099.TXT"), 0);
    EXPECT_GE(FindFileEntry("BASE.TXT"), 0);

    FileStream* old = OpenStream("BASE.TXT");
    ASSERT_NE(old, nullptr);
    const int index = old->index;
    // The write puts a new file under the old name, while the open stream still refers to the old
    // one. That stream therefore reads x, and a fresh open through the same index reads the new
    // text.
    ASSERT_TRUE(vf::WriteFileReplacing(m_Folder.File("base.txt"), "rewritten"));
    EXPECT_EQ(RegisterFile("BASE.TXT"), index);
    EXPECT_EQ(ReadAllOf("BASE.TXT"), "rewritten");
    char c = 0;
    EXPECT_EQ(ReadStream(old, &c, 1), 1u) << "the open stream still reads its file";
    EXPECT_EQ(c, 'x');
    CloseStream(old);
}

TEST_F(FileTableTest, AnotherThreadReadsWhileEntriesAreAdded) {
    MakeGroup("data.grp", {{"SOUNDS\\LOOP.OGG", std::string(4096, 's'), kOlder}});
    Build();
    // The files are created before the thread starts, so the two loops compete over the table and
    // not over creating files.
    for (int i = 0; i < 200; ++i)
        m_Folder.Write("saves/s" + std::to_string(i) + ".xml", "x");
    bool allRead = true;
    // The thread writes allRead and the main thread looks at it after join, so the flag needs no
    // lock. The packed file has 4096 bytes, so a read of 512 from its start has to be full.
    std::thread sound([&allRead] {
        char buffer[512];
        for (int i = 0; i < 200; ++i) {
            FileStream* stream = OpenStream("SOUNDS\\LOOP.OGG");
            allRead = allRead && stream != nullptr && ReadStream(stream, buffer, sizeof buffer) == sizeof buffer;
            CloseStream(stream);
        }
    });
    for (int i = 0; i < 200; ++i)
        RegisterFile("saves/s" + std::to_string(i) + ".xml");
    sound.join();
    EXPECT_TRUE(allRead);
    EXPECT_GE(FindFileEntry("SAVES\\S199.XML"), 0);
}

TEST_F(FileTableTest, FolderSearchListsEachSubFolderOnce) {
    Write("screen/Screen_01/layout.xml", "a");
    Write("screen/Screen_01/zoom_1/layout.xml", "b");
    Write("screen/Screen_02/layout.xml", "c");
    Write("screen/top.xml", "d");
    Build();
    FileTableSearch search;
    // The pattern lists sub-folders one level down. Screen_01 holds files at two depths but
    // appears once, zoom_1 lies too deep, and top.xml is not a folder.
    search.pattern = "SCREEN\\*.*";
    std::vector<std::string> found;
    // The search object carries the state from one call to the next, so currentName is copied out
    // before FindNextEntry moves on.
    for (bool more = FindFirstEntry(&search); more; more = FindNextEntry(&search))
        found.push_back(search.currentName);
    EXPECT_EQ(found, (std::vector<std::string>{"SCREEN_01", "SCREEN_02"}));
}

TEST_F(FileTableTest, ImageLoaderReadsThroughTheTable) {
    MakeGroup("data.grp", {{"IMAGES\\PACKED.BIN", "packed bytes", kOlder}});
    Build();
    std::vector<uint8_t> bytes;
    // The source accepts lower case and forward slashes, unlike FindFileEntry, which finds nothing
    // under a name with slashes.
    ASSERT_TRUE(Sexy::GetFileSource().ReadAll("images/packed.bin", &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "packed bytes");
    EXPECT_FALSE(Sexy::GetFileSource().Exists("..\\images\\packed.bin"));
}

} // namespace
