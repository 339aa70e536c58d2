# A recorded session played again headless, beside the autoplay's speed.
add_executable(replay_bench ${CMAKE_CURRENT_LIST_DIR}/replay_bench.cpp)
pounce_include_root(replay_bench engine physics navigation kits game)
target_compile_definitions(replay_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(replay_bench PRIVATE pounce_app benchmark::benchmark_main)
