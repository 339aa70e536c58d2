add_executable(hero_bench ${CMAKE_CURRENT_LIST_DIR}/hero_bench.cpp)
pounce_include_root(hero_bench engine physics navigation kits game)
target_compile_definitions(hero_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(hero_bench PRIVATE pounce_game benchmark::benchmark_main)
