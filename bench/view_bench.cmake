# A rendered frame in the window; needs a display (run it under xvfb-run).
if(POUNCE_VIEW)
    add_executable(view_bench ${CMAKE_CURRENT_LIST_DIR}/view_bench.cpp)
    pounce_include_root(view_bench engine physics navigation kits game view)
    target_compile_definitions(view_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                                  POUNCE_ASSET_DIR="${POUNCE_ASSET_DIR}")
    target_link_libraries(view_bench PRIVATE pounce_view pounce_game benchmark::benchmark_main)
    add_dependencies(view_bench pounce_assets)
endif()
