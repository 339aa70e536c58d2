# The preference store's tests (engine/prefs), included by tests/CMakeLists.txt.
#
# prefs_kill_helper is the program the kill -9 test starts and SIGKILLs; the test finds it
# through PREFS_KILL_HELPER_PATH (or the PREFS_KILL_HELPER environment variable).
add_executable(prefs_kill_helper ${CMAKE_CURRENT_LIST_DIR}/prefs_kill_helper.cpp)
pounce_include_root(prefs_kill_helper engine)
target_link_libraries(prefs_kill_helper PRIVATE pounce_engine)

# fault_vfs.cpp is an SQLite VFS that fails writes as a full disk does and simulates power loss
# (prefs_power_test.cpp). prefs_fixtures/ holds damaged files found by fuzzing.
add_executable(prefs_tests ${CMAKE_CURRENT_LIST_DIR}/prefs_test.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/prefs_power_test.cpp
                           ${CMAKE_CURRENT_LIST_DIR}/fault_vfs.cpp)
pounce_include_root(prefs_tests engine)
target_link_libraries(prefs_tests PRIVATE pounce_engine SQLite::SQLite3 GTest::gtest_main)
target_compile_definitions(prefs_tests PRIVATE PREFS_KILL_HELPER_PATH="$<TARGET_FILE:prefs_kill_helper>"
                                               PREFS_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/prefs_fixtures")
add_dependencies(prefs_tests prefs_kill_helper)
gtest_discover_tests(prefs_tests DISCOVERY_TIMEOUT 60)
