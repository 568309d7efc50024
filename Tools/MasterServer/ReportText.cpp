/*
 * Turns the reports of game servers into single lines of text for the log, as a report name
 * followed by key=value pairs. Strings are quoted and escaped and lists are put in brackets, so
 * spaces or line breaks in a peer's text cannot be mistaken for the start of another field or
 * record.
 */
#include "MasterServer/ReportText.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace veltrane::master {

namespace {

// A quote or backslash gets a backslash before it, and a control character becomes its hexadecimal
// code, so a tab is written as \x09. Bytes from 0x80 up pass unchanged, which keeps UTF-8 names
// readable.
std::string quote(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char character : text) {
        if (character == '"' || character == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(character);
        } else if (character < 0x20 || character == 0x7F) {
            // Needs five bytes: the backslash, the x, two digits and the terminating null.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", character);
            quoted += escaped;
        } else {
            quoted += static_cast<char>(character);
        }
    }
    return quoted + "\"";
}

// Numbers of every width as decimal, bytes included.
template <class Number>
std::string number(Number value) {
    // The explicit cast gives flags as 0 or 1 and would also take scoped enumerations, which do
    // not convert by themselves.
    return std::to_string(static_cast<long long>(value));
}

// Overload resolution prefers this to the template below for strings, which number() could not
// convert. Names A and B give ["A","B"], and an empty list gives [].
std::string listOf(const std::vector<std::string>& texts) {
    std::string list = "[";
    for (std::size_t index = 0; index < texts.size(); ++index) {
        list += (index == 0 ? "" : ",") + quote(texts[index]);
    }
    return list + "]";
}

// The values stand bare between the commas, as in [3,0,5].
template <class Number>
std::string listOf(const std::vector<Number>& values) {
    std::string list = "[";
    for (std::size_t index = 0; index < values.size(); ++index) {
        list += (index == 0 ? "" : ",") + number(values[index]);
    }
    return list + "]";
}

}  // namespace

// The server replaces the host before it calls this, so the line shows where the report came from
// and not what the game server wrote.
std::string describe(const veltrane::shared::core::GameListing& listing) {
    return "GameListingReport host=" + quote(listing.host) + " port=" + number(listing.port) +
           " name=" + quote(listing.name) + " turn=" + number(listing.turn) +
           " maxTurns=" + number(listing.maxTurns) +
           " activePlayerCount=" + number(listing.activePlayerCount) +
           " playerSlotCount=" + number(listing.playerSlotCount) +
           " openSlotCount=" + number(listing.openSlotCount) +
           " passwordProtected=" + number(listing.passwordProtected) +
           " gameOver=" + number(listing.gameOver) + " ruleSet=" + number(listing.ruleSet) +
           " climate=" + number(listing.climate) + " reserved=" + number(listing.reserved) +
           " ranked=" + number(listing.ranked) + " playerNames=" + listOf(listing.playerNames) +
           " empires=" + listOf(listing.empires) + " playerStates=" + listOf(listing.playerStates) +
           " accountIDs=" + listOf(listing.accountIDs);
}

// The server has checked that accounts, rating changes and victories are equally long, so entries
// at the same position belong to the same account.
std::string describe(const veltrane::shared::core::StatisticsReport& report) {
    return "GameStatisticsReport duration=" + number(report.duration) +
           " serverName=" + quote(report.serverName) + " accountIDs=" + listOf(report.accountIDs) +
           " ratingChanges=" + listOf(report.ratingChanges) + " victories=" + listOf(report.victories) +
           " startTime=" + quote(report.startTime) + " turns=" + number(report.turns);
}

// Both lists are written as received, each with its own length.
std::string describe(const veltrane::shared::core::RankedGameReport& report) {
    return "RankedGameReport playerIDs=" + listOf(report.playerIDs) +
           " accountIDs=" + listOf(report.accountIDs);
}

}  // namespace veltrane::master
