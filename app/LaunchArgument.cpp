/*
 * Converts between the text of a launch argument and the state of a round. On the way in,
 * findLaunchArgument cuts out the text, classifyLaunchArgument picks its form and the parser for
 * that form reads it; on the way out, the writers build a line that starts with "ARG:". Nothing is
 * escaped, so the format holds together only because player names pass through sanitisePlayerName
 * before they are written. The round-start and next-hole writers just fill seats and leave the
 * text to writeNewHoleArgument.
 */
#include "app/LaunchArgument.h"

#include "framework/ValueList.h"

namespace quillet {

namespace {

std::u16string numbered(std::u16string_view stem, int index) {
    return std::u16string(stem) + writeInteger(index);
}

// Calls visit(key, value) for every item of text cut at itemSeparator and split at the first
// keySeparator; items without one are skipped.
template <typename Visit>
void forEachItem(std::u16string_view text, char16_t itemSeparator, char16_t keySeparator, Visit visit) {
    // The bound includes the end of the text, so the empty item after a trailing separator is
    // looked at too and skipped for want of a key. The last item sets at to size + 1, which ends
    // the loop.
    for (size_t at = 0; at <= text.size();) {
        const size_t next = std::min(text.find(itemSeparator, at), text.size());
        const std::u16string_view item = text.substr(at, next - at);
        const size_t split = item.find(keySeparator);
        // Only the key loses its blanks; the value is passed on as it stands, later key separators
        // included. With "=", the item " a=b=c" gives key "a" and value "b=c".
        if (split != std::u16string_view::npos)
            visit(stripBlanks(item.substr(0, split)), item.substr(split + 1));
        at = next + 1;
    }
}

void appendScores(std::u16string &text, const std::array<int32_t, kHoleCount> &scores) {
    for (int32_t strokes : scores) {
        text += writeInteger(strokes);
        text += u';';
    }
    // Takes off the last ";", so nine scores have eight separators and the caller can add its own
    // ",".
    removeTrailingSeparator(text);
}

} // namespace

std::string_view launchFormName(LaunchForm form) {
    switch (form) {
    case LaunchForm::NewHole:
        return "newhole";
    case LaunchForm::Slot:
        return "slot";
    case LaunchForm::Results:
        return "results";
    case LaunchForm::Template:
        break;
    }
    return "template";
}

std::u16string findLaunchArgument(std::u16string_view commandLine) {
    const size_t at = commandLine.find(u"ARG:");
    if (at == std::u16string_view::npos)
        return u"cover";
    std::u16string_view rest = commandLine.substr(at + 4);
    // With no line break the search gives npos and the whole rest is kept. An "ARG:" with nothing
    // after it gives an empty text, not "cover".
    return std::u16string(rest.substr(0, rest.find_first_of(u"\r\n")));
}

LaunchForm classifyLaunchArgument(std::u16string_view argument) {
    // Must come before the "slot" test, so that a new hole whose course name contains "slot" is
    // not taken for a saved game. A results argument has "course:" with a colon and passes by.
    if (argument.find(u"course=") != std::u16string_view::npos)
        return LaunchForm::NewHole;
    if (argument.find(u"slot") != std::u16string_view::npos)
        return LaunchForm::Slot;
    if (argument.find(u"round:results") != std::u16string_view::npos)
        return LaunchForm::Results;
    return LaunchForm::Template;
}

bool NewHoleArgument::isPlayable() const {
    if (!hasCourse || course.empty() || hole < 1 || hole > kHoleCount || players.empty())
        return false;
    for (const ActivePlayer &player : players) {
        // players is packed while seats is not, so the seat number stored in the player is the
        // index to use. Only presence counts: an empty name passes.
        if (!seats[player.seat].hasName || !seats[player.seat].hasScores)
            return false;
    }
    return true;
}

NewHoleArgument parseNewHoleArgument(std::u16string_view argument) {
    NewHoleArgument result;
    forEachItem(argument, u',', u'=', [&](std::u16string_view key, std::u16string_view value) {
        if (key == u"course") {
            result.course = value;
            result.hasCourse = true;
        } else if (key == u"hole") {
            // No range check here; isPlayable later refuses a hole outside 1 to 9.
            result.hole = value.empty() ? 1 : readInteger(value);
        }
        for (int seat = 0; seat < kSeatCount; ++seat) {
            SeatEntry &entry = result.seats[seat];
            if (key == numbered(u"CharacterSelected", seat)) {
                entry.character = value.empty() ? -1 : readInteger(value);
            } else if (key == numbered(u"PlayerName", seat)) {
                entry.name = value;
                entry.hasName = true;
            } else if (key == numbered(u"PlayerScores", seat)) {
                // Clearing first means that a short list leaves zeros for the remaining holes and
                // a repeated key keeps nothing of the earlier list. "4;3" gives 4, 3 and seven
                // zeros; entries past the ninth are ignored.
                entry.scores.fill(0);
                entry.hasScores = true;
                size_t hole = 0;
                for (size_t at = 0; at <= value.size() && hole < kHoleCount; ++hole) {
                    const size_t next = std::min(value.find(u';', at), value.size());
                    entry.scores[hole] = readInteger(value.substr(at, next - at));
                    at = next + 1;
                }
            }
        }
    });
    for (int seat = 0; seat < kSeatCount; ++seat) {
        const SeatEntry &entry = result.seats[seat];
        // A seat the argument never mentions keeps character -1 and so counts as a player. It has
        // no name or scores, which makes isPlayable refuse the whole argument; an empty seat has
        // to be written as 0.
        if (entry.character != 0)
            result.players.push_back({seat, entry.character, entry.name, entry.scores});
    }
    return result;
}

std::u16string parseSlotKey(std::u16string_view argument) {
    const size_t at = argument.find(u"slot");
    if (at == std::u16string_view::npos)
        return {};
    // Skips the four letters of "slot", then takes the digits: "slot12,x" gives "slot12", and
    // "slot" without digits gives just "slot".
    size_t end = at + 4;
    while (end < argument.size() && argument[end] >= u'0' && argument[end] <= u'9')
        ++end;
    return std::u16string(argument.substr(at, end - at));
}

ResultsArgument parseResultsArgument(std::u16string_view argument) {
    ResultsArgument result;
    forEachItem(argument, u',', u':', [&](std::u16string_view key, std::u16string_view value) {
        result.items.emplace_back(key, value);
        if (key == u"course")
            result.course = value;
    });
    // Returns the first match as a pointer into result.items, so items must not grow while such a
    // pointer is in use.
    auto find = [&](const std::u16string &key) -> const std::u16string * {
        for (const auto &item : result.items) {
            if (item.first == key)
                return &item.second;
        }
        return nullptr;
    };
    // Stops at the first missing rank: with name0 and name2 only name0 is taken. A name without a
    // score gets 0.
    for (int rank = 0; rank < kSeatCount; ++rank) {
        const std::u16string *name = find(numbered(u"name", rank));
        if (!name)
            break;
        const std::u16string *score = find(numbered(u"totalScore", rank));
        result.ranking.push_back({*name, score ? readInteger(*score) : 0});
    }
    return result;
}

// --- writers ----------------------------------------------------------------------------------------

void removeTrailingSeparator(std::u16string &text) {
    while (!text.empty() && isBlankOrTab(text.back()))
        text.pop_back();
    if (!text.empty() && (text.back() == u';' || text.back() == u','))
        text.pop_back();
}

bool isRefusedNameCharacter(char16_t c) {
    switch (c) {
    case u',':
    case u';':
    case u'=':
    case u':':
    case u'{':
    case u'}':
    case u'\\':
        return true;
    default:
        // Control characters include the line breaks at which findLaunchArgument would cut the
        // argument short.
        return c < 0x20 || c == 0x7F;
    }
}

bool isAcceptablePlayerName(std::u16string_view name) {
    for (char16_t c : name) {
        if (isRefusedNameCharacter(c))
            return false;
    }
    // A name containing "slot" is accepted here; sanitisePlayerName changes it on writing.
    return name.find(u"//") == std::u16string_view::npos;
}

std::u16string sanitisePlayerName(std::u16string_view name) {
    std::u16string result(stripBlanks(name));
    for (size_t i = 0; i < result.size(); ++i) {
        // Looks at the already changed text, so in "///" only the middle slash is replaced and the
        // result is "/_/".
        if (isRefusedNameCharacter(result[i]) || (result[i] == u'/' && i > 0 && result[i - 1] == u'/'))
            result[i] = u'_';
    }
    // The search can resume at the same place because the capital "S" no longer matches there.
    for (size_t at = result.find(u"slot"); at != std::u16string::npos; at = result.find(u"slot", at))
        result[at] = u'S';
    return result;
}

std::u16string writeNewHoleArgument(std::u16string_view course, int hole,
                                    const std::array<SeatEntry, kSeatCount> &seats) {
    std::u16string text = u"ARG:course=";
    // The course is copied unchanged, so the caller must pass one without separators.
    text += course;
    text += u",hole=" + writeInteger(hole) + u",";
    // All four seats are written whatever their hasName and hasScores say; the parser sets both
    // flags again from the keys it finds.
    for (int seat = 0; seat < kSeatCount; ++seat) {
        text += numbered(u"CharacterSelected", seat) + u"=" + writeInteger(seats[seat].character) + u",";
        text += numbered(u"PlayerName", seat) + u"=" + sanitisePlayerName(seats[seat].name) + u",";
        text += numbered(u"PlayerScores", seat) + u"=";
        appendScores(text, seats[seat].scores);
        text += u',';
    }
    removeTrailingSeparator(text);
    return text;
}

std::u16string writeRoundStartArgument(std::u16string_view course,
                                       const std::array<FrontEndSeat, kSeatCount> &seats) {
    std::array<SeatEntry, kSeatCount> entries;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        entries[seat].character = seats[seat].character;
        entries[seat].name = seats[seat].name;
    }
    return writeNewHoleArgument(course, 1, entries);
}

