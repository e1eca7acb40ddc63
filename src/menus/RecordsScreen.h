// The records screen: the ten best runs (distance, coins, date) and the record of play (runs,
// distance, coins, missions, power-ups, time played, the longest run), written as a player reads
// them, and the way back to the menu.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/sequence/Sequence.h"

namespace dd {

class Text;

class RecordsScreen : public Component {
    DD_COMPONENT(RecordsScreen)
  public:
    // Set in the scene: per place of the best runs, its distance, coins and date columns, and
    // one text per total in the order runs, distance, coins, missions, power-ups, time played,
    // longest run.
    std::vector<Text*> bestRunTexts;
    std::vector<Text*> bestRunCoins;
    std::vector<Text*> bestRunDates;
    std::vector<Text*> totalTexts;
    // Shown instead of the list before any run has been finished.
    Text* emptyText = nullptr;

    void onStart() override;
    // Refills every text from the saved record.
    void Show();
    // Goes to the named scene after the menus' 1 s wait.
    void LoadLevel(const std::string& name);

    void describe(Describer& d) override;

    // How the screen writes numbers: 12,345; "3 h 07 min"; "4 min 05 s".
    static std::string Thousands(int value);
    static std::string HoursAndMinutes(int seconds);
    static std::string MinutesAndSeconds(int seconds);

  private:
    static Sequence LeaveSequence(RecordsScreen* self, std::string name);
};

}  // namespace dd
