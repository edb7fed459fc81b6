// Audio headers, the two chunk walks, Ogg decoding from memory and the decoded-sample cache.

#include "tests/services/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vftest::Chunk;
using vftest::SoundEngineTest;
using vftest::WaveFile;

// Goes by the length of the string, so zero bytes inside a file image are kept.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

uint32_t DataSizeOf(const uint8_t header[kAudioFileHeaderSize]) { return ParseAudioHeader(header).dataSize; }

// One table row. The two walks have separate expectations because they can disagree, as the test
// with four extra chunks shows.
struct WalkCase {
    const char* name;
    std::string chunks;       // between the format chunk and "data"
    bool found;               // FindAudioDataChunk ends on "data"
    bool staticFound;         // the static voice's walk finds it
};

TEST(AudioFile, ChunkWalksSkipOtherChunksWithTheirPadBytes) {
    const std::string data(10, '\x7f');
    const WalkCase cases[] = {
        {"data right after the format", "", true, true},
        {"a LIST chunk before it", Chunk("LIST", "abcd"), true, true},
        {"an odd-sized chunk and its pad byte", Chunk("LIST", "abc"), true, true},
        {"three chunks before it", Chunk("a   ", "1") + Chunk("b   ", "22") + Chunk("c   ", "333"), true, true},
    };
    // WaveFile puts the 10 data bytes last, so the right offset is file.size() - 10 however many
    // chunks come before them.
    for (const WalkCase& c : cases) {
        const std::vector<uint8_t> file = Bytes(WaveFile(1, 22050, 16, data, c.chunks));
        uint8_t header[kAudioFileHeaderSize];
        // The walk fills a header in which the chunk it ended on stands at byte 36 and its size at
        // byte 40, as if it followed the format chunk directly. ParseAudioHeader can then read
        // files with and without extra chunks alike.
        FindAudioDataChunk(header, file.data(), file.size());
        EXPECT_EQ(std::memcmp(header + 36, "data", 4) == 0, c.found) << c.name;
        EXPECT_EQ(DataSizeOf(header), c.found ? 10u : 0u) << c.name;
        size_t offset = 0, length = 0;
        EXPECT_EQ(FindStaticDataChunk(file.data(), file.size(), &offset, &length), c.staticFound) << c.name;
        EXPECT_EQ(length, 10u) << c.name;
        EXPECT_EQ(offset, file.size() - 10) << c.name;
        EXPECT_TRUE(WaveDataFitsFile(file.data(), file.size())) << c.name;
    }
}

TEST(AudioFile, AnOddFormatChunkIsFollowedByItsPadByte) {
    std::string text = WaveFile(1, 22050, 16, std::string(10, '\x7f'));
    // The RIFF header takes 12 bytes and the chunk's tag 4, so byte 16 is the low byte of the
    // format size, normally 16.
    text[16] = 17;                                 // one extra format byte, then the pad
    // The explicit length is needed because a literal that begins with a zero byte would otherwise
    // make an empty string. The insert moves the data tag from 36 to 38 and the samples from 44 to
    // 46, which is 56 - 10.
    text.insert(36, std::string("\x00\x00", 2));
    const std::vector<uint8_t> file = Bytes(text);
    uint8_t header[kAudioFileHeaderSize];
    FindAudioDataChunk(header, file.data(), file.size());
    EXPECT_EQ(std::memcmp(header + 36, "data", 4), 0);
    EXPECT_EQ(DataSizeOf(header), 10u);
    size_t offset = 0, length = 0;
    ASSERT_TRUE(FindStaticDataChunk(file.data(), file.size(), &offset, &length));
    EXPECT_EQ(offset, file.size() - 10);
}

TEST(AudioFile, AfterThreeSkippedChunksTheFourthIsTakenWhateverItsTag) {
    // Data in fourth place is still found by both walks. Here LIST holds that place, so the header
    // walk reports its tag and its size of 4, and the static walk, which insists on the data tag,
    // fails.
    const std::string four = Chunk("a   ", "1") + Chunk("b   ", "2") + Chunk("c   ", "3") + Chunk("LIST", "wxyz");
    const std::vector<uint8_t> file = Bytes(WaveFile(1, 22050, 16, std::string(10, '\0'), four));
    uint8_t header[kAudioFileHeaderSize];
    FindAudioDataChunk(header, file.data(), file.size());
    EXPECT_EQ(std::memcmp(header + 36, "LIST", 4), 0);
    EXPECT_EQ(DataSizeOf(header), 4u);
    size_t offset = 0, length = 0;
    EXPECT_FALSE(FindStaticDataChunk(file.data(), file.size(), &offset, &length)) << "the static walk gives up";
}

