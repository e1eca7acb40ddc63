// Registers the run core's component types with the scene loader.
#include "platform/Describe.h"

namespace dd {

void registerCoreTypes() {}

}  // namespace dd
