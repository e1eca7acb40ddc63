// Filling the records screen from the record of play. Numbers get thousands separators, times are
// hours and minutes (or minutes and seconds for a single run), so nothing reads as a raw count.
#include "menus/RecordsScreen.h"

#include <cstdio>
#include <string>

#include "platform/files/Describe.h"
#include "platform/media/Widgets.h"
#include "platform/scene/World.h"
#include "save/PlayRecord.h"

namespace dd {
namespace {
// Formats the saved play record as text and writes it into widgets that the scene supplies as
// lists, matched by position. Show loads the record, fills the best-run columns row by row, then
// the totals; the static formatters do the number and time layout. Leaving goes through a timed
// sequence that changes the scene after the wait.
constexpr float kLeaveWait = 1.0f;
}  // namespace

std::string RecordsScreen::Thousands(int value) {
    // Widened before negating, because the lowest int has no positive counterpart in int.
    std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: for 1234567
        // that is before index 1 (6 left) and index 4 (3 left), giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string RecordsScreen::HoursAndMinutes(int seconds) {
    // Leftover seconds are dropped: 59 gives "0 min", and 3900 is 65 minutes, shown as "1 h 05
    // min".
    int minutes = seconds / 60;
    char text[48];
    if (minutes < 60) {
        std::snprintf(text, sizeof text, "%d min", minutes);
    } else {
        std::snprintf(text, sizeof text, "%s h %02d min", Thousands(minutes / 60).c_str(),
                      minutes % 60);
    }
    return text;
}

std::string RecordsScreen::MinutesAndSeconds(int seconds) {
    char text[48];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%d s", seconds);
    } else {
        // The remainder is padded to two digits, so 125 reads "2 min 05 s".
        std::snprintf(text, sizeof text, "%s min %02d s", Thousands(seconds / 60).c_str(),
                      seconds % 60);
    }
    return text;
}

void RecordsScreen::onStart() {
    Show();
}

void RecordsScreen::Show() {
    PlayRecord::Load();
    auto fill = [](std::vector<Text*>& column, std::size_t i, const std::string& value) {
        // A column may be shorter than the record or have gaps; those cells are skipped.
        if (i < column.size() && column[i] != nullptr) {
            column[i]->text = value;
        }
    };
    for (std::size_t i = 0; i < PlayRecord::kBestRunsKept; ++i) {
        // Rows beyond the runs on record are blanked, so placeholder text from the scene does not
        // stay on screen.
        if (i >= PlayRecord::bestRunCount) {
            fill(bestRunTexts, i, "");
            fill(bestRunCoins, i, "");
            fill(bestRunDates, i, "");
            continue;
        }
        const PlayedRun& run = PlayRecord::bestRuns[i];
        fill(bestRunTexts, i, std::to_string(i + 1) + ".  " + Thousands(run.distance) + " m");
        fill(bestRunCoins, i, Thousands(run.coins));
        fill(bestRunDates, i, std::string(run.dateText()));
    }
    if (emptyText != nullptr) {
        emptyText->text.assign(PlayRecord::bestRunCount == 0 ? "No run finished yet" : "");
    }
    // The order here is the contract with the scene: entry n goes to totalTexts[n], so reordering
    // moves values under the wrong labels.
    const std::string totals[] = {
        Thousands(PlayRecord::runsPlayed),
        Thousands(PlayRecord::totalDistance) + " m",
        Thousands(PlayRecord::totalCoins),
        Thousands(PlayRecord::missionsCompleted),
        Thousands(PlayRecord::powerupsUsed),
        HoursAndMinutes(PlayRecord::secondsPlayed),
        MinutesAndSeconds(PlayRecord::longestRunSeconds),
    };
    for (std::size_t i = 0; i < totalTexts.size() && i < std::size(totals); ++i) {
        if (totalTexts[i] != nullptr) {
            totalTexts[i]->text = totals[i];
        }
    }
}

void RecordsScreen::LoadLevel(const std::string& name) {
    run(LeaveSequence(this, name), "LeaveSequence");
}

// The name is taken by value because the sequence resumes after LoadLevel has returned, when the
// caller's string may be gone.
Sequence RecordsScreen::LeaveSequence(RecordsScreen* self, std::string name) {
    co_await seconds(kLeaveWait);
    self->world().loadScene(std::move(name));
}

void RecordsScreen::describe(Describer& d) {
    Component::describe(d);
    d.field("bestRunTexts", bestRunTexts);
    d.field("bestRunCoins", bestRunCoins);
    d.field("bestRunDates", bestRunDates);
    d.field("totalTexts", totalTexts);
    d.field("emptyText", emptyText);
    d.operation<&RecordsScreen::LoadLevel>("LoadLevel");
}

}  // namespace dd
