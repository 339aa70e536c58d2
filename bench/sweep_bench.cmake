# The sweep's own work per run, apart from the game it plays (app/sweep/).
add_executable(sweep_bench ${CMAKE_CURRENT_LIST_DIR}/sweep_bench.cpp)
pounce_include_root(sweep_bench engine physics navigation kits game)
target_compile_definitions(sweep_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(sweep_bench PRIVATE pounce_sweep benchmark::benchmark_main)
