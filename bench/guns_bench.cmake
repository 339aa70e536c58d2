add_executable(guns_bench ${CMAKE_CURRENT_LIST_DIR}/guns_bench.cpp)
pounce_include_root(guns_bench engine physics navigation kits game)
target_compile_definitions(guns_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(guns_bench PRIVATE pounce_game benchmark::benchmark_main)
