cmake_minimum_required(VERSION 3.25)
# cmake -DAPP_DIR=... -DSTAMP=... -P check_app_includes.cmake
# The command's parts build on one another one way: the sweep and the window front end use the
# play library; play never uses either, and neither uses the other. A file of play sits next to
# the sweep's and the window's folders, where a quoted include would find them, so their
# includes are checked here as a build step.
file(GLOB_RECURSE files ${APP_DIR}/*.h ${APP_DIR}/*.cpp)
foreach(path IN LISTS files)
    file(RELATIVE_PATH shown ${APP_DIR} ${path})
    if(shown STREQUAL "main.cpp")
        continue()  # the command itself puts the parts together
    endif()
    string(REGEX MATCH "^(sweep|window)/" part "${shown}")
    set(forbidden sweep window)
    if(part)
        string(REGEX REPLACE "/$" "" part "${part}")
        list(REMOVE_ITEM forbidden ${part})
    endif()
    file(STRINGS ${path} includes REGEX "^#include \"(sweep|window)/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" target "${line}")
        if(target IN_LIST forbidden)
            if(part)
                set(who "the ${part} code")
            else()
                set(who "the play library")
            endif()
            message(FATAL_ERROR "app/${shown}: ${who} may not include app/${target}; the sweep "
                                "and the window use play, never the other way, nor each other")
        endif()
    endforeach()
endforeach()
file(TOUCH ${STAMP})
