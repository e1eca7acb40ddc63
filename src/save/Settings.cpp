// Reading, checking and writing the player's settings, and handing them to the engine. A stored
// value the game cannot use counts as its default and is named in the log; the store's other
// values are never touched by a setting.
#include "save/Settings.h"

#include <algorithm>

#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/scene/World.h"
#include "platform/store/PreferenceStore.h"

namespace dd {
namespace {

// Turns six preference keys into the static fields of Settings and back again. Those fields are
// the one shared state: Load fills them from the store, BindKey and DefaultKeys change the key
// lists in memory, Save writes them out, and Apply passes them to the engine. None of these calls
// another of the four main steps, so a change is heard or felt after Apply and outlasts the
// process after Save. Key lists travel as one text each, and DecodeKeys accepts only names that
// Bindable accepts, so both must agree on what a name may contain.
constexpr std::string_view kMusicKey = "Music Volume";
constexpr std::string_view kEffectsKey = "Effects Volume";
constexpr std::string_view kMotionKey = "Reduced Motion";
constexpr std::string_view kThrustKey = "Thrust Toggle";
constexpr std::string_view kFire1KeysKey = "Keys Fire1";
constexpr std::string_view kBackKeysKey = "Keys Back";
constexpr char kKeySeparator = '\t';

// Both bounds are inclusive. For a volume (0 to 10, fallback 10) a stored 10 passes, while 11 is
// logged and read as 10. The bad value stays in the store until the next Save overwrites it.
int readRange(const PreferenceStore& prefs, std::string_view key, int low, int high, int fallback) {
    if (!prefs.has(key)) {
        return fallback;
    }
    const int value = prefs.getInt(key, fallback);
    if (value < low || value > high) {
        Log::warning("The setting \"%.*s\" was %d, not %d to %d; it is %d again",
                     static_cast<int>(key.size()), key.data(), value, low, high, fallback);
        return fallback;
    }
    return value;
}

// A list is taken whole or not at all: one unusable name brings back the action's default keys
// rather than a shortened list.
std::vector<std::string> readKeys(const PreferenceStore& prefs, std::string_view key,
                                  KeyAction action) {
    const std::vector<std::string>& fallback = Input::defaultKeys(action);
    if (!prefs.has(key)) {
        return fallback;
    }
    std::vector<std::string> keys;
    if (!Settings::DecodeKeys(prefs.getString(key), keys)) {
        Log::warning("The setting \"%.*s\" does not read as keys; the default keys are back",
                     static_cast<int>(key.size()), key.data());
        return fallback;
    }
    return keys;
}

// Names are compared exactly, so upper and lower case differ. An empty list shares nothing.
bool shares(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::any_of(a.begin(), a.end(), [&b](const std::string& k) {
        return std::find(b.begin(), b.end(), k) != b.end();
    });
}

}  // namespace

// Without a store the fields keep whatever they hold now; they are not put back to defaults.
void Settings::Load() {
    PreferenceStore* prefs = PreferenceStore::shared();
    if (prefs == nullptr) {
        return;
    }
    musicVolume = readRange(*prefs, kMusicKey, 0, kVolumeSteps, kVolumeSteps);
    effectsVolume = readRange(*prefs, kEffectsKey, 0, kVolumeSteps, kVolumeSteps);
    // The range check leaves only 0 or 1, so a stored 2 is reported and read as off instead of
    // counting as true.
    reducedMotion = readRange(*prefs, kMotionKey, 0, 1, 0) == 1;
    thrustToggles = readRange(*prefs, kThrustKey, 0, 1, 0) == 1;
    fire1Keys = readKeys(*prefs, kFire1KeysKey, KeyAction::Fire1);
    backKeys = readKeys(*prefs, kBackKeysKey, KeyAction::Back);
    // This has to wait until both lists are read, because each can be valid alone and still clash,
    // for example a stored "Fire1" list against the defaults of an absent back list. Both go back
    // together: resetting one could leave it clashing with the other's stored keys.
    if (shares(fire1Keys, backKeys)) {
        Log::warning(
            "The settings bind one key to both \"Fire1\" and back; the default keys are "
            "back");
        fire1Keys = Input::defaultKeys(KeyAction::Fire1);
        backKeys = Input::defaultKeys(KeyAction::Back);
    }
}

// Writes all six keys, changed or not, then flushes once at the end so that they reach the disk
// together.
void Settings::Save() {
    PreferenceStore* prefs = PreferenceStore::shared();
    if (prefs == nullptr) {
        return;
    }
    prefs->setInt(kMusicKey, musicVolume);
    prefs->setInt(kEffectsKey, effectsVolume);
    prefs->setInt(kMotionKey, reducedMotion ? 1 : 0);
    prefs->setInt(kThrustKey, thrustToggles ? 1 : 0);
    prefs->setString(kFire1KeysKey, EncodeKeys(fire1Keys));
    prefs->setString(kBackKeysKey, EncodeKeys(backKeys));
    prefs->flush();
}

void Settings::Apply(World& world) {
    // A world without a backend skips the volumes alone; the particle share and the input settings
    // below are still applied.
    if (Backend* backend = world.backend()) {
        backend->setVolumes(VolumeLevel(musicVolume), VolumeLevel(effectsVolume));
    }
    // The density is a static of the emitter class, so it is not tied to this world and stays
    // until the next Apply or Reset.
    ParticleEmitter::density = reducedMotion ? kReducedParticles : 1.0f;
    // The input is told only about a real difference, so applying unchanged settings leaves its
    // bindings alone. The comparison includes the order of the keys.
    if (world.input.keys(KeyAction::Fire1) != fire1Keys) {
        world.input.setKeys(KeyAction::Fire1, fire1Keys);
    }
    if (world.input.keys(KeyAction::Back) != backKeys) {
        world.input.setKeys(KeyAction::Back, backKeys);
    }
    if (world.input.thrustToggles() != thrustToggles) {
        world.input.setThrustToggles(thrustToggles);
    }
}

// The step count is clamped first, then its share is squared: 7 steps give 0.7 * 0.7 = 0.49, and
// 12 counts as 10 and gives 1.
float Settings::VolumeLevel(int steps) {
    const float share =
        static_cast<float>(std::clamp(steps, 0, kVolumeSteps)) / static_cast<float>(kVolumeSteps);
    return share * share;
}

// Refusing control characters also keeps the tab out of every name, and that is what lets
// DecodeKeys split a stored list without any escaping.
bool Settings::Bindable(std::string_view key) {
    if (key.empty() || key.size() > Input::kMaxKeyName || key == "F11") {
        return false;
    }
    return std::all_of(key.begin(), key.end(), [](char c) {
        // Where char is signed, a byte from 0x80 up would be negative and fail the test below; as
        // unsigned it passes, so names in UTF-8 are accepted.
        auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u != 0x7f;
    });
}

// With "Fire1" on A and B and back on C alone, binding C to "Fire1" leaves "Fire1" on C and gives
// back A. Had back held C and D, it would simply keep D. Only memory changes: the caller still has
// to call Apply and Save.
bool Settings::BindKey(KeyAction action, std::string_view key) {
    if (!Bindable(key)) {
        return false;
    }
    std::vector<std::string>& mine = action == KeyAction::Fire1 ? fire1Keys : backKeys;
    std::vector<std::string>& other = action == KeyAction::Fire1 ? backKeys : fire1Keys;
    // A copy, since `key` may view a string inside one of the two lists that are changed below.
    const std::string given(key);
    // Read before `mine` is replaced, because it may be handed to the other action.
    std::string previous = mine.empty() ? std::string() : mine.front();
    std::erase(other, given);
    if (other.empty()) {
        if (previous.empty() || previous == given) {
            // Nothing to hand over: the other action keeps its own default keys, less this one.
            other =
                Input::defaultKeys(action == KeyAction::Fire1 ? KeyAction::Back : KeyAction::Fire1);
            std::erase(other, given);
        } else {
            other = {previous};
        }
    }
    mine = {given};
    return true;
}

void Settings::DefaultKeys() {
    fire1Keys = Input::defaultKeys(KeyAction::Fire1);
    backKeys = Input::defaultKeys(KeyAction::Back);
}

// Text for display only; DecodeKeys reads the tab-separated form, not this one.
std::string Settings::KeysText(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& k : keys) {
        if (!text.empty()) {
            text += ", ";
        }
        text += k;
    }
    return text;
}

