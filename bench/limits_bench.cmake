# What the machine and the libraries cost before our code runs: the limits of scripts/bench.
add_executable(limits_bench ${CMAKE_CURRENT_LIST_DIR}/limits_bench.cpp)
target_link_libraries(limits_bench PRIVATE SQLite::SQLite3 benchmark::benchmark_main)
