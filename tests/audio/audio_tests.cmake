# The window's sound, heard without a sound card: `pounce window` under a virtual display with
# OpenAL Soft's wave-file backend, whose file is read back and measured. Each run plays in real
# time, so the scripts stay a few seconds long.
if(POUNCE_VIEW)
    add_executable(sound_tests ${CMAKE_CURRENT_LIST_DIR}/window_sound_test.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/mute_sign_test.cpp)
    target_compile_definitions(sound_tests PRIVATE
        POUNCE_BINARY="$<TARGET_FILE:pounce>"
        POUNCE_SOUND_SCRIPTS="${CMAKE_CURRENT_LIST_DIR}/scripts")
    target_include_directories(sound_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_include_directories(sound_tests SYSTEM PRIVATE ${STB_INCLUDE_DIRS})
    target_link_libraries(sound_tests PRIVATE pounce_wav nlohmann_json::nlohmann_json PkgConfig::STB
                                              GTest::gtest_main)
    add_dependencies(sound_tests pounce)
    gtest_discover_tests(sound_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

    add_executable(audio_output_tests ${CMAKE_CURRENT_LIST_DIR}/audio_output_test.cpp)
    pounce_include_root(audio_output_tests engine audio)
    target_compile_definitions(audio_output_tests PRIVATE
        POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
        POUNCE_SOUND_DIR="${POUNCE_ASSET_DIR}/sounds")
    target_link_libraries(audio_output_tests PRIVATE pounce_audio pounce_engine GTest::gtest_main)
    add_dependencies(audio_output_tests pounce_assets)
    gtest_discover_tests(audio_output_tests DISCOVERY_TIMEOUT 60)
endif()