// An empty list gives an empty text, which DecodeKeys refuses, so it comes back from the store as
// the default keys.
std::string Settings::EncodeKeys(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& k : keys) {
        if (!text.empty()) {
            text += kKeySeparator;
        }
        text += k;
    }
    return text;
}

// `keys` is written only when the whole text has been read, so a refused text leaves the caller's
// list as it was. Duplicates and a ninth name are refused.
bool Settings::DecodeKeys(std::string_view text, std::vector<std::string>& keys) {
    constexpr std::size_t kMostKeys = 8;
    std::vector<std::string> read;
    // The second condition lets an empty text in once, so that its empty name is refused by
    // Bindable instead of passing as an empty list.
    while (!text.empty() || read.empty()) {
        const std::size_t end = text.find(kKeySeparator);
        // Without a further separator `end` is npos, and substr then takes the whole rest as the
        // last name.
        const std::string_view key = text.substr(0, end);
        if (!Bindable(key) || read.size() == kMostKeys ||
            std::find(read.begin(), read.end(), key) != read.end()) {
            return false;
        }
        read.emplace_back(key);
        if (end == std::string_view::npos) {
            break;
        }
        text = text.substr(end + 1);
        if (text.empty()) {
            return false;  // a list never ends in a separator
        }
    }
    keys = std::move(read);
    return true;
}

// Changes memory only: the store keeps its keys, and a world's input keeps its bindings until
// Apply.
void Settings::Reset() {
    musicVolume = kVolumeSteps;
    effectsVolume = kVolumeSteps;
    reducedMotion = false;
    thrustToggles = false;
    DefaultKeys();
    ParticleEmitter::density = 1.0f;
}

}  // namespace dd
