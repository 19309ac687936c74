# The project configures from a checkout whose path a regular expression
# would misread (a folder named c++), with the unity build on.
add_test(NAME checkout_path
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/checkout_path_test.sh ${CMAKE_SOURCE_DIR}
    ${CMAKE_C_COMPILER} ${CMAKE_CXX_COMPILER})
project_test_time_limit(checkout_path)