std::u16string writeNextHoleArgument(std::u16string_view course, int nextHole,
                                     const std::vector<ActivePlayer> &players) {
    std::array<SeatEntry, kSeatCount> entries;
    for (int index = 0; index < kSeatCount; ++index) {
        // Players move up to the first seats: those from seats 0 and 2 are written as seats 0 and
        // 1. Scores move with their player.
        if (index < static_cast<int>(players.size())) {
            entries[index].character = players[index].character;
            entries[index].name = players[index].name;
            entries[index].scores = players[index].scores;
        } else {
            // Needed because a new SeatEntry starts at -1, which the parser would count as a
            // player.
            entries[index].character = 0;
            entries[index].name = u"dummy";
        }
    }
    return writeNewHoleArgument(course, nextHole, entries);
}

std::u16string writeResultsArgument(std::u16string_view course, const std::vector<ResultEntry> &ranking) {
    std::u16string text = u"ARG:round:results,";
    // Ranks follow the order of the vector, so the caller has to sort it first.
    for (size_t rank = 0; rank < ranking.size(); ++rank) {
        text +=
            numbered(u"name", static_cast<int>(rank)) + u":" + sanitisePlayerName(ranking[rank].name) + u",";
        text += numbered(u"totalScore", static_cast<int>(rank)) + u":" +
                writeInteger(ranking[rank].totalScore) + u",";
    }
    text += u"course:";
    text += course;
    removeTrailingSeparator(text);
    return text;
}

} // namespace quillet
