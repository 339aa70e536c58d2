# Navigation: the core on its own, then agents through a running engine.
file(GLOB NAVIGATION_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
if(TARGET pounce_navigation)
    add_executable(navigation_tests ${NAVIGATION_TEST_SOURCES})
    pounce_include_root(navigation_tests engine physics navigation)
    target_link_libraries(navigation_tests PRIVATE pounce_navigation GTest::gtest_main)
    gtest_discover_tests(navigation_tests DISCOVERY_TIMEOUT 60)
endif()
