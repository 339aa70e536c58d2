# Starting the command against a bare process start (bench/bare_start.cpp), and a one-level run
# as a process against the same run in process.
add_executable(bare_start ${CMAKE_CURRENT_LIST_DIR}/bare_start.cpp)
add_executable(start_bench ${CMAKE_CURRENT_LIST_DIR}/start_bench.cpp)
pounce_include_root(start_bench engine physics navigation kits game)
target_compile_definitions(start_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                               POUNCE_BINARY="$<TARGET_FILE:pounce>"
                                               POUNCE_BARE_START="$<TARGET_FILE:bare_start>")
target_link_libraries(start_bench PRIVATE pounce_app benchmark::benchmark_main)
add_dependencies(start_bench pounce bare_start)
