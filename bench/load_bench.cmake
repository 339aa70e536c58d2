add_executable(load_bench ${CMAKE_CURRENT_LIST_DIR}/load_bench.cpp)
pounce_include_root(load_bench engine physics navigation kits game)
target_compile_definitions(load_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(load_bench PRIVATE pounce_game simdjson::simdjson benchmark::benchmark_main)
