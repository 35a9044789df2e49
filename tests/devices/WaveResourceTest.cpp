/*
 * Checks how wave and module files are turned into playable resources, with most of the work on MS
 * ADPCM decoding. PCM layouts, broken headers and module signatures are covered by files built in
 * memory, while the decoder is checked against blocks worked out by hand and against libsndfile
 * and sox. The resource loader decodes with truncating division and the two libraries' results are
 * matched with flooring, so those tests take the format from a loaded resource and call the
 * decoder again with the other rounding. Helpers build blocks, locate the data chunk and turn
 * bytes into samples.
 */
#include "devices/WaveResource.h"
#include "devices/ModuleResource.h"
#include "devices/SoundFixtures.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

using namespace quillet;
using namespace soundfixtures;

namespace {

// Copies the bytes as they lie in memory, so the values are right where 16-bit numbers are stored
// low byte first. An odd last byte is left out.
std::vector<int16_t> samplesOf(const WaveResource &w) {
    std::vector<int16_t> s(w.data->size() / 2);
    std::memcpy(s.data(), w.data->data(), s.size() * 2);
    return s;
}

TEST(WaveResource, PcmFramesFollowTheSampleLayout) {
    // Frames are the data bytes divided by the block align, rounded down: 400 / 4 = 100, 401 / 2 =
    // 200 and 5 / 2 = 2.
    struct Case {
        uint16_t bits, channels;
        size_t dataBytes;
        int frames;
    } cases[] = {{16, 2, 400, 100}, {16, 1, 400, 200}, {8, 1, 400, 400}, {8, 2, 401, 200}, {16, 1, 5, 2}};
    for (const auto &c : cases) {
        WaveSpec spec;
        spec.bits = c.bits;
        spec.channels = c.channels;
        spec.rate = 11025;
        spec.blockAlign = uint16_t(c.bits / 8 * c.channels);
        std::vector<uint8_t> data(c.dataBytes, 0x80);
        WaveResource w;
        ASSERT_EQ(w.loadFromBytes(makeWave(spec, data)), kSoundLoaded) << c.bits << " " << c.channels;
        EXPECT_EQ(w.frames, c.frames) << c.bits << " bits, " << c.channels << " channels";
        EXPECT_EQ(w.eightBit, c.bits == 8);
        EXPECT_EQ(w.stereo, c.channels == 2);
        EXPECT_EQ(w.baseRate, 11025);
        EXPECT_EQ(w.playRate, 11025);
        EXPECT_EQ(w.step, 128);
        EXPECT_EQ(w.ownsData, 1);
        // The leftover byte of an incomplete frame stays in the data; it just does not count as a
        // frame.
        EXPECT_EQ(w.data->size(), c.dataBytes);
    }
}

TEST(WaveResource, SkipsChunksBeforeTheData) {
    // A chunk of 6 bytes after its 8-byte header, so the reader has to move on 14 bytes to reach
    // the data chunk.
    std::vector<uint8_t> list;
    putId(list, "LIST");
    put32(list, 6);
    putId(list, "INFO");
    put16(list, 0);
    WaveSpec spec;
    WaveResource w;
    ASSERT_EQ(w.loadFromBytes(makeWave(spec, {1, 2, 3}, list)), kSoundLoaded);
    EXPECT_EQ(w.frames, 3);
    EXPECT_EQ((*w.data)[2], 3);
}

// One mono block: a 7-byte header of predictor, delta and the two starting samples, the newer one
// first, then two 4-bit codes in each byte.
std::vector<uint8_t> adpcmBlock(uint8_t predictor, int16_t delta, int16_t s1, int16_t s2,
                                std::vector<uint8_t> nibbles) {
    std::vector<uint8_t> b = {predictor};
    put16(b, uint16_t(delta));
    put16(b, uint16_t(s1));
    put16(b, uint16_t(s2));
    b.insert(b.end(), nibbles.begin(), nibbles.end());
    return b;
}

// The three sizes have to agree. A mono block of 9 bytes has 2 bytes of codes after its header,
// which gives 2 + 4 = 6 samples. A stereo block of 16 bytes has a 14-byte header and gives 2 + 2 =
// 4 per channel.
WaveSpec adpcmSpec(uint16_t channels, uint16_t blockAlign, uint16_t samplesPerBlock) {
    WaveSpec s;
    s.tag = 2;
    s.channels = channels;
    s.bits = 4;
    s.blockAlign = blockAlign;
    s.adpcm = true;
    s.samplesPerBlock = samplesPerBlock;
    return s;
}

TEST(WaveResource, RejectsBrokenAndUnsupportedFiles) {
    // A valid 9-byte block. The ADPCM cases below reuse it and spoil one property at a time, so
    // the code returned can be traced to that property.
    auto block = adpcmBlock(0, 16, 0, 0, {0x12, 0x34});
    auto adpcm = [&](WaveSpec s, std::vector<uint8_t> data) { return makeWave(s, data); };
    WaveSpec sixPairs = adpcmSpec(1, 9, 6);
    // makeWave still writes seven pairs; just the count stored in the file changes.
    sixPairs.coefficientCount = 6;
    WaveSpec otherTag = adpcmSpec(1, 9, 6);
    otherTag.tag = 0x11;
    WaveSpec pcm;
    WaveSpec threeChannels;
    threeChannels.channels = 3;
    WaveSpec twelveBits;
    twelveBits.bits = 12;

    std::vector<uint8_t> noData = makeWave(pcm, {});
    // With no data bytes the file ends in the 8-byte chunk header, so this cuts exactly that.
    noData.resize(noData.size() - 8); // drop the data chunk's header too
    std::vector<uint8_t> pastEnd = makeWave(pcm, {1, 2, 3, 4});
    // The last eight bytes are the length field and the four data bytes, so this is the low byte
    // of the length.
    pastEnd[pastEnd.size() - 8] = 5; // the data chunk claims one byte more than there is
    std::vector<uint8_t> noFmt = makeWave(pcm, {1, 2});
    // The first chunk's name lies at 12, after "RIFF", the length and "WAVE".
    std::memcpy(noFmt.data() + 12, "junk", 4);
    std::vector<uint8_t> fmtPastEnd = makeWave(pcm, {1, 2});
    // The low byte of the fmt chunk's length: 16 becomes 240, far more than the 46 bytes of the
    // file.
    fmtPastEnd[16] = 0xF0;
    std::vector<uint8_t> bigPredictor = block;
    // Seven coefficient pairs allow the indexes 0 to 6, so 7 is the first one outside.
    bigPredictor[0] = 7;

    struct Case {
        const char *what;
        std::vector<uint8_t> file;
        int code;
    } cases[] = {
        {"six coefficient pairs", adpcm(sixPairs, block), kSoundUnsupported},
        {"4-bit with another format tag", adpcm(otherTag, block), kSoundUnsupported},
        {"three channels", makeWave(threeChannels, {1, 2, 3}), kSoundUnsupported},
        {"12 bits", makeWave(twelveBits, {1, 2, 3}), kSoundUnsupported},
        {"block align 0", adpcm(adpcmSpec(1, 0, 6), block), kSoundBroken},
        {"block align larger than the data", adpcm(adpcmSpec(1, 64, 6), block), kSoundBroken},
        {"block align below the block header", adpcm(adpcmSpec(1, 6, 2), block), kSoundBroken},
        {"samples per block beyond the block", adpcm(adpcmSpec(1, 9, 7), block), kSoundBroken},
        {"samples per block below 2", adpcm(adpcmSpec(1, 9, 1), block), kSoundBroken},
        {"predictor index 7", adpcm(adpcmSpec(1, 9, 6), bigPredictor), kSoundBroken},
        {"data chunk of 0 bytes", makeWave(pcm, {}), kSoundBroken},
        {"no data chunk", noData, kSoundBroken},
        {"data chunk past the end", pastEnd, kSoundBroken},
        {"fmt chunk past the end", fmtPastEnd, kSoundBroken},
        {"no fmt chunk at 12", noFmt, kSoundBroken},
        {"shorter than a chunk header", std::vector<uint8_t>(noFmt.begin(), noFmt.begin() + 15),
         kSoundBroken},
    };
    for (const auto &c : cases) {
        WaveResource w;
        EXPECT_EQ(w.loadFromBytes(c.file), c.code) << c.what;
        // A failed load must leave ownsData at 0, the mark by which the speaker refuses a
        // resource.
        EXPECT_EQ(w.ownsData, 0) << c.what;
    }
}

// predictor 3 is (192, 64): with sample1 = -1 and sample2 = 0 the prediction is -192 / 256, which is 0
// when truncated and -1 when floored.
TEST(WaveResource, AdpcmDecodesAHandBuiltBlock) {
    // nibbles: 0, 7, 8 (-8), 15 (-1)
    auto file = makeWave(adpcmSpec(1, 9, 6), adpcmBlock(3, 16, -1, 0, {0x07, 0x8F}));
    WaveResource w;
    ASSERT_EQ(w.loadFromBytes(file), kSoundLoaded);
    // Two samples come from the block header and four from the codes.
    EXPECT_EQ(w.frames, 6);
    EXPECT_FALSE(w.eightBit);
    // sample2, sample1 first. Then, step by step (predicted, delta):
    //   n=0:  p = (-1*192 + 0*64)/256 = 0,        s = 0,               delta 16*230/256 = 14 -> 16
    //   n=7:  p = (0*192 + -1*64)/256 = 0,        s = 0 + 7*16 = 112,  delta 16*614/256 = 38
    //   n=-8: p = (112*192 + 0)/256 = 84,         s = 84 - 8*38 = -220, delta 38*768/256 = 114
    //   n=-1: p = (-220*192 + 112*64)/256 = -137, s = -137 - 114 = -251
    EXPECT_EQ(samplesOf(w), (std::vector<int16_t>{0, -1, 0, 112, -220, -251}));
    // The decoder state is left as it stands after the last code: sample1 is the last sample
    // written, and delta has already been adapted for a code that would follow, 114 * 230 / 256 =
    // 102.
    EXPECT_EQ(w.decoder[0].sample1, -251);
    EXPECT_EQ(w.decoder[0].delta, 114 * 230 / 256);

    std::vector<uint8_t> floored;
    std::array<AdpcmChannel, 2> state{};
    // The single block is the last 9 bytes of the file, so it can be cut out without looking for
    // the chunk.
    ASSERT_EQ(decodeMsAdpcm(std::span(file).subspan(file.size() - 9), w.format, floored, state,
                            AdpcmRounding::Floor),
              kSoundLoaded);
    // Bytes 4 and 5 are the third sample, the first one that is predicted rather than copied from
    // the header.
    EXPECT_EQ(int16_t(floored[4] | floored[5] << 8), -1) << "the floored prediction differs";
}

TEST(WaveResource, AdpcmClampsAndDropsTheTrailingPartialBlock) {
    // Stereo: left climbs to the top, right falls to the bottom; a half block follows.
    auto block = [] {
        // Header fields alternate left and right. Predictor 0 repeats the previous sample, and the
        // high half of a code byte belongs to the left. So left is 30000 + 7 * 20000 and right is
        // -30000 - 8 * 20000, both far outside 16 bits and clamped to the limits.
        std::vector<uint8_t> b = {0, 0};
        put16(b, 20000), put16(b, 20000);
        put16(b, 30000), put16(b, uint16_t(-30000));
        put16(b, 30000), put16(b, uint16_t(-30000));
        b.insert(b.end(), {0x78, 0x78});
        return b;
    }();
    auto data = block;
    // Eight bytes are half of the 16-byte block; they must add no frames, so the count below stays
    // at 4.
    data.insert(data.end(), block.begin(), block.begin() + 8);
    WaveResource w;
    ASSERT_EQ(w.loadFromBytes(makeWave(adpcmSpec(2, 16, 4), data)), kSoundLoaded);
    EXPECT_EQ(w.frames, 4);
    EXPECT_TRUE(w.stereo);
    EXPECT_EQ(samplesOf(w),
              (std::vector<int16_t>{30000, -30000, 30000, -30000, 32767, -32768, 32767, -32768}));
}

// libsndfile encodes a signal as MS ADPCM; our decoder must give exactly its samples. libsndfile divides
// by shifting, so ours is held against it in that rounding, on the very same blocks.
struct Encoded {
    std::vector<uint8_t> file;
    std::vector<int16_t> signal;  // what was encoded
    std::vector<int16_t> samples; // as libsndfile decodes them
    // The count libsndfile reports, which may differ from the number of frames encoded. It stays 0
    // until decodeWithLibsndfile has run.
    int frames = 0;
};

// Writes the test signal to path as MS ADPCM and reads the finished file back. It fills file and
// signal; samples and frames are left for decodeWithLibsndfile.
Encoded encodeWithLibsndfile(int channels, int rate, int frames, const std::string &path) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM;
    SNDFILE *out = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(out, nullptr) << sf_strerror(nullptr);
    std::vector<int16_t> signal(size_t(frames * channels));
    // A fixed seed gives the same signal on every run. The multiplication below wraps in 32
    // unsigned bits, which is well defined.
    uint32_t noise = 12345;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1103515245 + 12345;
            double tone = std::sin(i * (0.03 + 0.05 * c)) * 20000 * std::sin(i * 0.0007);
            // The tone stays within 20000 and the noise runs from -8192 to 8191, so the sum stays
            // below 28200 in size and fits in 16 bits.
            signal[size_t(i * channels + c)] = int16_t(tone + int(noise >> 16 & 0x3FFF) - 0x2000);
        }
    }
    sf_writef_short(out, signal.data(), frames);
    // Closing completes the file, so it has to come before the file is read back.
    sf_close(out);

    Encoded e;
    e.signal = signal;
    std::ifstream in(path, std::ios::binary);
    e.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return e;
}

