# Each layer sees only itself and the layers below it. A target's include root is a folder of
# links to exactly those layers, so an include that points up the stack fails to compile.
set(POUNCE_LAYER_DIR_engine ${CMAKE_SOURCE_DIR}/platform/engine)
set(POUNCE_LAYER_DIR_physics ${CMAKE_SOURCE_DIR}/platform/physics)
set(POUNCE_LAYER_DIR_navigation ${CMAKE_SOURCE_DIR}/platform/navigation)
set(POUNCE_LAYER_DIR_kits ${CMAKE_SOURCE_DIR}/platform/kits)
set(POUNCE_LAYER_DIR_view ${CMAKE_SOURCE_DIR}/platform/view)
set(POUNCE_LAYER_DIR_game ${CMAKE_SOURCE_DIR}/game)
set(POUNCE_LAYER_DIR_app ${CMAKE_SOURCE_DIR}/app)

# pounce_include_root(<target> <layer>...): give <target> an include root that holds the layers.
function(pounce_include_root target)
    set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(layer IN LISTS ARGN)
        if(NOT EXISTS ${root}/${layer})
            file(CREATE_LINK ${POUNCE_LAYER_DIR_${layer}} ${root}/${layer} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PRIVATE ${root})
    pounce_precompile(${target})
endfunction()

# Most of a build's time goes to parsing the same library headers in every file: each target
# parses them once, into a precompiled header.
option(POUNCE_PCH "Precompile the library headers every target uses" ON)
function(pounce_precompile target)
    if(NOT POUNCE_PCH)
        return()
    endif()
    target_precompile_headers(${target} PRIVATE
        <algorithm> <functional> <map> <memory> <optional> <set> <string> <string_view>
        <unordered_map> <vector>
        <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)
    if(target MATCHES "_tests$")
        target_precompile_headers(${target} PRIVATE <gtest/gtest.h>)
    endif()
endfunction()
