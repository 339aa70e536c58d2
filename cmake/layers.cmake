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

include(${CMAKE_SOURCE_DIR}/platform/engine/surface.cmake)

# The `engine_surface` layer: a folder `engine` of links to the surface's headers alone.
function(pounce_engine_surface_folder folder)
    if(IS_SYMLINK ${folder})
        file(REMOVE ${folder})  # a root made when it held the whole engine
    endif()
    file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
    foreach(header IN LISTS present)
        if(NOT header IN_LIST POUNCE_ENGINE_SURFACE)
            file(REMOVE ${folder}/${header})
        endif()
    endforeach()
    foreach(header IN LISTS POUNCE_ENGINE_SURFACE)
        if(NOT EXISTS ${POUNCE_LAYER_DIR_engine}/${header})
            message(FATAL_ERROR "platform/engine/surface.cmake names ${header}, which is not there")
        endif()
        if(NOT EXISTS ${folder}/${header})
            get_filename_component(dir ${folder}/${header} DIRECTORY)
            file(MAKE_DIRECTORY ${dir})
            file(CREATE_LINK ${POUNCE_LAYER_DIR_engine}/${header} ${folder}/${header} SYMBOLIC)
        endif()
    endforeach()
endfunction()

# pounce_include_root(<target> <layer>...): give <target> an include root that holds the layers.
# `engine_surface` in place of `engine` gives only the engine's surface for game code.
function(pounce_include_root target)
    set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(layer IN LISTS ARGN)
        if(layer STREQUAL "engine_surface")
            pounce_engine_surface_folder(${root}/engine)
        elseif(NOT IS_SYMLINK ${root}/${layer})
            # A folder of surface links from before gives way to the whole layer (kwsys removes
            # links, never what they point at).
            if(IS_DIRECTORY ${root}/${layer})
                file(REMOVE_RECURSE ${root}/${layer})
            endif()
            file(CREATE_LINK ${POUNCE_LAYER_DIR_${layer}} ${root}/${layer} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PRIVATE ${root})
endfunction()
