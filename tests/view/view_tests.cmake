# The window: first what its view reads from a scene, without a display; then the window itself
# through `pounce window` under a virtual display (xvfb-run), checked by its pixels and events.
# The screenshots the window tests take stay in the build folder's screenshots/.
if(POUNCE_VIEW)
    file(GLOB VIEW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
    add_executable(view_tests ${VIEW_TEST_SOURCES})
    pounce_include_root(view_tests engine physics navigation kits game view)
    target_link_libraries(view_tests PRIVATE pounce_test_support pounce_view GTest::gtest_main)
    target_compile_definitions(view_tests PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                                 POUNCE_ASSET_DIR="${POUNCE_ASSET_DIR}")
    add_dependencies(view_tests pounce_assets)
    gtest_discover_tests(view_tests DISCOVERY_TIMEOUT 60)

    set(POUNCE_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
    file(MAKE_DIRECTORY ${POUNCE_SCREENSHOT_DIR})
    add_executable(window_tests ${CMAKE_CURRENT_LIST_DIR}/window/window_test.cpp)
    target_compile_definitions(window_tests PRIVATE
        POUNCE_BINARY="$<TARGET_FILE:pounce>"
        POUNCE_WINDOW_SCRIPTS="${CMAKE_CURRENT_LIST_DIR}/window/scripts"
        POUNCE_SCREENSHOT_DIR="${POUNCE_SCREENSHOT_DIR}"
        POUNCE_ASSET_DIR="${POUNCE_ASSET_DIR}")
    target_include_directories(window_tests SYSTEM PRIVATE ${STB_INCLUDE_DIRS})
    target_include_directories(window_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_link_libraries(window_tests PRIVATE PkgConfig::STB nlohmann_json::nlohmann_json glm::glm
                                               GTest::gtest_main)
    add_dependencies(window_tests pounce)
    gtest_discover_tests(window_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
