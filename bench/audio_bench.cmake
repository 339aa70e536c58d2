# The window's sound: what following the engine's playing sources costs the main thread a frame.
if(POUNCE_VIEW)
    add_executable(audio_bench ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp)
    pounce_include_root(audio_bench engine audio)
    target_compile_definitions(audio_bench PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                                   POUNCE_SOUND_DIR="${POUNCE_ASSET_DIR}/sounds")
    target_link_libraries(audio_bench PRIVATE pounce_audio pounce_engine benchmark::benchmark_main)
    add_dependencies(audio_bench pounce_assets)
endif()
