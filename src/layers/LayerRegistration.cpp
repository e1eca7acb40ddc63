// Registers the spawn layers' component types with the scene loader.
#include "platform/Describe.h"

namespace dd {

void registerLayerTypes() {}

}  // namespace dd
