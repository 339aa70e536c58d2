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

# Test files spend most of their build parsing the same test and library headers: each test
# program parses them once, into a precompiled header. (Not the layers' own code: GCC 12 loses
# the system-header quiet of precompiled headers and reports false overflows inside std::string.)
option(POUNCE_PCH "Precompile the headers every test file uses" ON)
function(pounce_precompile target)
    if(NOT POUNCE_PCH OR NOT target MATCHES "_tests$")
        return()
    endif()
    target_precompile_headers(${target} PRIVATE
        <algorithm> <functional> <map> <memory> <optional> <set> <string> <string_view>
        <unordered_map> <vector>
        <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp> <gtest/gtest.h>)
endfunction()
