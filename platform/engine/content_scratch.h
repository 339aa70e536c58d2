#pragma once
// The full way's compilers' working lists, which the loader keeps between compiles.
#include "engine/content.h"
#include "engine/content_compiler.h"
#include "engine/content_json.h"

namespace pounce {

struct Content::FullScratch {
    ScratchPool<JsonNode> pool;
};

}  // namespace pounce
