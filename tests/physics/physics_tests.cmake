# Physics: the core on its own, then the components through a running engine.
file(GLOB PHYSICS_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(physics_tests ${PHYSICS_TEST_SOURCES})
pounce_include_root(physics_tests engine physics navigation)
target_include_directories(physics_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(physics_tests PRIVATE pounce_physics GTest::gtest_main)
gtest_discover_tests(physics_tests DISCOVERY_TIMEOUT 60)
