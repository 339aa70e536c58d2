add_executable(rocket_bench ${CMAKE_CURRENT_LIST_DIR}/rocket_bench.cpp)
pounce_include_root(rocket_bench engine physics navigation kits game)
target_compile_definitions(rocket_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(rocket_bench PRIVATE pounce_game benchmark::benchmark_main)
