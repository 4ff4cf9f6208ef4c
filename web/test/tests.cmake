# The browser build's tests (label web): Debian's Chromium, headless, drives build/web over the
# DevTools protocol (web/test/run.js). Left out of the default run; run them with
#   ctest --preset web
# The first test builds build/web with scripts/web (setup included); the others need it.
set(web_dir ${CMAKE_SOURCE_DIR}/build/web)
set(web_run ${CMAKE_SOURCE_DIR}/web/test/run.js)
add_test(NAME web.build COMMAND ${CMAKE_SOURCE_DIR}/scripts/web --build-only)
set_tests_properties(web.build PROPERTIES LABELS web FIXTURES_SETUP web_build TIMEOUT 3600)

file(GLOB web_scenarios CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenario/*.script)
foreach(script ${web_scenarios})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME web.scenario.${name}
           COMMAND node ${web_run} scenario ${web_dir} ${name} $<TARGET_FILE:hauler> ${CMAKE_SOURCE_DIR}/assets)
  set_tests_properties(web.scenario.${name} PROPERTIES LABELS web FIXTURES_REQUIRED web_build TIMEOUT 1200)
endforeach()
# The longest by far (every level driven): started first, the others run beside it.
set_tests_properties(web.scenario.all_levels PROPERTIES COST 1000)
foreach(case pictures progress touch steering services bad-input)
  string(REPLACE "-" "_" test_name ${case})
  add_test(NAME web.${test_name} COMMAND node ${web_run} ${case} ${web_dir} ${CMAKE_BINARY_DIR}/web-pictures)
  set_tests_properties(web.${test_name} PROPERTIES LABELS web FIXTURES_REQUIRED web_build TIMEOUT 900)
endforeach()
