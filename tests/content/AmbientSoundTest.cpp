// The courses' ambient sounds, as the game meets them in its sounds folder: each course's fragment names one
// that exists and loads with the game's own wave reader at the speaker's rate, and each loops without a
// seam: the jump from its last sample back to its first is no bigger than its ordinary steps, and its level
// at the end matches its level at the start.

#include "content/ContentCheck.h"

#include "devices/WaveResource.h"
#include "framework/PropertyTable.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

using namespace quillet;
namespace fs = std::filesystem;

namespace {

const fs::path kResources = fs::path(QUILLET_BINARY_DIR) / "resources";

std::vector<double> samplesOf(const WaveResource &wave) {
    std::vector<double> out;
    const auto &bytes = *wave.data;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(double(int16_t(uint16_t(bytes[i] | bytes[i + 1] << 8))));
    return out;
}

double rms(const std::vector<double> &s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += s[i] * s[i];
    return std::sqrt(sum / double(count));
}

using AmbientSounds = contentcheck::ContentCheck;

} // namespace

TEST_F(AmbientSounds, EveryCourseNamesALoopThatLoadsAndRunsOnWithoutASeam) {
    std::vector<fs::path> courses;
    for (const auto &entry : fs::directory_iterator(kResources / "scenes"))
        if (fs::exists(entry.path() / "courseGrps.properties"))
            courses.push_back(entry.path());
    ASSERT_EQ(courses.size(), 3u);
    for (const fs::path &course : courses) {
        SCOPED_TRACE(course.filename().string());
        PropertyTable fragment;
        ASSERT_TRUE(fragment.load(platform::devicePath(course.string()), u"courseGrps.properties"));
        const auto src = fragment.getValue(u"scene.envSound", u"src");
        ASSERT_TRUE(src);
        // The fragment names the file from the course folder: "..\..\sounds\NAME.wav".
        const std::u16string name = src->substr(src->find_last_of(u'\\') + 1);
        WaveResource wave;
        ASSERT_EQ(wave.load(platform::devicePath((kResources / "sounds").string()), name), kSoundLoaded);
        EXPECT_EQ(wave.baseRate, 8000); // what the speaker mixes at: nothing is lost or made up by resampling
        EXPECT_FALSE(wave.stereo);
        EXPECT_FALSE(wave.eightBit);
        EXPECT_GE(wave.frames, 4 * 8000); // long enough that the loop is not heard as one
        EXPECT_LE(wave.frames, 10 * 8000);

        const std::vector<double> s = samplesOf(wave);
        ASSERT_EQ(s.size(), size_t(wave.frames));
        std::vector<double> steps;
        for (size_t i = 1; i < s.size(); ++i)
            steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        const double typical = steps[steps.size() * 9 / 10];
        EXPECT_GT(typical, 20.0); // not silence
        EXPECT_LE(std::abs(s.front() - s.back()), typical);
        const double peak = std::max(std::abs(*std::min_element(s.begin(), s.end())),
                                     std::abs(*std::max_element(s.begin(), s.end())));
        EXPECT_LT(peak, 30000.0); // room left for the effects mixed over it
        const size_t tenth = 800;
        const double head = rms(s, 0, tenth), tail = rms(s, s.size() - tenth, tenth);
        EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.0);
    }
}
