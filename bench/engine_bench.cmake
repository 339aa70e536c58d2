add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
pounce_include_root(engine_bench engine)
target_link_libraries(engine_bench PRIVATE pounce_engine benchmark::benchmark_main)