// Fills e instead of returning a value, because ASSERT_NE can be used just in functions that
// return void.
void decodeWithLibsndfile(const std::string &path, Encoded &e) {
    SF_INFO info{};
    SNDFILE *in = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(in, nullptr) << sf_strerror(nullptr);
    e.frames = int(info.frames);
    e.samples.assign(size_t(info.frames * info.channels), 0);
    EXPECT_EQ(sf_readf_short(in, e.samples.data(), info.frames), info.frames);
    sf_close(in);
}

// Where the "data" chunk's length field lies.
size_t dataLengthOffset(const std::vector<uint8_t> &file) {
    // Chunks start at 12, after the RIFF header, and each step adds the 8-byte chunk header and
    // the stored length. The file must contain a data chunk, since the result is meaningless
    // without one.
    size_t at = 12;
    while (at + 8 <= file.size() && std::memcmp(file.data() + at, "data", 4) != 0)
        at += 8 + (file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | size_t(file[at + 7]) << 24);
    return at + 4;
}

TEST(WaveResource, AdpcmMatchesLibsndfile) {
    struct Case {
        int channels, rate, frames;
        bool partialBlock;
    } cases[] = {{1, 8000, 3000, false},  {2, 8000, 2500, true},   {1, 22050, 6000, true},
                 {2, 22050, 4000, false}, {1, 44100, 9000, false}, {2, 44100, 5000, true}};
    for (const auto &c : cases) {
        std::string name = std::to_string(c.channels) + "ch " + std::to_string(c.rate) + " Hz";
        std::string path = testing::TempDir() + "adpcm-" + std::to_string(c.channels) + "-" +
                           std::to_string(c.rate) + ".wav";
        Encoded e = encodeWithLibsndfile(c.channels, c.rate, c.frames, path);
        decodeWithLibsndfile(path, e);
        std::remove(path.c_str());
        // A failed assertion in the helper returns from the helper alone; this stops the test in
        // that case, as frames is then still 0.
        ASSERT_GT(e.frames, 0) << name;

        std::vector<uint8_t> file = e.file;
        if (c.partialBlock) {
            // Half a block more in the data chunk: it must be dropped.
            size_t at = dataLengthOffset(file);
            // Checks that the data chunk reaches the end of the file, because the extra bytes are
            // appended there and must fall inside it.
            ASSERT_EQ(at + 4 + (file[at] | file[at + 1] << 8 | file[at + 2] << 16), file.size()) << name;
            uint32_t length = uint32_t(file.size() - at - 4);
            // The block align lies at 32 because the fmt chunk comes first: its fields start at 20
            // and this one is 12 bytes into them.
            uint16_t align = uint16_t(file[32] | file[33] << 8);
            // Appends the first half of the last block. The bytes are taken from e.file, since
            // inserting a range of a vector into itself is not allowed.
            file.insert(file.end(), e.file.end() - align, e.file.end() - align / 2);
            length += align / 2;
            std::memcpy(file.data() + at, &length, 4);
        }
        WaveResource w;
        ASSERT_EQ(w.loadFromBytes(file), kSoundLoaded) << name;
        EXPECT_EQ(w.frames, e.frames) << name;
        EXPECT_EQ(w.stereo, c.channels == 2) << name;

        size_t at = dataLengthOffset(e.file);
        // The blocks of the unextended file, so the samples can be compared one to one with
        // libsndfile's.
        std::span<const uint8_t> body(e.file.data() + at + 4, e.file.size() - at - 4);
        std::vector<uint8_t> floored;
        std::array<AdpcmChannel, 2> state{};
        // Starts from a fresh state and uses the format parsed by the loader; just the rounding
        // differs from what loadFromBytes did.
        ASSERT_EQ(decodeMsAdpcm(body, w.format, floored, state, AdpcmRounding::Floor), kSoundLoaded);
        std::vector<int16_t> ours(floored.size() / 2);
        std::memcpy(ours.data(), floored.data(), floored.size());
        EXPECT_EQ(ours, e.samples) << name << ", block align " << w.format.blockAlign;

        // Truncating instead of flooring drifts a little from the encoder's own reconstruction; it must
        // stay as close to the encoded signal as libsndfile's decoding is.
        std::vector<int16_t> truncated = samplesOf(w);
        ASSERT_EQ(truncated.size(), ours.size()) << name;
        double errorOurs = 0, errorTheirs = 0;
        // The decoded length may differ from that of the signal, so the comparison covers what
        // both have.
        for (size_t i = 0; i < std::min(ours.size(), e.signal.size()); ++i) {
            errorOurs += std::pow(truncated[i] - e.signal[i], 2.0);
            errorTheirs += std::pow(e.samples[i] - e.signal[i], 2.0);
        }
        // The sums are of squared differences, and the truncated decoding may exceed libsndfile's
        // by a tenth at most.
        EXPECT_LT(errorOurs, errorTheirs * 1.1) << name;
    }
}

