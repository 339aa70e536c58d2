# The main job end to end (app/), and the table that scripts/bench prints.
add_executable(app_bench ${CMAKE_CURRENT_LIST_DIR}/app_bench.cpp)
pounce_include_root(app_bench engine physics navigation kits game)
target_compile_definitions(app_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(app_bench PRIVATE pounce_app benchmark::benchmark_main)

add_executable(bench_table ${CMAKE_CURRENT_LIST_DIR}/bench_table.cpp)
target_link_libraries(bench_table PRIVATE nlohmann_json::nlohmann_json fmt::fmt)
