# The machine-information writer: its tests on the product's systems, a
# program that writes the documents, and xmllint checking those documents.
file(GLOB infoxml_test_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/frontend/infoxml/*.cpp)
add_executable(frontend_infoxml_tests ${infoxml_test_srcs})
target_link_libraries(frontend_infoxml_tests PRIVATE frontend systems_drivers GTest::gtest GTest::gtest_main)
target_include_directories(frontend_infoxml_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
gtest_discover_tests(frontend_infoxml_tests
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  PROPERTIES ENVIRONMENT "KIRO_SOURCE_DIR=${CMAKE_SOURCE_DIR};KIRO_BINARY_DIR=${CMAKE_BINARY_DIR}")

add_executable(infoxml_dump ${CMAKE_SOURCE_DIR}/tests/frontend/infoxml/dump/dump.cpp)
target_link_libraries(infoxml_dump PRIVATE frontend systems_drivers)

set(infoxml_dir ${CMAKE_BINARY_DIR}/infoxml_docs)
add_test(NAME infoxml.write COMMAND infoxml_dump ${infoxml_dir})
set_tests_properties(infoxml.write PROPERTIES FIXTURES_SETUP infoxml_docs)

find_program(XMLLINT xmllint)
if(XMLLINT)
  add_test(NAME infoxml.xmllint_valid
    COMMAND ${XMLLINT} --noout --valid ${infoxml_dir}/full.xml)
  add_test(NAME infoxml.xmllint_nodtd
    COMMAND ${XMLLINT} --noout --dtdvalid ${infoxml_dir}/subset.dtd ${infoxml_dir}/nodtd.xml)
  set_tests_properties(infoxml.xmllint_valid infoxml.xmllint_nodtd
    PROPERTIES FIXTURES_REQUIRED infoxml_docs)
else()
  message(WARNING "xmllint not found: the document validity tests are left out")
endif()
