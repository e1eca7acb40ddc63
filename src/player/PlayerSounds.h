// The sounds the vehicle asks for: a coin, an explosion, a picked-up power-up. They belong to the
// audio manager (AudioManager::Instance: PlayCoinCollected, PlayExplosion, PlayPowerupCollected).
#pragma once

namespace dd {

// AUDIO CALL SITE: the audio manager is not part of the game yet. When it is, each of these
// calls its operation on AudioManager::Instance when that is set; until then they play nothing.
struct PlayerSounds {
    static void CoinCollected() {}
    static void Explosion() {}
    static void PowerupCollected() {}
};

}  // namespace dd
