# The asset generator: bad recipes are errors with file and field, and the generated set is what
# the content names, at its lengths, the same bytes every run.
file(GLOB ASSETGEN_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_test.cpp)
add_executable(assetgen_tests ${ASSETGEN_TEST_SOURCES})
target_link_libraries(assetgen_tests PRIVATE pounce_assetgen_core GTest::gtest_main)
target_compile_definitions(assetgen_tests PRIVATE POUNCE_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                                                  POUNCE_ASSET_DIR="${POUNCE_ASSET_DIR}"
    POUNCE_VALIDATE_GLTF="${CMAKE_CURRENT_LIST_DIR}/validate_gltf.js")
add_dependencies(assetgen_tests pounce_assets)
gtest_discover_tests(assetgen_tests DISCOVERY_TIMEOUT 60)
pounce_include_root(assetgen_tests view)
