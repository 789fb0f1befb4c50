# velto_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [ENV offscreen|dbus|keyring|xvfb])
#
# Every test runs through tests/testenv.sh, which gives it a fresh HOME and XDG folders,
# the offscreen platform and no session bus unless the test asks for its own bus; a test binary
# started by hand makes itself the same (tests/TestSandbox.cpp).
function(velto_add_test)
    cmake_parse_arguments(T "" "NAME;ENV" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_ENV)
        set(T_ENV offscreen)
    endif()
    add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/TestSandbox.cpp)
    target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
    add_test(NAME ${T_NAME}
             COMMAND ${PROJECT_SOURCE_DIR}/tests/testenv.sh ${T_ENV} $<TARGET_FILE:${T_NAME}>)
    if(T_ENV STREQUAL "xvfb")
        set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK xserver)
    endif()
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()
