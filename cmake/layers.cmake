# Each layer sees only itself and the layers below it. A target's include root is a folder of
# links to exactly those layers, so an include that points up the stack fails to compile.
set(POUNCE_LAYER_DIR_engine ${CMAKE_SOURCE_DIR}/platform/engine)
set(POUNCE_LAYER_DIR_physics ${CMAKE_SOURCE_DIR}/platform/physics)
set(POUNCE_LAYER_DIR_navigation ${CMAKE_SOURCE_DIR}/platform/navigation)
set(POUNCE_LAYER_DIR_kits ${CMAKE_SOURCE_DIR}/platform/kits)
set(POUNCE_LAYER_DIR_view ${CMAKE_SOURCE_DIR}/platform/view)
set(POUNCE_LAYER_DIR_audio ${CMAKE_SOURCE_DIR}/platform/audio)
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
endfunction()
