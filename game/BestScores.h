#pragma once
// The five best rounds of each course, kept in "scores.properties" of the GUI folder: one line per
// course, "NAME:SCORE" entries joined by ",", best first. Reading and showing them live here; the
// update at the end of a round joins them.

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Canvas;

inline constexpr std::u16string_view kBestScoresFile = u"scores.properties";
inline constexpr int kBestScoreRows = 5;

struct BestScoreEntry {
    std::u16string name;
    std::u16string score; // the round result as written: "0", "7", "-3"
};

// The entries of a course as stored, in order; empty for a missing file or a course never finished.
std::vector<BestScoreEntry> readBestScores(std::u16string_view folder, std::u16string_view courseName);

// How a round result shows: "E" for 0, "+7" for 7, "-3" for -3. A text that holds a "-" shows as it is.
std::u16string scoreStatusText(std::u16string_view score);

// Fills "ScoreName%d" and "ScoreValue%d" (0 to 4) of the page with the course's entries: dashes in
// every row when there are fewer than five, then the entries over the first rows. Rows whose objects
// the page lacks are skipped.
void showBestScores(Canvas &page, std::u16string_view folder, std::u16string_view courseName);

} // namespace quillet
