#pragma once
// Connects the video features to the engine: the body of media downloads and of page probes.

#include <memory>

#include "engine/engine.hpp"
#include "media/media_services.hpp"

namespace qvn {

// Fills the engine's media seams. Attach the engine's runtime to `services` once it exists.
void install_media_seams(EngineOptions& options, std::shared_ptr<const MediaServices> services);

}  // namespace qvn
