# Every source includes only headers of its own library or of one below it.
add_test(NAME layers COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check-layers)
project_test_time_limit(layers)
