# The machine-information writer: its tests on the product's systems, its
# batches on worker threads, a program that writes the documents, and
# xmllint checking those documents.
file(GLOB infoxml_test_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/frontend/infoxml/*.cpp)
add_executable(frontend_infoxml_tests ${infoxml_test_srcs})
target_link_libraries(frontend_infoxml_tests PRIVATE frontend systems_drivers GTest::gtest GTest::gtest_main)
target_include_directories(frontend_infoxml_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
gtest_discover_tests(frontend_infoxml_tests
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  PROPERTIES ENVIRONMENT "KIRO_SOURCE_DIR=${CMAKE_SOURCE_DIR};KIRO_BINARY_DIR=${CMAKE_BINARY_DIR}")

# the batches prepared on worker threads, labelled "threads"
project_thread_tests(frontend_infoxml_threads_tests frontend/infoxml/threads frontend systems_drivers)

# the element writers on test-only systems and device types
file(GLOB infoxml_element_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/frontend/infoxml/elements/*.cpp)
add_executable(frontend_infoxml_element_tests ${infoxml_element_srcs})
target_link_libraries(frontend_infoxml_element_tests PRIVATE frontend systems_drivers GTest::gtest GTest::gtest_main)
target_include_directories(frontend_infoxml_element_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
gtest_discover_tests(frontend_infoxml_element_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR})

add_executable(infoxml_dump ${CMAKE_SOURCE_DIR}/tests/frontend/infoxml/dump/dump.cpp)
target_link_libraries(infoxml_dump PRIVATE frontend systems_drivers)

set(infoxml_dir ${CMAKE_BINARY_DIR}/infoxml_docs)
add_test(NAME infoxml.write COMMAND infoxml_dump ${infoxml_dir})
set_tests_properties(infoxml.write PROPERTIES FIXTURES_SETUP infoxml_docs)
project_test_time_limit(infoxml.write)

find_program(XMLLINT xmllint)
if(XMLLINT)
  add_test(NAME infoxml.xmllint_valid
    COMMAND ${XMLLINT} --noout --valid ${infoxml_dir}/full.xml)
  add_test(NAME infoxml.xmllint_nodtd
    COMMAND ${XMLLINT} --noout --dtdvalid ${infoxml_dir}/subset.dtd ${infoxml_dir}/nodtd.xml)
  set_tests_properties(infoxml.xmllint_valid infoxml.xmllint_nodtd
    PROPERTIES FIXTURES_REQUIRED infoxml_docs)
  project_test_time_limit(infoxml.xmllint_valid infoxml.xmllint_nodtd)

  # content of the CD-i systems: name, XPath expression, expected value
  set(infoxml_xpath_checks
    "order_1|string(/vorn/machine[1]/@name)|___empty"
    "order_2|string(/vorn/machine[2]/@name)|cdi490a"
    "order_3|string(/vorn/machine[3]/@name)|cdi910"
    "order_4|string(/vorn/machine[4]/@name)|cdimono1"
    "order_5|string(/vorn/machine[5]/@name)|cdimono2"
    "systems|count(/vorn/machine[not(@isdevice)])|5"
    "devices_not_runnable|count(/vorn/machine[@isdevice='yes'][not(@runnable='no')])|0"
    "mono1_biossets|count(/vorn/machine[@name='cdimono1']/biosset)|3"
    "mono1_no_default_bios|count(/vorn/machine[@name='cdimono1']/biosset[@default='yes'])|0"
    "mono1_bios_files_first|string(/vorn/machine[@name='cdimono1']/rom[3]/@bios)|pcdi220_alt"
    "mono1_fourth_rom_common|count(/vorn/machine[@name='cdimono1']/rom[4]/@bios)|0"
    "mono1_maincpu_clock|string(/vorn/machine[@name='cdimono1']/chip[@tag='maincpu']/@clock)|30000000"
    "mono1_screen|string(/vorn/machine[@name='cdimono1']/display[@tag='screen']/@refresh)|50.000000"
    "mono1_cdrom_extensions|count(/vorn/machine[@name='cdimono1']/device[@tag='cdrom']/extension)|7"
    "mono1_softlist|string(/vorn/machine[@name='cdimono1']/softwarelist[@name='cdi']/@status)|original"
    "mono2_servo_cpu|string(/vorn/machine[@name='cdimono2']/chip[@type='cpu'][@tag='servo']/@clock)|4000000"
    "mono2_slave_cpu|string(/vorn/machine[@name='cdimono2']/chip[@type='cpu'][@tag='slave']/@clock)|4000000"
    "mono2_status|string(/vorn/machine[@name='cdimono2']/driver/@status)|preliminary"
    "mono2_filter|string(/vorn/machine[@name='cdimono2']/softwarelist/@filter)|!DVC"
    "scc68070_source|string(/vorn/machine[@name='scc68070']/@sourcefile)|src/devices/machine/scc68070")
  foreach(check IN LISTS infoxml_xpath_checks)
    string(REPLACE "|" ";" parts "${check}")
    list(GET parts 0 check_name)
    list(GET parts 1 check_xpath)
    list(GET parts 2 check_value)
    add_test(NAME infoxml.xpath.${check_name}
      COMMAND ${XMLLINT} --xpath "${check_xpath}" ${infoxml_dir}/full.xml)
    string(REPLACE "!" "[!]" check_pattern "${check_value}")
    set_tests_properties(infoxml.xpath.${check_name} PROPERTIES
      FIXTURES_REQUIRED infoxml_docs PASS_REGULAR_EXPRESSION "^${check_pattern}\n?$")
    project_test_time_limit(infoxml.xpath.${check_name})
  endforeach()
else()
  message(WARNING "xmllint not found: the document validity tests are left out")
endif()
