/*
 * Places the event file in the data folder; an empty folder gives an empty path, not a file in the
 * working directory.
 */
#include "engine/services/local_services.h"

namespace engine {

LocalServices::LocalServices(const std::filesystem::path& dataDirectory)
    : file_(dataDirectory.empty() ? std::filesystem::path() : dataDirectory / kFileName) {}

}  // namespace engine
