# cmake -DGAME_DIR=... -DORDER="a;b;c" -DSTAMP=... -P check_game_folders.cmake
cmake_minimum_required(VERSION 3.25)
# Each folder of the game may include only the folders before it in ORDER, so no two of them can
# reach each other. Run as a build step of the game library, whenever one of its files changes.
# Files directly in the game folder (the set-up that registers every type) may include anything.
file(GLOB entries LIST_DIRECTORIES true ${GAME_DIR}/*)
foreach(entry IN LISTS entries)
    get_filename_component(name ${entry} NAME)
    if(IS_DIRECTORY ${entry} AND NOT name IN_LIST ORDER)
        message(FATAL_ERROR "game/${name} has no place in the order of game folders; add it to "
                            "GAME_FOLDER_ORDER in game/CMakeLists.txt after the folders it uses")
    endif()
endforeach()
set(allowed "")
foreach(folder IN LISTS ORDER)
    file(GLOB_RECURSE folder_files ${GAME_DIR}/${folder}/*.h ${GAME_DIR}/${folder}/*.cpp)
    foreach(path IN LISTS folder_files)
        file(STRINGS ${path} includes REGEX "^#include \"game/[a-z_]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"game/([a-z_]+)/.*" "\\1" target "${line}")
            if(NOT target STREQUAL folder AND NOT target IN_LIST allowed)
                file(RELATIVE_PATH shown ${GAME_DIR} ${path})
                string(REPLACE ";" " " shownOrder "${ORDER}")
                message(FATAL_ERROR "game/${shown}: game/${folder} may not include "
                                    "game/${target}; each game folder includes only those "
                                    "before it in: ${shownOrder}")
            endif()
        endforeach()
    endforeach()
    list(APPEND allowed ${folder})
endforeach()
file(TOUCH ${STAMP})
