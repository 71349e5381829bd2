#pragma once

// The parts of a scene that the simulated Mac's services keep, beside its desktop (`SimScene`):
//
//   "permissions": {"screenRecording": true},      whether windows may be captured (false unless given)
//   "preferences": {"com.apple.AppleMultitouchTrackpad": {"TrackpadThreeFingerHorizSwipeGesture": 0}},
//                                                  other domains' settings as the system keeps them:
//                                                  Booleans, numbers and texts, written over what the
//                                                  home holds
//   "trackpads": 1                                 trackpads connected (none unless given)

#include "Platform/Sim/SimScene.h"
#include "Platform/Sim/SimServices.h"

#include <nlohmann/json.hpp>

#include <expected>

namespace norvale::sim {

class SimSceneServices {
public:
    static std::expected<void, SceneFailure> load(const nlohmann::json& scene, SimServices& services);
};

}  // namespace norvale::sim
