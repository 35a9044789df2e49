/*
 * Parses a course's line from the score table into name and score pairs, then writes them into the
 * page's numbered text sprites. The file is read afresh on each call, and nothing is kept between
 * calls.
 */
#include "game/BestScores.h"

#include "framework/Canvas.h"
#include "framework/PropertyTable.h"
#include "scene/Sprite.h"

#include <string>

namespace quillet {

namespace {

std::u16string numbered(std::u16string_view stem, int n) {
    std::u16string key(stem);
    const std::string digits = std::to_string(n);
    key.append(digits.begin(), digits.end());
    return key;
}

void setSpriteText(Canvas &page, std::u16string_view name, std::u16string_view text) {
    // The cast gives null both for a missing node and for one that is not a Sprite, so either is
    // skipped.
    if (auto *sprite = dynamic_cast<Sprite *>(page.findNode(name)))
        sprite->setText(text, true);
}

} // namespace

std::vector<BestScoreEntry> readBestScores(std::u16string_view folder, std::u16string_view courseName) {
    std::vector<BestScoreEntry> entries;
    PropertyTable table;
    if (courseName.empty() || !table.load(folder, kBestScoresFile))
        return entries;
    const std::u16string *value = table.getUnresolved(courseName);
    if (value == nullptr)
        return entries;
    // A view into the table's own string, valid only while table lives; the entries therefore copy
    // their text.
    std::u16string_view rest(*value);
    while (!rest.empty()) {
        // Without a comma, find gives npos and substr takes all that is left, which makes this the
        // last entry.
        const size_t comma = rest.find(u',');
        const std::u16string_view entry = rest.substr(0, comma);
        rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
        // Doubled or trailing commas add no row: "ANN:2,,BOB:5" gives two entries.
        if (entry.empty())
            continue;
        // Splits at the first colon, so any later one stays in the score.
        const size_t colon = entry.find(u':');
        if (colon == std::u16string_view::npos)
            entries.push_back({std::u16string(entry), u""});
        else
            entries.push_back(
                {std::u16string(entry.substr(0, colon)), std::u16string(entry.substr(colon + 1))});
    }
    return entries;
}

std::u16string scoreStatusText(std::u16string_view score) {
    // Compared as text, not as a number: only exactly "0" becomes "E".
    if (score == u"0")
        return u"E";
    if (score.find(u'-') != std::u16string_view::npos)
        return std::u16string(score);
    return u"+" + std::u16string(score);
}

void showBestScores(Canvas &page, std::u16string_view folder, std::u16string_view courseName) {
    const std::vector<BestScoreEntry> entries = readBestScores(folder, courseName);
    // Placeholders go in first because the loop below overwrites only as many rows as there are
    // entries; with three entries, rows 3 and 4 keep their dashes. Five or more entries cover
    // every row, so none are needed.
    if (entries.size() < static_cast<size_t>(kBestScoreRows))
        for (int row = 0; row < kBestScoreRows; ++row) {
            setSpriteText(page, numbered(u"ScoreName", row), u"----------");
            setSpriteText(page, numbered(u"ScoreValue", row), u"---");
        }
    for (size_t row = 0; row < entries.size() && row < static_cast<size_t>(kBestScoreRows); ++row) {
        const int n = static_cast<int>(row);
        setSpriteText(page, numbered(u"ScoreName", n), entries[row].name);
        setSpriteText(page, numbered(u"ScoreValue", n), u"");
        setSpriteText(page, numbered(u"ScoreValue", n), scoreStatusText(entries[row].score));
    }
}

} // namespace quillet