TEST(ModuleResource, AcceptsModuleSignaturesOnly) {
    // An empty channel count means the signature is refused. The digits in front of CHN and CH
    // give the count, while M.K. and M!K! stand for four channels.
    struct Case {
        const char *signature;
        std::optional<int> channels;
    } cases[] = {{"M.K.", 4},
                 {"M!K!", 4},
                 {"6CHN", 6},
                 {"8CHN", 8},
                 {"16CH", 16},
                 {"32CH", 32},
                 {"FLT4", std::nullopt},
                 {"CD81", std::nullopt},
                 {"xCHN", std::nullopt},
                 {"\0\0\0\0", std::nullopt}};
    for (const auto &c : cases) {
        // The fixture copies exactly four bytes, so the signature made of zero bytes works
        // although it looks empty as a C string.
        auto file = makeModule(c.signature);
        EXPECT_EQ(moduleChannels(file), c.channels) << c.signature;
        ModuleResource m;
        EXPECT_EQ(m.loadFromBytes(file), c.channels ? kSoundLoaded : kSoundUnsupported) << c.signature;
        EXPECT_EQ(m.ownsData, c.channels ? 1 : 0);
        if (c.channels) {
            EXPECT_EQ(m.data->size(), file.size());
            EXPECT_EQ(m.baseRate, 44100);
            EXPECT_EQ(m.playRate, 44100);
            EXPECT_EQ(m.isMusic, 1);
            EXPECT_EQ(m.balance, 255);
        }
    }
    auto truncated = makeModule();
    // The signature takes the bytes 1080 to 1083, so a file of 1083 bytes lacks its last letter.
    truncated.resize(1083);
    ModuleResource m;
    EXPECT_EQ(m.loadFromBytes(truncated), kSoundUnsupported);
}

} // namespace

