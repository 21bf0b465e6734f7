/*
 * Wraps the media download and page probe bodies in the lambdas that the engine's options hold.
 * Each lambda keeps its own copy of the shared pointer, so the services stay alive as long as the
 * engine keeps that lambda.
 */
#include "media/media_seams.hpp"

#include "media/run/media_download.hpp"
#include "media/probe/media_probe.hpp"

namespace qvn {

void install_media_seams(EngineOptions& options, std::shared_ptr<const MediaServices> services) {
    options.media_runner = [services](Engine& engine, const std::string& cookie_browser, const JobShared& job,
                                      std::uint64_t id) {
        return run_media_download(engine, *services, cookie_browser, job, id);
    };
    options.media_prober = [services](const std::shared_ptr<Engine>& engine, const std::string& link,
                                      const std::shared_ptr<ProbeSlot>& slot, std::stop_token stop) {
        run_media_probe(link, slot, engine, *services, stop);
    };
}

}  // namespace qvn
