#include "engine/app/app_services.h"

namespace engine {

AppServices::AppServices(Engine& engine) : engine_(engine) {}

}  // namespace engine