namespace {

std::vector<uint8_t> readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// sox has its own MS ADPCM encoder and decoder; where it is installed it is a second oracle.
TEST(WaveResource, AdpcmMatchesSox) {
    if (std::system("sox --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no sox";
    for (int channels : {1, 2}) {
        std::string wav = testing::TempDir() + "sox-" + std::to_string(channels) + ".wav";
        std::string raw = wav + ".raw";
        // The first command makes 0.3 s of two sine tones and encodes them; the second has sox
        // decode its own file to raw signed 16-bit samples, low byte first. Joined by &&, a
        // failure of either one gives a nonzero result.
        std::string make = "sox -n -r 22050 -c " + std::to_string(channels) + " -e ms-adpcm " + wav +
                           " synth 0.3 sine 440 sine 1234 gain -3 && sox " + wav +
                           " -t raw -e signed -b 16 -L " + raw;
        ASSERT_EQ(std::system(make.c_str()), 0);
        auto file = readFile(wav);
        auto theirs = readFile(raw);
        std::remove(wav.c_str());
        std::remove(raw.c_str());
        WaveResource w;
        ASSERT_EQ(w.loadFromBytes(file), kSoundLoaded);
        // The raw file has no header, so its size is frames * channels * 2 bytes.
        EXPECT_EQ(size_t(w.frames) * channels * 2, theirs.size());
        size_t at = dataLengthOffset(file);
        std::vector<uint8_t> floored;
        std::array<AdpcmChannel, 2> state{};
        // Takes everything after the length field as blocks, so the data chunk has to be the last
        // one in the file.
        ASSERT_EQ(
            decodeMsAdpcm(std::span(file).subspan(at + 4), w.format, floored, state, AdpcmRounding::Floor),
            kSoundLoaded);
        // Both sides are 16-bit samples stored low byte first, so the bytes can be compared
        // directly.
        EXPECT_EQ(floored, theirs) << channels << " channels";
    }
}

} // namespace
