# Benchmarks of the preference store (engine/prefs), included by bench/CMakeLists.txt.
add_executable(prefs_bench ${CMAKE_CURRENT_LIST_DIR}/prefs_bench.cpp)
pounce_include_root(prefs_bench engine)
target_link_libraries(prefs_bench PRIVATE pounce_engine benchmark::benchmark_main)
