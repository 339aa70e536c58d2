#pragma once
// Animator descriptions in the asset files: states bound to clips and the transitions between
// them. Every mistake is a content error naming the file and the field.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets.h"
#include "engine/content.h"

namespace pounce {

// Reads one entry of an "animators" section of `file` into `out`; its clips are found later.
std::optional<ContentError> readAnimator(const std::string& file, const nlohmann::json& entry,
                                         AnimatorController& out);
// Binds each state to its clip, once every asset file is read.
std::optional<ContentError> findAnimatorClips(AnimatorController& animator, const std::string& file,
                                              const AssetTable& assets);

}  // namespace pounce
