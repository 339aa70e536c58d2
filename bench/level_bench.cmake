add_executable(level_bench ${CMAKE_CURRENT_LIST_DIR}/level_bench.cpp)
pounce_include_root(level_bench engine physics navigation kits game)
target_compile_definitions(level_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(level_bench PRIVATE pounce_game benchmark::benchmark_main)
