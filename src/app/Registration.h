// The one place that tells the engine about the game: component types for the scene loader,
// and the class-wide state that tests reset between cases.
#pragma once

namespace dd {

// Registers every game component type with the scene loader (safe to call more than once).
void registerGameTypes();
// Puts every class-wide field of the game back to its start-of-process value.
void resetClassWideState();

}  // namespace dd