TEST(AudioFile, WalksStopAtTheEndOfTheirBytes) {
    std::vector<uint8_t> file = Bytes(WaveFile(1, 22050, 16, std::string(100, '\0'), Chunk("LIST", std::string(40, 'x'))));
    // A chunk that claims to run far past the end, then the cut.
    file[40] = 0xff;
    file[41] = 0xff;
    file[42] = 0xff;
    file[43] = 0x7f;
    uint8_t header[kAudioFileHeaderSize];
    FindAudioDataChunk(header, file.data(), file.size());
    EXPECT_EQ(DataSizeOf(header), 0u);
    size_t offset = 0, length = 0;
    EXPECT_FALSE(FindStaticDataChunk(file.data(), file.size(), &offset, &length));
    EXPECT_FALSE(WaveDataFitsFile(file.data(), file.size()));
    // The cuts leave nothing, part of the RIFF header, a chunk tag lacking its last byte, and a
    // chunk's tag and size with no contents.
    for (size_t size : {size_t(0), size_t(10), size_t(39), size_t(44)}) {
        FindAudioDataChunk(header, file.data(), size);
        EXPECT_FALSE(FindStaticDataChunk(file.data(), size, &offset, &length)) << size;
    }
    // A data chunk whose size runs past the end is cut to the bytes present.
    const std::vector<uint8_t> cut = Bytes(WaveFile(1, 22050, 16, std::string(100, '\1')).substr(0, 90));
    ASSERT_TRUE(FindStaticDataChunk(cut.data(), cut.size(), &offset, &length));
    EXPECT_EQ(length, 90u - 44u);
    EXPECT_FALSE(WaveDataFitsFile(cut.data(), cut.size()));
}

TEST(AudioFile, AnOggStreamShorterThanItsHeaderSaysLeavesSilence) {
    // The game's sound has a 44-byte wave-style header in front of the Ogg stream, and the data
    // size in it is the length after decoding.
    const std::string game = vftest::ReadBytes(std::string(VF_GAME_DIR) + "/sounds/click/_click.ogg");
    ASSERT_GT(game.size(), 44u);
    const std::vector<uint8_t> file = Bytes(game);
    uint8_t header[kAudioFileHeaderSize];
    FindAudioDataChunk(header, file.data(), file.size());
    const uint32_t real = DataSizeOf(header);
    // A quarter of 22050 is 5512.5, so the clip has 5513 samples of two bytes, 11026 bytes in all.
    EXPECT_EQ(real, 5513u * 2) << "a quarter second of 22.05 kHz mono";
    // The extra 1000 bytes ask for more than the stream holds, and the 0xAB fill makes untouched
    // bytes stand out from the zeros expected there.
    std::vector<uint8_t> out(44 + real + 1000, 0xAB);
    DecodeOggToMemory(uint32_t(out.size()), out.data(), file.data(), file.size());
    EXPECT_EQ(std::memcmp(out.data(), file.data(), 44), 0);
    // Output of nothing but zeros would pass the tail check below, so at least one sample has to
    // differ from zero.
    bool sound = false;
    for (uint32_t i = 44; i < 44 + real; ++i)
        sound = sound || out[i] != 0;
    EXPECT_TRUE(sound);
    for (size_t i = 44 + real; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "byte " << i;
    EXPECT_EQ(OpenOggMemoryDecoder(file.data(), 44), nullptr) << "a header is no Vorbis stream";
    EXPECT_EQ(ReadOggPcm(100, out.data(), nullptr), 0u);
}

// Adds nothing to the engine fixture; the separate name gives the cache tests their own suite.
class SampleCacheTest : public SoundEngineTest {};

TEST_F(SampleCacheTest, AGameOggIsDecodedBehindItsHeaderAndAWaveWins) {
    CopyGameFile("sounds/click/_click.ogg");
    // both.wav and both.ogg share a base name on purpose, and the two channels of the .wav show
    // later which one was read.
    Write("sounds/both.wav", WaveFile(2, 11025, 8, std::string(64, '\x80')));
    CopyGameFile("sounds/click/clk9.ogg");
    Write("sounds/both.ogg", vftest::ReadBytes(std::string(VF_GAME_DIR) + "/sounds/click/clk9.ogg"));
    Start();
    SampleCache& cache = SndState().cache;
    SampleCacheLoad("sounds\\click\\_click.ogg", &cache, 1.0);
    // The lookup passes time 2.0, which replaces the 1.0 of the load as lastUse. The returned
    // pointer is read again after the second load below, so the test relies on entries staying
    // where they are.
    const SampleCacheEntry* ogg = SampleCacheFind("sounds\\click\\_click.ogg", &cache, 2.0);
    ASSERT_NE(ogg, nullptr);
    const std::string file = vftest::ReadBytes(m_Folder.File("sounds/click/_click.ogg"));
    EXPECT_EQ(ogg->bytes.size(), 44 + DataSizeOf(reinterpret_cast<const uint8_t*>(file.data())));
    EXPECT_EQ(std::memcmp(ogg->bytes.data(), file.data(), 44), 0);
    EXPECT_EQ(std::memcmp(ogg->header, file.data(), 44), 0) << "the normalised header of a game file is its own";
    EXPECT_DOUBLE_EQ(ogg->lastUse, 2.0);
    // The file is found regardless of case and the .wav is tried although the name says .ogg. The
    // cache key keeps the spelling, which is why the lower-case name misses afterwards.
    SampleCacheLoad("sounds\\BOTH.ogg", &cache, 3.0);
    const SampleCacheEntry* both = SampleCacheFind("sounds\\BOTH.ogg", &cache, 3.0);
    ASSERT_NE(both, nullptr) << "kept under the name as passed";
    EXPECT_EQ(ParseAudioHeader(both->header).channels, 2) << "the .wav is read first";
    EXPECT_EQ(SampleCacheFind("sounds\\both.ogg", &cache, 3.0), nullptr);
    EXPECT_EQ(SampleCacheTotalBytes(&cache), ogg->bytes.size() + both->bytes.size());
    // A bare name without its folder still leads to the stereo file in sounds, and an unknown name
    // gives 0 channels.
    EXPECT_EQ(SndGetFileChannels("BOTH.ogg"), 2);
    EXPECT_EQ(SndGetFileChannels("nothing.ogg"), 0);
}

} // namespace
